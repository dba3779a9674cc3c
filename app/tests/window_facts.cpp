// SPDX-License-Identifier: GPL-3.0-or-later
// What the desktop tests know of the window, written by the window itself:
// its size and background colour, each box's name, accessible name, what it
// holds and where it stands, and each caption's name, text and place. The
// tests read this rather than restate it.
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>

#include <cstdio>

#include "form1.h"
#include "presentation.h"
#include "qstring.h"
#include "quantity.h"

namespace {

// The box is looked up by its object name in result_boxes, the window's own table, so the tests
// get the kind the program itself uses.
QString holds(const QString& name) {
    using velmarin::Holds;
    for (const velmarin::ResultBox& box : velmarin::result_boxes)
        if (velmarin::qstring(box.name) == name) {
            // A kind without a case here would drop out of the switch, let the search run on and
            // end up reported as "input".
            switch (box.holds) {
            case Holds::harmonic: return QStringLiteral("harmonic");
            case Holds::resonance: return QStringLiteral("resonance");
            case Holds::effective: return QStringLiteral("effective");
            case Holds::type: return QStringLiteral("type");
            }
        }
    // Reached when no table entry has this name, so a line edit without a name also counts as an
    // input.
    return QStringLiteral("input");
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, whose constructor picks the platform; it also replaces a
    // platform set in the environment, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velmarin::Form1 window;
    QJsonArray boxes;
    // The search goes through nested children too, while geometry() is relative to each box's
    // direct parent. The window is never shown, so these are the places its construction gave.
    for (const QLineEdit* box : window.findChildren<QLineEdit*>()) {
        const QRect g = box->geometry();
        boxes.append(QJsonObject{{"name", box->objectName()},
                                 {"accessible_name", box->accessibleName()},
                                 {"holds", holds(box->objectName())},
                                 {"x", g.x()},
                                 {"y", g.y()},
                                 {"width", g.width()},
                                 {"height", g.height()}});
    }
    QJsonArray captions;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;  // the picture
        const QRect g = label->geometry();
        captions.append(QJsonObject{{"name", label->objectName()},
                                    {"text", label->text()},
                                    {"x", g.x()},
                                    {"y", g.y()},
                                    {"width", g.width()},
                                    {"height", g.height()}});
    }
    // name() writes the colour as #rrggbb, without its alpha.
    const QJsonObject facts{{"width", window.width()},
                            {"height", window.height()},
                            {"background", window.palette().color(QPalette::Window).name()},
                            {"boxes", boxes},
                            {"captions", captions}};
    const QByteArray json = QJsonDocument(facts).toJson(QJsonDocument::Indented);
    // If fwrite takes fewer bytes than the document has, the exit status is 1.
    return std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout) == std::size_t(json.size()) ? 0 : 1;
}
