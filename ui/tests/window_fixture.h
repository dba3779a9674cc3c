// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the window tests share: the worked example's texts, the window's
// size, and a Form1 on the screen, driven as a person would drive it
// (clicks, typing and the keyboard), with the checks several tests make.
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocumentFragment>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string_view>

#ifdef Q_OS_LINUX
#include <QFile>

#include <malloc.h>
#include <unistd.h>
#endif

#include "form1.h"
#include "qcolour.h"
#include "qstring.h"
#include "textbox.h"
#include "worked_example.h"

// What the memory tests read: resident pages from /proc, the heap in use from
// glibc's malloc; neither where a sanitizer's own heap grows by design.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMARIN_UNDER_ASAN 1
#endif
#endif
#if defined(Q_OS_LINUX) && !defined(__SANITIZE_ADDRESS__) && !defined(VELMARIN_UNDER_ASAN)
#define VELMARIN_READS_RESIDENT_MEMORY 1
#else
#define VELMARIN_READS_RESIDENT_MEMORY 0
#endif
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(VELMARIN_UNDER_ASAN)
#define VELMARIN_READS_HEAP 1
#else
#define VELMARIN_READS_HEAP 0
#endif

namespace velmarin {

#if VELMARIN_READS_RESIDENT_MEMORY
// The process's resident memory in KiB.
inline long resident_kib() {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly)) return -1L;
    return statm.readAll().split(' ').value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}
#endif

namespace example = velmarin::worked_example;

using Texts = QList<QPair<QString, QString>>;

// The result boxes' names, in writing order.
inline const QStringList result_box_names = [] {
    QStringList names;
    for (const velmarin::ResultBox& box : velmarin::result_boxes) names << qstring(box.name);
    return names;
}();

inline const Texts default_results = [] {
    Texts texts;
    for (const velmarin::worked_example::BoxText& r : velmarin::worked_example::results)
        texts.append({qstring(r.box), qstring(r.text)});
    return texts;
}();

inline const QSize window_size(velmarin::worked_example::window_width, velmarin::worked_example::window_height);

class WindowFixture {
protected:
    std::unique_ptr<Form1> form;

    TextBox* box(const QString& name) const {
        auto* b = form->findChild<TextBox*>(name);
        if (!b) qFatal("no box %s", qPrintable(name));
        return b;
    }
    QPushButton* calc() const { return form->findChild<QPushButton*>("calc"); }
    void press_calculate() const { QTest::mouseClick(calc(), Qt::LeftButton); }
    // In a test with freq, ls and cs columns: the row's texts typed into
    // their boxes, and Calculate pressed.
    std::array<QString, 3> calculate_row() const {
        QFETCH(QString, freq);
        QFETCH(QString, ls);
        QFETCH(QString, cs);
        type_into("freq_txt", freq);
        type_into("Ls_txt", ls);
        type_into("Cs_txt", cs);
        press_calculate();
        return {freq, ls, cs};
    }
    void type_into(const QString& name, const QString& text) const {
        box(name)->selectAll();
        QTest::keyClicks(box(name), text);
    }
    QList<QMessageBox*> messages() const {
        QList<QMessageBox*> shown;
        for (QMessageBox* m : form->findChildren<QMessageBox*>())
            if (m->isVisible()) shown << m;
        return shown;
    }
    void dismiss_messages() const {
        for (QMessageBox* m : messages()) m->close();
        QApplication::processEvents();
    }
    bool is_stale(const QString& name) const { return box(name)->is_stale(); }
    // The contrast of the pixel that stands out most from a background.
    static double strongest_contrast(const QImage& image, const QColor& background) {
        double strongest = 1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                strongest = std::max(strongest, colour::contrast(image.pixelColor(x, y), background));
        return strongest;
    }
    // A text that runs past the box is cut at the edge of its contents, so
    // ink in both outermost columns there means a cut without its mark. (One
    // column may hold a glyph that Qt lets into the margin.) The text cursor,
    // which Qt keeps at the edge, is left out of the picture.
    static void expect_ink_inside(TextBox* b) {
        b->setReadOnly(true);
        const QImage image = b->grab().toImage();
        b->setReadOnly(false);
        // At a fractional scale only the device pixels wholly inside a logical
        // one are its own.
        const qreal dpr = image.devicePixelRatio();
        const auto first = [dpr](int logical) { return int(std::ceil(logical * dpr - 1e-9)); };
        const QRect contents = b->text_area().adjusted(-2, 0, 2, 0);
        const QColor base = b->palette().color(QPalette::Active, QPalette::Base);
        const auto ink_in = [&](int column) {  // a column in logical pixels
            for (int x = first(column); x < int(std::floor((column + 1) * dpr + 1e-9)); ++x)
                for (int y = first(contents.top() + 2); y < first(contents.bottom() - 1); ++y) {
                    const QColor c = image.pixelColor(x, y);
                    if (std::abs(c.red() - base.red()) + std::abs(c.green() - base.green()) +
                            std::abs(c.blue() - base.blue()) >
                        60)
                        return true;
                }
            return false;
        };
        const bool cut_left = ink_in(contents.left()) && ink_in(contents.left() + 1);
        const bool cut_right = ink_in(contents.right()) && ink_in(contents.right() - 1);
        QVERIFY2(!cut_left && !cut_right, qPrintable(b->objectName() + ": a glyph cut at the edge, the box showing \"" +
                                                     b->drawn().text + "\""));
    }
    void expect_texts(const Texts& texts) const {
        for (const auto& [name, text] : texts) QCOMPARE(box(name)->text(), text);
    }
    // What a tooltip shows; every tooltip is plain text set as escaped markup.
    QString tooltip(const QString& name) const {
        return QTextDocumentFragment::fromHtml(box(name)->toolTip()).toPlainText();
    }
    void paste_into(const QString& name, const QString& text) const {
        QApplication::clipboard()->setText(text);
        box(name)->setFocus();
        box(name)->selectAll();
        QTest::keyClick(box(name), Qt::Key_V, Qt::ControlModifier);
    }
    // The window opened as the program opens it, active. A painter that
    // Qt refuses fails the test: what it was to draw is missing.
    void open_window() {
        QTest::failOnWarning(QRegularExpression("^(QPainter|QWidget::repaint|QWidget::paintEngine)"));
        form = std::make_unique<Form1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
};

}  // namespace velmarin
