// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the offscreen platform, driven as a person would drive
// it: clicks, typing and the keyboard.
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <utility>

#ifdef Q_OS_LINUX
#include <malloc.h>
#include <unistd.h>
#include <QFile>
#endif
#ifdef Q_OS_WIN
#include <ole2.h>
#include <windows.h>
#endif
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMARIN_HAS_ASAN 1
#endif
#endif
#ifndef VELMARIN_HAS_ASAN
#define VELMARIN_HAS_ASAN 0
#endif

#include "qcolour.h"
#include "designwindow.h"
#include "desktop_theme.h"
#include "form1.h"
#include "frequencyview.h"
#include "picture.h"
#include "placement.h"
#include "prepared_qimage.h"
#include "textbox.h"
#include "worked_example.h"

namespace velmarin {

namespace {

namespace example = velmarin::worked_example;

using Texts = QList<QPair<QString, QString>>;

// The result boxes' names, in writing order.
const QStringList result_box_names = [] {
    QStringList names;
    for (const velmarin::ResultBox& box : velmarin::result_boxes)
        names << QString::fromLatin1(box.name.data(), qsizetype(box.name.size()));
    return names;
}();

QString qstring(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

const Texts default_results = [] {
    Texts texts;
    for (const auto& [box, text] : velmarin::worked_example::results) texts.append({qstring(box), qstring(text)});
    return texts;
}();

const QSize window_size(velmarin::worked_example::window_width, velmarin::worked_example::window_height);

}  // namespace

class Form1Test : public QObject {
    Q_OBJECT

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
                                                     b->shown().text + "\""));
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
    // The calculation's own texts for these inputs, for checks on inputs
    // whose results nobody would write out by hand.
    static Texts core_results(std::string_view f, std::string_view l, std::string_view c) {
        Texts texts;
        for (const velmarin::Write& w : velmarin::calculate_texts(f, l, c).writes)
            texts.append({QString::fromLatin1(w.box.data(), qsizetype(w.box.size())), QString::fromStdString(w.text)});
        return texts;
    }

private slots:
    void init() {
        form = std::make_unique<Form1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    void cleanup() { form.reset(); }

    void window() {
        QCOMPARE(form->windowTitle(), QString("Velmarin"));
        QCOMPARE(form->size(), window_size);
        QCOMPARE(form->minimumSize(), window_size);
        QCOMPARE(form->maximumSize(), window_size);
        const Qt::WindowFlags flags = form->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(form->testAttribute(Qt::WA_QuitOnClose));
        QVERIFY(!form->windowIcon().isNull());
        QCOMPARE(form->windowIcon().availableSizes(), (QList<QSize>{QSize(32, 32), QSize(64, 64)}));
        // The sharpest for the screen's scale.
        const qreal scale = form->devicePixelRatio();
        QCOMPARE(form->windowIcon().pixmap(QSize(32, 32), scale).size(), QSize(32, 32) * scale);
    }

    void controls_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        const int centre = Qt::AlignHCenter | Qt::AlignTop, right = Qt::AlignRight | Qt::AlignTop,
                  box = Qt::AlignCenter;
        // Name, kind, then left, top, width and height in pixels (twips / 15), text and alignment.
        const auto row = [](const char* name, const char* kind, int l, int t, int w, int h, std::string_view text,
                            int a) { QTest::newRow(name) << QString(kind) << QRect(l, t, w, h) << qstring(text) << a; };
        row("Label1_0", "QLabel", 280, 16, 65, 17, "Fo", centre);
        row("Label1_2", "QLabel", 360, 16, 65, 17, "2 Fo", centre);
        row("Label1_3", "QLabel", 440, 16, 65, 17, "3 Fo", centre);
        row("Label1_4", "QLabel", 16, 40, 73, 25, "Freq (GHz)", right);
        row("freq_txt", "QLineEdit", 112, 40, 49, 27, example::freq, box);
        row("Label4", "QLabel", 184, 40, 89, 25, "Harmonics", right);
        row("fo_txt", "QLineEdit", 280, 40, 65, 27, "", box);
        row("fo2_txt", "QLineEdit", 360, 40, 65, 27, "", box);
        row("fo3_txt", "QLineEdit", 440, 40, 65, 27, "", box);
        row("Label2_1", "QLabel", 16, 80, 73, 25, "Ls (nH)", right);
        row("Ls_txt", "QLineEdit", 112, 80, 49, 27, example::ls, box);
        row("Label5", "QLabel", 200, 72, 73, 41, "Effective Value ", right);
        row("eff_txt", "QLineEdit", 280, 80, 65, 27, "", box);
        row("eff2_txt", "QLineEdit", 360, 80, 65, 27, "", box);
        row("eff3_txt", "QLineEdit", 440, 80, 65, 27, "", box);
        row("Label3_2", "QLabel", 16, 120, 73, 25, "Cs (pF)", right);
        row("Cs_txt", "QLineEdit", 112, 120, 49, 27, example::cs, box);
        row("Label6", "QLabel", 200, 128, 73, 25, "Type ", right);
        row("LC_txt", "QLineEdit", 280, 120, 65, 27, "", box);
        row("LC2_txt", "QLineEdit", 360, 120, 65, 27, "", box);
        row("LC3_txt", "QLineEdit", 440, 120, 65, 27, "", box);
        row("calc", "QPushButton", 40, 168, 121, 25, "Calculate", 0);
        row("Image1", "QLabel", 168, 168, 116, 24, "", Qt::AlignLeft | Qt::AlignTop);
        row("Label1_1", "QLabel", 288, 176, 145, 17, "Resonant Freq (GHz)", centre);
        row("Fres_txt", "QLineEdit", 440, 168, 65, 27, "", box);
    }
    void controls() {
        QFETCH(QString, kind);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QWidget* w = form->findChild<QWidget*>(QTest::currentDataTag());
        QVERIFY(w);
        QVERIFY2(w->inherits(qPrintable(kind)), w->metaObject()->className());
        QCOMPARE(w->geometry(), geometry);
        QVERIFY(!w->accessibleName().isEmpty() || qobject_cast<QLabel*>(w));
        if (auto* label = qobject_cast<QLabel*>(w)) {
            QCOMPARE(label->text(), text);
            QCOMPARE(int(label->alignment()), alignment);
            QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            QCOMPARE(edit->text(), text);
            QCOMPARE(int(edit->alignment()), alignment);
            QVERIFY(!edit->isReadOnly());
        } else {
            QCOMPARE(qobject_cast<QPushButton*>(w)->text(), text);
        }
        if (w->objectName() != "Image1") {
            QCOMPARE(w->font().families().value(0), QString("Arial"));
            QCOMPARE(w->font().pixelSize(), 13);
            QVERIFY(w->font().bold());
        }
    }

    void calculationAndDesignAgreeOnNames() {
        // The calculation names the result boxes and the inputs' captions; the
        // stored design must have the same.
        for (const velmarin::ResultBox& box : velmarin::result_boxes) {
            auto* edit = form->findChild<QLineEdit*>(QString::fromLatin1(box.name.data(), qsizetype(box.name.size())));
            QVERIFY2(edit, box.name.data());
            QCOMPARE(edit->accessibleName(),
                     QString::fromUtf8(box.accessible_name.data(), qsizetype(box.accessible_name.size())));
        }
        const std::pair<const char*, const velmarin::Quantity*> inputs[] = {{"Label1_4", &velmarin::frequency},
                                                                            {"Label2_1", &velmarin::inductance},
                                                                            {"Label3_2", &velmarin::capacitance}};
        for (const auto& [caption, quantity] : inputs) {
            QCOMPARE(form->findChild<QLabel*>(caption)->text(),
                     QString::fromUtf8(quantity->caption.data(), qsizetype(quantity->caption.size())));
            QVERIFY(form->findChild<QLineEdit*>(
                QString::fromLatin1(quantity->box.data(), qsizetype(quantity->box.size()))));
        }
    }

    void captionsWrapByWordsAndFit() {
        for (QLabel* label : form->findChildren<QLabel*>()) {
            if (label->objectName() == "Image1") continue;
            QVERIFY2(label->wordWrap(), qPrintable(label->objectName()));
            const QRect area = label->contentsRect();
            const QRect needed =
                label->fontMetrics().boundingRect(area, int(label->alignment()) | Qt::TextWordWrap, label->text());
            QVERIFY2(area.contains(needed), qPrintable(label->objectName() + " is clipped"));
        }
        // "Effective Value " is designed to take two lines.
        QLabel* effective = form->findChild<QLabel*>("Label5");
        QVERIFY(effective->fontMetrics().horizontalAdvance(effective->text()) > effective->width());
    }

    void resultsFitTheirBoxes() {
        press_calculate();
        for (const QString& name : result_box_names) {
            QLineEdit* b = box(name);
            QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) < b->width() - 8, qPrintable(name));
        }
    }

    void picture() {
        auto* image = form->findChild<QLabel*>("Image1");
        QVERIFY(!image->hasScaledContents());
        const QPixmap shown = image->pixmap();
        QCOMPARE(shown.size(), QSize(116, 24));
        QVERIFY(shown.hasAlphaChannel());
        QVERIFY(image->accessibleDescription().contains("inductor"));
        QVERIFY(image->accessibleDescription().contains("capacitor"));
    }

    // At the screen's scale the picture is the drawing made for it, device
    // pixel for device pixel over the window's colour (at 1x the specified
    // pixmap itself), with edges one device pixel wide.
    void pictureIsDrawnForTheScreensScale() {
        auto* label = form->findChild<QLabel*>("Image1");
        const qreal scale = label->devicePixelRatioF();
        const QImage shot = label->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage drawing = qimage_of(picture::drawing_for(scale));
        QCOMPARE(shot.size(), drawing.size());
        const QColor window = label->palette().color(QPalette::Window);
        const bool exact = std::abs(scale - 1.0) < 0.01;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb d = drawing.pixel(x, y), s = shot.pixel(x, y);
                const auto over = [&](int c, int w) { return (c * qAlpha(d) + w * (255 - qAlpha(d)) + 127) / 255; };
                const int off = std::max({std::abs(qRed(s) - over(qRed(d), window.red())),
                                          std::abs(qGreen(s) - over(qGreen(d), window.green())),
                                          std::abs(qBlue(s) - over(qBlue(d), window.blue()))});
                QVERIFY2(off <= (exact ? 0 : 1),
                         qPrintable(QString("device pixel %1,%2 at %3x").arg(x).arg(y).arg(scale)));
            }
        // Down through the left wire (logical rows 11 and 12): fully blue
        // rows between at most one part-covered row on each side.
        const int column = int(10 * scale);
        QList<int> partial;
        for (int y = 0; y < shot.height(); ++y) {
            const int blue = qBlue(shot.pixel(column, y)) - qRed(shot.pixel(column, y));
            if (blue > 25 && blue < 230) partial << y;
        }
        QVERIFY2(partial.size() <= 2,
                 qPrintable(QString("%1 part-covered rows at %2x").arg(partial.size()).arg(scale)));
    }

    // In a high-contrast theme, or any palette where blue would not stand
    // out, the picture takes the text colour: at least 3:1 against the window.
    void pictureStandsOutWhereBlueWouldNot() {
        auto* label = form->findChild<QLabel*>("Image1");
        const QPalette before = label->palette();
        QPalette dark = before;
        dark.setColor(QPalette::Window, Qt::black);
        dark.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(dark);
        QVERIFY(picture::in_text_colour(dark));
        const QImage shot = label->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        label->setPalette(before);
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                QVERIFY2(std::abs(c.red() - c.blue()) <= 1, "a blue pixel on the dark window");
            }
        const double strongest = strongest_contrast(shot, Qt::black);
        QVERIFY2(strongest >= 3.0, qPrintable(QString::number(strongest)));
        QVERIFY(!picture::in_text_colour(before));
    }

    // Whatever colours the platform gives the window (a Windows high-contrast
    // scheme among them), the picture keeps at least 3:1 against them.
    void pictureKeepsItsContrastInTheSystemColours() {
        auto* label = form->findChild<QLabel*>("Image1");
        const QColor window = label->palette().color(QPalette::Window);
        const double strongest =
            strongest_contrast(label->grab().toImage().convertToFormat(QImage::Format_ARGB32), window);
        QVERIFY2(strongest >= 3.0, qPrintable(QString("%1:1 against %2").arg(strongest).arg(window.name())));
    }

    // Whatever colours the platform gives, the failure message's text and
    // the boxes' texts keep 4.5:1 against what they stand on, and the boxes'
    // borders 3:1 against the window.
    void textsKeepTheirContrastInTheSystemColours() {
        type_into("Ls_txt", "0");
        press_calculate();
        QTRY_COMPARE(messages().size(), 1);
        QMessageBox* message = messages().front();
        auto* label = message->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        const QColor behind = message->palette().color(QPalette::Window);
        const double said = strongest_contrast(label->grab().toImage().convertToFormat(QImage::Format_ARGB32), behind);
        QVERIFY2(said >= 4.5, qPrintable(QString("the message: %1:1 against %2").arg(said).arg(behind.name())));
        dismiss_messages();
        TextBox* b = box("freq_txt");
        const QColor base = b->palette().color(QPalette::Base);
        const QImage text = b->grab(b->text_area()).toImage().convertToFormat(QImage::Format_ARGB32);
        const double typed = strongest_contrast(text, base);
        QVERIFY2(typed >= 4.5, qPrintable(QString("a box's text: %1:1 against %2").arg(typed).arg(base.name())));
    }

    // The palettes a desktop may give, high-contrast ones among them (KDE's
    // black schemes, whose Mid is black; GNOME's, as the program takes them):
    // the boxes' borders and the view's grid keep 3:1 against what they
    // stand on.
    void linesKeepTheirContrast_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("the platform's") << QApplication::palette();
        QPalette dark(Qt::white, QColor(53, 53, 53));
        dark.setColor(QPalette::Base, QColor(42, 42, 42));
        dark.setColor(QPalette::Text, Qt::white);
        QTest::newRow("dark") << dark;
        QPalette black(Qt::white, Qt::black);
        for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
            black.setColor(role, Qt::black);
        black.setColor(QPalette::Text, Qt::white);
        QTest::newRow("black high contrast") << black;
        QPalette white(Qt::black, Qt::white);
        for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Mid, QPalette::Light, QPalette::Midlight})
            white.setColor(role, Qt::white);
        QTest::newRow("white high contrast") << white;
        QTest::newRow("GNOME's HighContrast") << desktop_theme::high_contrast_palette(false);
        QTest::newRow("HighContrastInverse") << desktop_theme::high_contrast_palette(true);
    }
    void linesKeepTheirContrast() {
        QFETCH(QPalette, palette);
        form->setPalette(palette);
        TextBox* b = box("Ls_txt");
        const QImage image = b->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QColor window = palette.color(QPalette::Window);
        const int w = image.width(), h = image.height();
        // Each side at its middle, in its two outermost device pixels.
        const struct {
            QPoint at, inward;
        } sides[] = {{{0, h / 2}, {1, 0}}, {{w - 1, h / 2}, {-1, 0}}, {{w / 2, 0}, {0, 1}}, {{w / 2, h - 1}, {0, -1}}};
        for (const auto& side : sides) {
            const double strongest = std::max(colour::contrast(image.pixelColor(side.at), window),
                                              colour::contrast(image.pixelColor(side.at + side.inward), window));
            QVERIFY2(strongest >= 3.0, qPrintable(QString("the border at %1,%2: %3:1 against %4")
                                                      .arg(side.at.x())
                                                      .arg(side.at.y())
                                                      .arg(strongest)
                                                      .arg(window.name())));
        }
        QTest::keyClick(b, Qt::Key_F2);
        FrequencyView* view = form->frequency_view();
        QVERIFY(view);
        view->setPalette(palette);
        const QImage shot = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const qreal ratio = shot.devicePixelRatio();
        const QColor base = palette.color(QPalette::Base);
        const QRect area = view->plot_area();
        // A grid line at a frequency tick, from the top of the plot down.
        const int x = qRound(view->point_of(view->plot().f_ticks.front().value, view->plot().x_min).x() * ratio);
        double strongest = 1;
        for (int y = qRound((area.top() + 2) * ratio); y < qRound((area.top() + 40) * ratio); ++y)
            strongest = std::max(strongest, colour::contrast(shot.pixelColor(x, y), base));
        QVERIFY2(strongest >= 3.0, qPrintable(QString("the grid: %1:1 against %2").arg(strongest).arg(base.name())));
    }

    // The theme name in the XSETTINGS a desktop publishes, in either byte
    // order, past settings of every type; and nothing from a cut property.
    void xsettingsThemeName() {
        const auto setting = [](bool msb, char type, QByteArray name, QByteArray value) {
            const auto card = [msb](quint32 v, int bytes) {
                QByteArray b(bytes, '\0');
                for (int i = 0; i < bytes; ++i) b[msb ? bytes - 1 - i : i] = char(v >> (8 * i));
                return b;
            };
            const auto pad = [](QByteArray b) { return b + QByteArray((4 - b.size() % 4) % 4, '\0'); };
            QByteArray s =
                QByteArray(1, type) + QByteArray(1, '\0') + card(quint32(name.size()), 2) + pad(name) + card(7, 4);
            if (type == 1) s += card(quint32(value.size()), 4) + pad(value);
            else s += value;
            return s;
        };
        for (const bool msb : {false, true}) {
            const auto card32 = [msb](quint32 v) {
                QByteArray b(4, '\0');
                for (int i = 0; i < 4; ++i) b[msb ? 3 - i : i] = char(v >> (8 * i));
                return b;
            };
            const QByteArray settings = QByteArray(1, char(msb)) + QByteArray(3, '\0') + card32(1) + card32(4) +
                                        setting(msb, 0, "Net/DoubleClickTime", QByteArray(4, '\1')) +
                                        setting(msb, 2, "Gtk/Colour", QByteArray(8, '\2')) +
                                        setting(msb, 1, "Gtk/FontName", "Cantarell 11") +
                                        setting(msb, 1, "Net/ThemeName", "HighContrast");
            QCOMPARE(desktop_theme::xsettings_string(settings, "Net/ThemeName").value_or("none"),
                     QByteArray("HighContrast"));
            QCOMPARE(desktop_theme::xsettings_string(settings, "Gtk/FontName").value_or("none"),
                     QByteArray("Cantarell 11"));
            QVERIFY(!desktop_theme::xsettings_string(settings, "Net/IconThemeName"));
            for (qsizetype cut = 0; cut < settings.size(); ++cut)
                QVERIFY(!desktop_theme::xsettings_string(settings.left(cut), "Net/ThemeName"));
        }
        // Both high-contrast palettes keep 7:1 for every text.
        for (const bool inverse : {false, true}) {
            const QPalette p = desktop_theme::high_contrast_palette(inverse);
            for (const auto& [text, ground] :
                 {std::pair{QPalette::WindowText, QPalette::Window}, std::pair{QPalette::Text, QPalette::Base},
                  std::pair{QPalette::ButtonText, QPalette::Button},
                  std::pair{QPalette::HighlightedText, QPalette::Highlight}})
                QVERIFY(colour::contrast(p.color(text), p.color(ground)) >= 7);
        }
    }

    void tabOrder() {
        QCOMPARE(QApplication::focusWidget(), box("Ls_txt"));
        const QStringList order{"calc",     "freq_txt", "Cs_txt", "fo_txt",  "fo3_txt", "fo2_txt",  "eff_txt",
                                "eff2_txt", "eff3_txt", "LC_txt", "LC2_txt", "LC3_txt", "Fres_txt", "Ls_txt"};
        for (const QString& next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), next);
        }
    }

    void enterOnTheFocusedButtonCalculates_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
    void enterOnTheFocusedButtonCalculates() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), calc());
        QTest::keyClick(calc(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(box("eff3_txt")->text(), QString("  5.57 pF"));
        expect_texts(default_results);
        QCOMPARE(QApplication::focusWidget(), calc());
    }

    void enterAndEscapeDoNotCalculate() {
        QVERIFY(!calc()->autoDefault());
        QVERIFY(!calc()->isDefault());
        for (const char* name : {"freq_txt", "Ls_txt", "Cs_txt", "fo_txt"}) {
            box(name)->setFocus();
            QTest::keyClick(box(name), Qt::Key_Return);
            QTest::keyClick(box(name), Qt::Key_Enter);
            QTest::keyClick(box(name), Qt::Key_Escape);
        }
        for (const QString& name : result_box_names) QCOMPARE(box(name)->text(), QString());
        QVERIFY(form->isVisible());
    }

    void noAccessKeys() {
        QVERIFY(!calc()->text().contains('&'));
        for (QLabel* label : form->findChildren<QLabel*>()) {
            QVERIFY(!label->text().contains('&'));
            QVERIFY(!label->buddy());
        }
    }

    void calculateWithTheDefaults() {
        press_calculate();
        expect_texts(default_results);
        for (const QString& name : result_box_names) QVERIFY2(!is_stale(name), qPrintable(name));
        QVERIFY(messages().isEmpty());
        QVERIFY(tooltip("eff_txt").startsWith("Net reactance at 1.900 GHz: -26.49 \u03A9\n3.162 pF, capacitive\n"));
        QVERIFY(tooltip("eff2_txt").startsWith("Net reactance at 3.800 GHz: -11.10 \u03A9\n"));
        QVERIFY(tooltip("eff3_txt").startsWith("Net reactance at 5.700 GHz: -5.010 \u03A9\n"));
        // Twice gives the same.
        press_calculate();
        expect_texts(default_results);
    }

    // Each effective value's tooltip and description are the presentation's
    // text, and a second run with other inputs adds what the box held.
    void descriptionsSayWhatLiesBehindTheBoxes() {
        const auto expected = [](std::string_view f, std::string_view cs, int k, const velmarin::Calculation* before) {
            const velmarin::Outcome out = velmarin::calculate_texts(f, example::ls, cs);
            return QString::fromStdString(velmarin::effective_description(*out.calculation, k, before));
        };
        press_calculate();
        for (int k = 0; k < 3; ++k) {
            const QString name = result_box_names[int(velmarin::box_index(velmarin::Holds::effective, k))];
            QCOMPARE(tooltip(name), expected(example::freq, example::cs, k, nullptr));
            QCOMPARE(box(name)->accessibleDescription(), expected(example::freq, example::cs, k, nullptr));
        }
        QCOMPARE(tooltip("Fres_txt"), QString("8.388 GHz"));
        QVERIFY(!tooltip("Fres_txt").contains("earlier"));

        const velmarin::Calculation defaults =
            *velmarin::calculate_texts(example::freq, example::ls, example::cs).calculation;
        type_into("Cs_txt", "3.1");
        press_calculate();
        QCOMPARE(tooltip("eff_txt"), expected(example::freq, "3.1", 0, &defaults));
        QVERIFY(tooltip("eff_txt").contains("\nwas 3.162 pF: +"));
        type_into("freq_txt", "10");
        press_calculate();
        QVERIFY(tooltip("eff_txt").endsWith("\nwas 3.274 pF at 1.900 GHz, capacitive"));
        // A failed run leaves the marks of earlier results, not their details.
        type_into("Ls_txt", "0");
        press_calculate();
        dismiss_messages();
        QVERIFY(tooltip("eff_txt").startsWith("Not updated by the last calculation"));
    }

    // Ctrl+Shift+C anywhere, or the entry in any box's context menu, puts
    // every result on the clipboard as text and as HTML; a box's own Copy
    // still copies its exact text.
    void copyAllResults() {
        press_calculate();
        const velmarin::Outcome out = velmarin::calculate_texts(example::freq, example::ls, example::cs);
        const velmarin::Table table = velmarin::results_table(out, {}, QLocale().decimalPoint().toStdString());
        QApplication::clipboard()->clear();
        QTest::keyClick(box("Cs_txt"), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), QString::fromStdString(table.text));
        QVERIFY(data->hasHtml());
        QVERIFY(data->html().contains("<table>"));
        QVERIFY(data->html().contains("x:num=\"3.1622"));
#ifdef Q_OS_WIN
        // Windows' HTML Format: a whole document with its character set, and
        // offsets that measure it and the table exactly. (Only the windows
        // platform puts it on Windows' clipboard; offscreen keeps its own.)
        if (QGuiApplication::platformName() == QLatin1String("windows")) {
            const auto format = CLIPFORMAT(RegisterClipboardFormatW(L"HTML Format"));
            QByteArray raw;
            IDataObject* object = nullptr;
            QVERIFY(SUCCEEDED(OleGetClipboard(&object)));
            FORMATETC wanted{format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
            STGMEDIUM medium{};
            if (SUCCEEDED(object->GetData(&wanted, &medium))) {
                const char* p = static_cast<const char*>(GlobalLock(medium.hGlobal));
                raw = QByteArray(p, qsizetype(strnlen(p, GlobalSize(medium.hGlobal))));
                GlobalUnlock(medium.hGlobal);
                ReleaseStgMedium(&medium);
            }
            object->Release();
            const auto offset = [&](const char* key) {
                const QRegularExpressionMatch m =
                    QRegularExpression(QString(key) + ":(\\d+)").match(QString::fromLatin1(raw));
                return m.hasMatch() ? m.captured(1).toInt() : -1;
            };
            const int start_html = offset("StartHTML"), end_html = offset("EndHTML"),
                      start_fragment = offset("StartFragment"), end_fragment = offset("EndFragment");
            QVERIFY2(start_html > 0 && end_html == raw.size() && start_fragment > start_html &&
                         end_fragment > start_fragment,
                     raw.left(200).constData());
            const QByteArray document = raw.mid(start_html, end_html - start_html);
            QVERIFY(document.startsWith("<!DOCTYPE html>"));
            QVERIFY(document.contains("<meta charset=\"utf-8\">"));
            QVERIFY(document.trimmed().endsWith("</html>"));
            QVERIFY(raw.mid(start_fragment, end_fragment - start_fragment).startsWith("<table>"));
            QVERIFY(raw.mid(start_fragment, end_fragment - start_fragment).endsWith("</table>"));
        }
#endif

        QApplication::clipboard()->clear();
        for (const char* name : {"freq_txt", "eff2_txt", "Fres_txt"}) {
            std::unique_ptr<QMenu> menu(box(name)->make_context_menu());
            QAction* entry = nullptr;
            for (QAction* a : menu->actions())
                if (a->text() == "Copy all results") entry = a;
            QVERIFY2(entry, name);
            entry->trigger();
            QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(table.text));
        }
        box("eff_txt")->setFocus();
        box("eff_txt")->selectAll();
        QTest::keyClick(box("eff_txt"), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("  3.16 pF"));

        // After a failure: what the boxes show, earlier results marked, and the message.
        type_into("Ls_txt", "0");
        press_calculate();
        dismiss_messages();
        QTest::keyClick(box("Ls_txt"), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString copied = QApplication::clipboard()->text();
        // Earlier values still numbers, which of them earlier in a column of its own.
        // (With the user's decimal separator.)
        const QString point = QLocale().decimalPoint();
        QVERIFY2(copied.contains(QString("\nFres\t8.39\t\t8.39\tGHz\t\tearlier result\n").replace(".", point)),
                 qPrintable(copied));
        QVERIFY(
            copied.contains(QString("\nFo\t1.9\t\t3.16\tpF\tCap\tearlier result: value, type\n").replace(".", point)));
        QVERIFY(copied.contains("Message\tThe resonant frequency cannot be computed because Ls (nH) is 0."));
    }

    // A screen reader hears each run's outcome from the Calculate button.
    void summaryOnTheButton() {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(calc());
        press_calculate();
        QCOMPARE(button->text(QAccessible::Description),
                 QString::fromStdString(
                     velmarin::summary(velmarin::calculate_texts(example::freq, example::ls, example::cs))));
        QVERIFY(button->text(QAccessible::Description).startsWith("Resonance 8.39 GHz. At 1.90 GHz 3.16 pF"));
        type_into("Ls_txt", "0");
        press_calculate();
        dismiss_messages();
        QCOMPARE(button->text(QAccessible::Description),
                 QString("The resonant frequency cannot be computed because Ls (nH) is 0. Enter an inductance other "
                         "than 0."));
    }

    void unitsInTheInputs() {
        type_into("freq_txt", "1900 MHz");
        type_into("Ls_txt", "120 pH");
        type_into("Cs_txt", "3,0");
        press_calculate();
        expect_texts(default_results);
    }

    void failedRunIsReportedOnceAndMarksWhatItDidNotWrite() {
        press_calculate();
        type_into("freq_txt", "10");
        type_into("Ls_txt", "0");
        press_calculate();

        const QList<QMessageBox*> shown = messages();
        QCOMPARE(shown.size(), 1);
        QTRY_VERIFY(shown[0]->isActiveWindow());
        QCOMPARE(shown[0]->windowTitle(), QString("Velmarin: cannot calculate"));
        QCOMPARE(shown[0]->icon(), QMessageBox::Warning);
        QCOMPARE(shown[0]->text(),
                 QString("The resonant frequency cannot be computed because Ls (nH) is 0. Enter an inductance other "
                         "than 0."));
        dismiss_messages();
        // The window has the keyboard again, on the button that had it.
        QTRY_VERIFY(form->isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), calc());

        // The harmonics are new; the rest keep the earlier run's texts, marked.
        expect_texts({{"fo_txt", "  10.00"}, {"fo2_txt", "  20.00"}, {"fo3_txt", "  30.00"}});
        expect_texts(default_results.mid(3));
        for (const QString& name : result_box_names) QCOMPARE(is_stale(name), result_box_names.indexOf(name) >= 3);
        QVERIFY(tooltip("Fres_txt").startsWith("Not updated by the last calculation"));
        QVERIFY(box("eff_txt")->accessibleDescription().startsWith("Not updated by the last calculation"));

        // The window goes on, and the next good run clears the marks.
        type_into("freq_txt", "1.9");
        type_into("Ls_txt", "0.12");
        press_calculate();
        expect_texts(default_results);
        for (const QString& name : result_box_names) QVERIFY(!is_stale(name));
        QVERIFY(messages().isEmpty());
        QVERIFY(tooltip("eff_txt").startsWith("Net reactance"));
    }

    void unreadableInputWritesNothing() {
        press_calculate();
        type_into("Cs_txt", "3 PF");
        press_calculate();
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages()[0]->text(), QString("Cs (pF): \"3 PF\" has a unit this box does not take; use fF, pF, nF, "
                                                "uF, \u00B5F, mF or F."));
        dismiss_messages();
        expect_texts(default_results);
        for (const QString& name : result_box_names) QVERIFY(is_stale(name));
    }

    void messagesShowMarkupAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("image of an endless file") << R"(<img src="/dev/zero">)";
        QTest::newRow("image of a file") << "<img src=a.png>";
        QTest::newRow("bold") << "<b>1.9</b>";
        QTest::newRow("heading") << "<h1 style=color:red>Warning</h1>";
    }
    void messagesShowMarkupAsTyped() {
        QFETCH(QString, typed);
        type_into("freq_txt", typed);
        press_calculate();
        QCOMPARE(messages().size(), 1);
        QMessageBox* message = messages()[0];
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QVERIFY2(message->text().contains(typed), qPrintable(message->text()));
        auto* label = message->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QVERIFY(label->text().contains(typed));
        dismiss_messages();
        // And the window goes on.
        type_into("freq_txt", "1.9");
        press_calculate();
        expect_texts(default_results);
    }

    void pastesOfAnyLengthAreReadWhole() {
        // Longer than a line edit keeps by default; the number ends in "e-3".
        const QString long_number = "1.9" + QString(32764, '0') + "e-3";
        paste_into("freq_txt", long_number);
        QCOMPARE(box("freq_txt")->text(), long_number);
        press_calculate();
        QVERIFY(messages().isEmpty());
        expect_texts(core_results("0.0019", "0.12", "3.0"));

        // 100 kB that is no number, the longest text a box takes: a message
        // of normal size, on the screen.
        paste_into("Cs_txt", QString(TextBox::longest_text - 1, '7') + "#");
        press_calculate();
        QCOMPARE(messages().size(), 1);
        QMessageBox* message = messages()[0];
        QVERIFY(message->text().size() < 200);
        QVERIFY(message->text().contains(QString(QChar(0x2026))));
        const QRect screen = message->screen()->availableGeometry();
        QVERIFY2(screen.contains(message->frameGeometry()), qPrintable(QString("%1 %2 %3 %4 in %5 %6 %7 %8")
                                                                           .arg(message->frameGeometry().x())
                                                                           .arg(message->frameGeometry().y())
                                                                           .arg(message->frameGeometry().width())
                                                                           .arg(message->frameGeometry().height())
                                                                           .arg(screen.x())
                                                                           .arg(screen.y())
                                                                           .arg(screen.width())
                                                                           .arg(screen.height())));
        QAbstractButton* ok = message->button(QMessageBox::Ok);
        QVERIFY(ok && ok->isVisible());
        QVERIFY(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
        dismiss_messages();

        // One character more is refused whole, with a message, and the box
        // keeps what it had: never a silently cut paste.
        const QString before = box("Cs_txt")->text();
        paste_into("Cs_txt", QString(TextBox::longest_text + 1, '3'));
        QCOMPARE(box("Cs_txt")->text(), before);
        QTRY_COMPARE(messages().size(), 1);
        QCOMPARE(messages()[0]->windowTitle(), QString("Velmarin: text not taken"));
        QCOMPARE(messages()[0]->text(), QString("Cs (pF): a text of 100001 characters is longer than the 100000 a box "
                                                "takes, so the box was left as it was. Paste a shorter text."));
        dismiss_messages();
        // Typing past the limit is refused too, at the cursor.
        box("Cs_txt")->setText(QString(TextBox::longest_text, '3'));
        box("Cs_txt")->setFocus();
        QTest::keyClick(box("Cs_txt"), Qt::Key_4);
        QCOMPARE(box("Cs_txt")->text().size(), TextBox::longest_text);
        QTRY_COMPARE(messages().size(), 1);
        dismiss_messages();

        type_into("Cs_txt", "3.0");
        type_into("freq_txt", "1.9");
        press_calculate();
        expect_texts(default_results);
    }

    // However many failures are reported, the program keeps one message and
    // nothing of each: resident memory stays where it was.
    void manyFailureMessagesKeepMemoryFlat() {
#if defined(Q_OS_LINUX) && !defined(__SANITIZE_ADDRESS__) && !VELMARIN_HAS_ASAN
        const auto resident_kib = [] {
            QFile statm("/proc/self/statm");
            if (!statm.open(QIODevice::ReadOnly)) return -1L;
            const QList<QByteArray> fields = statm.readAll().split(' ');
            return fields.value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
        };
        type_into("Ls_txt", "0");
        const auto fail_and_dismiss = [&](int times) {
            for (int i = 0; i < times; ++i) {
                press_calculate();
                dismiss_messages();
            }
        };
        fail_and_dismiss(500);  // what is made once: fonts, caches, the box itself
        const long start = resident_kib();
        fail_and_dismiss(10'000);
        const long grown = resident_kib() - start;
        QVERIFY2(grown < 400, qPrintable(QString("resident memory grew by %1 KiB").arg(grown)));
#else
        QSKIP("resident memory is read from /proc, and a sanitizer's own heap grows by design");
#endif
    }

    // A paste far past the limit is refused before it goes in, by any way it
    // comes (Ctrl+V, the context menu): the window does not stall on it,
    // and the memory it would take is never taken.
    void hugePasteIsRefusedBeforeItGoesIn() {
        const QString huge(50'000'000, '7');  // 100 MB of UTF-16
        QApplication::clipboard()->setText(huge);
        const QString before = box("Cs_txt")->text();
#if defined(Q_OS_LINUX) && !defined(__SANITIZE_ADDRESS__) && !VELMARIN_HAS_ASAN
        const auto resident_kib = [] {
            QFile statm("/proc/self/statm");
            if (!statm.open(QIODevice::ReadOnly)) return -1L;
            return statm.readAll().split(' ').value(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
        };
        const long start = resident_kib();
#endif
        QElapsedTimer timer;
        timer.start();
        box("Cs_txt")->setFocus();
        QTest::keyClick(box("Cs_txt"), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(messages().size(), 1);
        dismiss_messages();
        std::unique_ptr<QMenu> menu(box("Cs_txt")->make_context_menu());
        // Its Paste, found as the entry that follows Copy.
        const QList<QAction*> entries = menu->actions();
        for (qsizetype i = 0; i + 1 < entries.size(); ++i)
            if (entries[i]->shortcut().isEmpty() &&
                entries[i]->text().contains(QKeySequence(QKeySequence::Copy).toString()))
                entries[i + 1]->trigger();
        QTRY_COMPARE(messages().size(), 1);
        QVERIFY(messages()[0]->text().contains("a text of 50000003 characters"));
        dismiss_messages();
        QCOMPARE(box("Cs_txt")->text(), before);
        QVERIFY(box("Cs_txt")->isUndoAvailable() == false);
        qInfo("two refused 100 MB pastes took %lld ms", timer.elapsed());
#if defined(Q_OS_LINUX) && !defined(__SANITIZE_ADDRESS__) && !VELMARIN_HAS_ASAN
        QApplication::clipboard()->clear();
        const long grown = resident_kib() - start;
        QVERIFY2(grown < 8 * 1024, qPrintable(QString("resident memory grew by %1 KiB").arg(grown)));
#endif
    }

    // Calculates with the view open hold no more of the heap than the first
    // ones did: what each run makes, texts and the view's plot, is freed or
    // replaced. (A heap profile of 24,000 such runs showed the heap in use
    // flat at 2.5 MB after the first second.)
    void manyCalculatesWithTheViewKeepTheHeapFlat() {
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !VELMARIN_HAS_ASAN
        QTest::keyClick(box("Ls_txt"), Qt::Key_F2);
        QTRY_VERIFY(form->frequency_view() && form->frequency_view()->isVisible());
        const auto calculate = [&](int times) {
            for (int i = 0; i < times; ++i) {
                box("freq_txt")->setText(i % 2 ? QStringLiteral("2.9") : QStringLiteral("1.9"));
                press_calculate();
                form->frequency_view()->repaint();
            }
        };
        calculate(200);  // what is made once: fonts, caches, the view's layout
        const std::size_t start = mallinfo2().uordblks;
        calculate(2000);
        const long grown = long(mallinfo2().uordblks) - long(start);
        QVERIFY2(grown < 64 * 1024, qPrintable(QString("the heap in use grew by %1 bytes").arg(grown)));
#else
        QSKIP("the heap in use is read from glibc's malloc, which a sanitizer replaces");
#endif
    }

    void outputBoxesTakeTypingThatFeedsNothing() {
        type_into("fo_txt", "typed");
        type_into("eff_txt", "99");
        QCOMPARE(box("fo_txt")->text(), QString("typed"));
        press_calculate();
        expect_texts(default_results);
    }

    // Results of every length, up to the longest the calculation writes: each
    // box shows the whole text, drawn smaller if need be, or its start and an
    // ellipsis; never a part of it as if it were the whole.
    void longResultsAreShownWholeOrMarked_data() {
        QTest::addColumn<QString>("freq");
        QTest::addColumn<QString>("ls");
        QTest::addColumn<QString>("cs");
        const auto row = [](const char* name, const char* freq, const char* ls, const char* cs) {
            QTest::newRow(name) << QString(freq) << QString(ls) << QString(cs);
        };
        row("four integer digits, nH", "1.9", "1200", "3.0");
        row("four integer digits, pF", "8.376", "0.12", "3.0");
        row("five integer digits", "2.796", "0.12", "3.0");
        row("1e15 nH", "1.9", "1e15", "3.0");
        row("1e15 pF", "1.9", "0.12", "1e15");
        row("longest effective values", "1.9", "1e305", "1e-300");
        row("longest harmonics", "5e307", "1e-150", "1e-150");
    }
    void longResultsAreShownWholeOrMarked() {
        const auto [freq, ls, cs] = calculate_row();
        dismiss_messages();
        // The boxes hold the calculation's texts exactly.
        const Texts expected = core_results(freq.toStdString(), ls.toStdString(), cs.toStdString());
        QVERIFY(!expected.isEmpty());
        expect_texts(expected);
        calc()->setFocus();
        for (const auto& written : expected) {
            TextBox* b = box(written.first);
            const TextBox::Shown shown = b->shown();
            const QString whole = b->text().trimmed();
            QVERIFY2(QFontMetrics(shown.font).horizontalAdvance(shown.text) <= b->text_area().width(),
                     qPrintable(written.first));
            if (b->is_shortened()) {
                QVERIFY(shown.text.endsWith(QChar(0x2026)));
                QVERIFY2(whole.startsWith(shown.text.chopped(1)), qPrintable(shown.text + " of " + whole));
                QVERIFY(tooltip(written.first).remove('\n').startsWith(whole.left(100)));
                // In lines a tooltip can hold, and plain text for a screen reader.
                for (const QString& line : tooltip(written.first).split('\n')) QVERIFY(line.size() <= 60);
                QVERIFY(b->accessibleDescription().startsWith(whole.left(100)));
                QVERIFY(!b->accessibleDescription().contains('<'));
            } else {
                QVERIFY(shown.text == b->text() || shown.text == whole);
                QVERIFY(shown.font.pixelSize() >= 9);
            }
            expect_ink_inside(b);
        }
        // While a box is edited, each side where its text runs on is marked.
        TextBox* longest = box(expected[0].first);
        for (const auto& written : expected)
            if (written.second.size() > longest->text().size()) longest = box(written.first);
        longest->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(longest, Qt::Key_End);
        longest->repaint();  // Qt scrolls the text as it paints it
        const bool wider =
            QFontMetrics(longest->font()).horizontalAdvance(longest->text()) > longest->text_area().width();
        QCOMPARE(longest->cut_edges(), wider ? Qt::Edges(Qt::LeftEdge) : Qt::Edges());
        expect_ink_inside(longest);
        QTest::keyClick(longest, Qt::Key_Home);
        longest->repaint();
        QCOMPARE(longest->cut_edges(), wider ? Qt::Edges(Qt::RightEdge) : Qt::Edges());
        expect_ink_inside(longest);
    }

    void inputsShowTheirWholeTextWhenNotEdited() {
        type_into("freq_txt", "1900 MHz");
        type_into("Ls_txt", "120.000000000000000000 pH");
        calc()->setFocus();
        QCOMPARE(box("freq_txt")->shown().text, QString("1900 MHz"));
        QVERIFY(box("Ls_txt")->is_shortened());
        QVERIFY(tooltip("Ls_txt").startsWith("120.000000000000000000 pH"));
        // A long number's tooltip keeps it whole on a line; its description is no markup.
        type_into("freq_txt", "8.388202160501809388202160501809");
        calc()->setFocus();
        QVERIFY(box("freq_txt")->is_shortened());
        QCOMPARE(tooltip("freq_txt"), QString("8.388202160501809388202160501809"));
        QCOMPARE(box("freq_txt")->accessibleDescription(), QString("8.388202160501809388202160501809"));
        type_into("freq_txt", "1900 MHz");
        for (const char* name : {"freq_txt", "Ls_txt"}) expect_ink_inside(box(name));
        press_calculate();
        expect_texts(default_results);
    }

    // Earlier results stay readable in light and dark palettes, marked by a
    // muted colour, italics and a note; an empty box carries no mark.
    void earlierResultsAreMarkedAndReadable_data() {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("base");
        QTest::newRow("light") << QColor(Qt::black) << QColor(Qt::white);
        QTest::newRow("dark") << QColor(0xef, 0xf0, 0xf1) << QColor(0x23, 0x26, 0x29);
        QTest::newRow("dark grey on grey") << QColor(0x30, 0x30, 0x30) << QColor(0xd0, 0xd0, 0xd0);
    }
    void earlierResultsAreMarkedAndReadable() {
        QFETCH(QColor, text);
        QFETCH(QColor, base);
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Text, text);
        palette.setColor(QPalette::Base, base);
        const QPalette original = QApplication::palette();
        QApplication::setPalette(palette);

        // A first run that fails leaves empty boxes, which need no note.
        type_into("Ls_txt", "0");
        press_calculate();
        dismiss_messages();
        QVERIFY(!is_stale("Fres_txt"));
        QCOMPARE(box("Fres_txt")->toolTip(), QString());

        type_into("Ls_txt", "0.12");
        press_calculate();
        type_into("Ls_txt", "0");
        press_calculate();
        dismiss_messages();
        TextBox* stale = box("Fres_txt");
        QVERIFY(stale->is_stale());
        QVERIFY(stale->font().italic());
        QVERIFY(!box("fo_txt")->font().italic());
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor shown = stale->palette().color(group, QPalette::Text);
            const QColor background = stale->palette().color(group, QPalette::Base);
            QVERIFY2(colour::contrast(shown, background) >= 4.5,
                     qPrintable(QString::number(colour::contrast(shown, background))));
            QVERIFY(shown != box("fo_txt")->palette().color(group, QPalette::Text));
        }
        QVERIFY(tooltip("Fres_txt").contains("earlier result"));
        QApplication::setPalette(original);
    }

    void screenReadersSeeAFrame() {
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
        QVERIFY(window);
        QCOMPARE(window->role(), QAccessible::Window);
        QCOMPARE(window->text(QAccessible::Name), QString("Velmarin"));
    }

    void accessibleNamesTellTheBoxesApart() {
        QSet<QString> names;
        for (QLineEdit* b : form->findChildren<QLineEdit*>()) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(b);
            QVERIFY(a);
            const QString name = a->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty(), qPrintable(b->objectName()));
            names.insert(name);
        }
        QCOMPARE(names.size(), 13);
        QVERIFY(names.contains("Harmonic 2 Fo (GHz)"));
        QVERIFY(names.contains("Effective value at 2 Fo (pF or nH)"));
        QVERIFY(names.contains("Type at 3 Fo (Cap or Ind)"));
        QVERIFY(names.contains("Resonant Freq (GHz)"));
    }

    // Where a window of the window's size opens (its own top-left corner),
    // with a frame of a 24-pixel title bar and 2-pixel borders.
    void placement_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QList<QRect>>("others");
        QTest::addColumn<QPoint>("at");
        const QRect desktop(0, 0, 1280, 800);
        const QPoint centred(376, 302);  // the 532 x 243 frame at 374, 278
        const QRect first(centred, window_size);
        QTest::newRow("centred, frame included") << desktop << QList<QRect>{} << centred;
        QTest::newRow("beside a panel") << QRect(0, 32, 800, 568) << QList<QRect>{} << QPoint(136, 218);
        QTest::newRow("too small: title bar and left edge on the screen")
            << QRect(0, 0, 320, 200) << QList<QRect>{} << QPoint(2, 24);
        QTest::newRow("too low only") << QRect(0, 0, 800, 200) << QList<QRect>{} << QPoint(136, 24);
        QTest::newRow("second screen") << QRect(1280, 0, 1024, 768) << QList<QRect>{} << QPoint(1528, 286);
        QTest::newRow("a second instance steps aside") << desktop << QList<QRect>{first} << centred + QPoint(24, 24);
        QTest::newRow("and a third") << desktop << QList<QRect>{first, first.translated(24, 24)}
                                     << centred + QPoint(48, 48);
        QTest::newRow("one elsewhere is no matter") << desktop << QList<QRect>{first.translated(200, 0)} << centred;
        QTest::newRow("no room to step: from the corner")
            << QRect(0, 0, 550, 260) << QList<QRect>{QRect(QPoint(11, 32), window_size)} << QPoint(26, 24);
    }
    // Where the view across frequency opens beside a window of the
    // window's size (frames included), at least 480 x 300.
    void placementBeside_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("at");
        QTest::newRow("room at the right")
            << QRect(100, 100, 530, 240) << QRect(0, 0, 1920, 1080) << QRect(630, 100, 640, 400);
        QTest::newRow("room at the left only")
            << QRect(1300, 100, 530, 240) << QRect(0, 0, 1920, 1080) << QRect(660, 100, 640, 400);
        QTest::newRow("narrower, to fit beside")
            << QRect(375, 280, 530, 240) << QRect(0, 0, 1440, 900) << QRect(905, 280, 535, 400);
        QTest::newRow("below, lower to fit")
            << QRect(100, 100, 1000, 240) << QRect(0, 0, 1100, 700) << QRect(100, 340, 640, 360);
        QTest::newRow("no room anywhere: least covered")
            << QRect(375, 280, 530, 240) << QRect(0, 0, 1280, 800) << QRect(375, 500, 640, 300);
    }
    void placementBeside() {
        QFETCH(QRect, window);
        QFETCH(QRect, available);
        QFETCH(QRect, at);
        QCOMPARE(place_beside(window, QSize(640, 400), QSize(480, 300), available), at);
    }

    // The view and the window, frames included, where the view opens: both
    // whole on the screen and 4 pixels apart; the window moved over only
    // where there is no room beside it, and only if it may move.
    void pairApart_data() {
        QTest::addColumn<QRect>("window");
        QTest::addColumn<bool>("mayMove");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("windowAt");
        QTest::addColumn<QRect>("viewAt");
        const QRect centred_1280(375, 280, 530, 240);
        QTest::newRow("room beside: the window stays") << QRect(695, 420, 530, 240) << true << QRect(0, 0, 1920, 1080)
                                                       << QRect(695, 420, 530, 240) << QRect(1229, 416, 640, 400);
        QTest::newRow("a laptop's screen: side by side, centred as a pair")
            << centred_1280 << true << QRect(0, 0, 1280, 800) << QRect(53, 280, 530, 240) << QRect(587, 280, 640, 400);
        QTest::newRow("room above, under a top panel: the window stays")
            << QRect(418, 500, 530, 240) << true << QRect(0, 32, 1366, 736) << QRect(418, 500, 530, 240)
            << QRect(414, 96, 640, 400);
        QTest::newRow("under a top panel, no room: side by side below it")
            << QRect(418, 300, 530, 240) << true << QRect(0, 32, 1366, 736) << QRect(96, 300, 530, 240)
            << QRect(630, 300, 640, 400);
        QTest::newRow("too narrow for two: one above the other")
            << QRect(135, 180, 530, 240) << true << QRect(0, 0, 800, 600) << QRect(135, 0, 530, 240)
            << QRect(135, 244, 640, 356);
        QTest::newRow("moved by the user: it stays, the view covers the least")
            << centred_1280 << false << QRect(0, 0, 1280, 800) << centred_1280 << QRect(371, 500, 640, 300);
    }
    void pairApart() {
        QFETCH(QRect, window);
        QFETCH(bool, mayMove);
        QFETCH(QRect, available);
        QFETCH(QRect, windowAt);
        QFETCH(QRect, viewAt);
        const Pair pair = arrange_pair(window, mayMove, QSize(640, 400), QSize(480, 300), available, 4);
        QCOMPARE(pair.window, windowAt);
        QCOMPARE(pair.view, viewAt);
        if (mayMove) {
            QVERIFY(available.contains(pair.window) && available.contains(pair.view));
            QVERIFY(!pair.window.adjusted(-4, -4, 4, 4).intersects(pair.view.adjusted(1, 1, -1, -1)));
        }
    }

    void placement() {
        QFETCH(QRect, available);
        QFETCH(QList<QRect>, others);
        QFETCH(QPoint, at);
        QCOMPARE(place_window(window_size, QMargins(2, 24, 2, 2), available, others), at);
    }

    // F2, or the entry in a box's context menu, opens the view beside the
    // window, apart from it, moving the window over to make room where it must
    // and back afterwards; Esc or F2 closes it.
    void viewAcrossFrequencyOpensBesideAndCloses() {
        const QPoint home = form->geometry().topLeft();
        QTest::keyClick(box("Ls_txt"), Qt::Key_F2);
        FrequencyView* view = form->frequency_view();
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(view->windowTitle(), QString("Velmarin: across frequency"));
        QVERIFY(!view->isModal());
        QVERIFY(view->minimumSize().width() >= 480 && view->minimumSize().height() >= 300);
        const QRect screen = view->screen()->availableGeometry();
        if (screen.width() >= 640 && screen.height() >= 400) QVERIFY(screen.contains(view->frameGeometry()));
        // Apart from the window wherever the two fit side by side or one
        // above the other, the window whole on the screen too.
        const QRect window = form->frameGeometry(), opened = view->frameGeometry();
        const QSize least = view->minimumSize() + (opened.size() - view->size());
        if (screen.width() >= window.width() + least.width() + 4 ||
            screen.height() >= window.height() + least.height() + 4) {
            QVERIFY2(!opened.intersects(window),
                     qPrintable(QString("the view at %1,%2 %3x%4 overlaps the window at %5,%6")
                                    .arg(opened.x())
                                    .arg(opened.y())
                                    .arg(opened.width())
                                    .arg(opened.height())
                                    .arg(window.x())
                                    .arg(window.y())));
            QVERIFY(screen.contains(window));
        }
        // Before any Calculate: the default inputs' run; the window's boxes stay empty.
        QCOMPARE(view->plot().markers.size(), std::size_t(4));
        QCOMPARE(QString::fromStdString(view->plot().markers[3].label), QString("Fres 8.388 GHz"));
        QCOMPARE(box("fo_txt")->text(), QString());
        // The window goes on working, and a Calculate redraws the view.
        type_into("freq_txt", "10");
        press_calculate();
        // Markers run in frequency: at 10 GHz the resonance comes first.
        QCOMPARE(QString::fromStdString(view->plot().markers[1].label), QString("35.57 pH"));
        // A failed run keeps the last completed one, and says so.
        type_into("Ls_txt", "0");
        press_calculate();
        dismiss_messages();
        QVERIFY(view->shows_earlier());
        QCOMPARE(QString::fromStdString(view->plot().markers[1].label), QString("35.57 pH"));
        view->activateWindow();
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(!view->isVisible());
        // The window is back where it stood, if it moved to make room.
        QTRY_COMPARE(form->geometry().topLeft(), home);
        // Again from a box's menu, and F2 in the view closes it.
        std::unique_ptr<QMenu> menu(box("eff_txt")->make_context_menu());
        for (QAction* a : menu->actions())
            if (a->text() == "Show across frequency (F2)") a->trigger();
        QTRY_VERIFY(view->isVisible());
        QTest::keyClick(view, Qt::Key_F2);
        QTRY_VERIFY(!view->isVisible());
    }

    // F2 before any Calculate, with inputs that do not calculate: the view
    // says that it has nothing to draw and why, and draws the first run
    // that completes.
    void viewBeforeAnyRunWithInputsThatDoNotCalculate() {
        type_into("Ls_txt", "0");
        QTest::keyClick(box("Ls_txt"), Qt::Key_F2);
        FrequencyView* view = form->frequency_view();
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible());
        QVERIFY(messages().isEmpty());
        QVERIFY(view->plot().samples.empty());
        QVERIFY(view->plot().markers.empty());
        const velmarin::Outcome out = velmarin::calculate_texts(example::freq, "0", example::cs);
        QCOMPARE(QString::fromStdString(view->plot().description),
                 "Nothing to draw yet: " + QString::fromStdString(out.failure->message));
        QCOMPARE(view->accessibleDescription(), QString::fromStdString(view->plot().description));
        QVERIFY(view->read_out_text().isEmpty());
        QTest::mouseMove(view, view->plot_area().center());
        QVERIFY(view->read_out_text().isEmpty());
        view->repaint();
        type_into("Ls_txt", "0.12");
        press_calculate();
        QCOMPARE(view->plot().markers.size(), std::size_t(4));
    }

    // Where plots go wrong unseen: the dip at the Fres line, each marker on
    // the curve, the two colours on their sides of Fres, and labels that
    // neither overlap nor leave the window, at any size.
    void viewDrawsWhereTheValuesAre() {
        press_calculate();
        QTest::keyClick(box("Ls_txt"), Qt::Key_F2);
        FrequencyView* view = form->frequency_view();
        QTRY_VERIFY(view->isVisible());
        for (const QSize size : {QSize(480, 300), QSize(640, 400), QSize(1400, 900)}) {
            view->resize(size);
            const QImage image = view->grab().toImage().scaled(view->size());
            const velmarin::Plot& plot = view->plot();
            const QRect area = view->plot_area();
            // Each marker's dot, in its kind's colour, where its value maps;
            // each label's text inside the rectangle the placement gives it.
            const std::vector<velmarin::PlacedLabel> placed = view->marker_labels();
            for (std::size_t i = 0; i < plot.markers.size(); ++i) {
                const velmarin::Marker& m = plot.markers[i];
                const QPoint at = view->marker_point(i).toPoint();
                QVERIFY2(area.contains(at), m.name.c_str());
                if (m.effective) {
                    QCOMPARE(at, view->point_of(m.frequency, std::fabs(m.reactance)).toPoint());
                    const QColor c = image.pixelColor(at);
                    QVERIFY2(m.effective->kind == velmarin::Kind::capacitive ? c.blue() > c.red() + 60
                                                                             : c.red() > c.blue() + 60,
                             m.name.c_str());
                }
                const velmarin::Rect& r = placed[i].rect;
                int inked = 0;
                for (int y = r.y; y < r.bottom(); ++y)
                    for (int x = r.x; x < r.right(); ++x) inked += image.pixelColor(x, y).lightness() < 100;
                QVERIFY2(inked > 20, m.label.c_str());
            }
            // The dip: the curve's lowest point lies at the Fres line.
            const velmarin::Marker& fres = plot.markers[3];
            QCOMPARE(fres.name, std::string("Fres"));
            double lowest = 1e300, at_lowest = 0;
            for (const velmarin::Sample& s : plot.samples)
                if (s.magnitude < lowest) lowest = s.magnitude, at_lowest = s.frequency;
            QVERIFY(std::fabs(view->point_of(at_lowest, 1).x() - view->point_of(fres.frequency, 1).x()) <= 1);
            // The colours, on the curve a little left and right of Fres.
            const auto colour_near = [&](double ghz) {
                const double x = net_reactance(plot.inputs, ghz);
                const QPoint p = view->point_of(ghz, std::fabs(x)).toPoint();
                for (int dy = -2; dy <= 2; ++dy) {
                    const QColor c = image.pixelColor(p.x(), p.y() + dy);
                    if (c.blue() > c.red() + 60) return velmarin::Kind::capacitive;
                    if (c.red() > c.blue() + 60) return velmarin::Kind::inductive;
                }
                return velmarin::Kind(-1);
            };
            QCOMPARE(colour_near(fres.frequency / 3), velmarin::Kind::capacitive);
            QCOMPARE(colour_near(fres.frequency * 3), velmarin::Kind::inductive);
            // Labels inside the window, none over another.
            const QList<FrequencyView::Label> labels = view->labels();
            QVERIFY(labels.size() >= 4);
            for (int i = 0; i < labels.size(); ++i) {
                QVERIFY2(view->rect().contains(labels[i].rect), qPrintable(labels[i].text));
                for (int j = i + 1; j < labels.size(); ++j)
                    QVERIFY2(!labels[i].rect.intersects(labels[j].rect),
                             qPrintable(labels[i].text + " " + labels[j].text));
            }
        }
        // The keyboard moves from marker to marker with the read-out.
        view->activateWindow();
        QTest::keyClick(view, Qt::Key_Right);
        QVERIFY(view->read_out_text().startsWith("Fo: 1.900 GHz, X = -26.49 \u03A9, 3.162 pF, capacitive"));
        for (int i = 0; i < 3; ++i) QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(view->read_out_text(), QString("Fres: 8.388 GHz, X = 0 \u03A9, resonance"));
        QTest::keyClick(view, Qt::Key_Right);
        QCOMPARE(view->chosen_marker(), 0);
        QTest::keyClick(view, Qt::Key_Left);
        QCOMPARE(view->chosen_marker(), 3);
        // The mouse shows a read-out where it is.
        const QPointF over = view->point_of(1.0, 1);
        QMouseEvent move(QEvent::MouseMove, over, view->mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QVERIFY2(view->read_out_text().contains(QRegularExpression("^(99\\d\\.\\d MHz|1\\.00\\d GHz), X = -\\d")),
                 qPrintable(view->read_out_text()));
        // Ctrl+C: the picture and the markers' table.
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data->hasImage());
        QCOMPARE(data->text(), QString::fromStdString(velmarin::markers_table(view->plot())));
        // A screen reader gets the title, what is plotted, and the markers.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
        QCOMPARE(a->text(QAccessible::Name), QString("Velmarin: across frequency"));
        QVERIFY(a->text(QAccessible::Description).startsWith("The magnitude of the net reactance"));
        QCOMPARE(a->childCount(), 4);
        QVERIFY(a->child(0)->text(QAccessible::Name).startsWith("Fo: 1.900 GHz, X = -26.49 \u03A9, 3.162 pF"));
        QCOMPARE(a->child(3)->role(), QAccessible::ListItem);
        image_for_readme(view);
    }

    // Inputs that complete but whose axes no double spans: the view draws
    // them, with finite coordinates, in a frame's time, and says nothing
    // that is not a number.
    void viewAtInputsPastAnAxisRange_data() {
        QTest::addColumn<QString>("freq");
        QTest::addColumn<QString>("ls");
        QTest::addColumn<QString>("cs");
        QTest::newRow("Fo 9e306") << "9e306"
                                  << "0.12"
                                  << "3.0";
        QTest::newRow("Fo 1e-300, Ls 1e-300, Cs 1") << "1e-300"
                                                    << "1e-300"
                                                    << "1";
        QTest::newRow("Fo 1e-302") << "1e-302"
                                   << "0.12"
                                   << "3.0";
    }
    void viewAtInputsPastAnAxisRange() {
        calculate_row();
        QVERIFY(messages().isEmpty());
        QTest::keyClick(box("Ls_txt"), Qt::Key_F2);
        FrequencyView* view = form->frequency_view();
        QTRY_VERIFY(view->isVisible());
        QVERIFY(view->plot().samples.size() > 600);
        const auto no_non_number = [](const QString& text) {
            static const QRegularExpression non_number("\\b(inf|nan)\\b");
            return !text.contains(non_number);
        };
        QElapsedTimer timer;
        for (const QSize size : {QSize(480, 300), QSize(640, 400)}) {
            view->resize(size);
            timer.start();
            view->repaint();
            qInfo("repainted at %dx%d in %lld ms", size.width(), size.height(), timer.elapsed());
            for (const velmarin::PlacedLabel& l : view->marker_labels()) QVERIFY(l.fits);
        }
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
        for (int i = 0; i < a->childCount(); ++i) {
            QVERIFY(view->geometry().adjusted(-10, -10, 10, 10).contains(a->child(i)->rect()));
            QVERIFY2(no_non_number(a->child(i)->text(QAccessible::Name)),
                     qPrintable(a->child(i)->text(QAccessible::Name)));
        }
        view->activateWindow();
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(view, Qt::Key_Right);
            QVERIFY2(no_non_number(view->read_out_text()), qPrintable(view->read_out_text()));
        }
        const QRect area = view->plot_area();
        for (const QPoint at : {area.topLeft(), area.center(), area.bottomRight()}) {
            QMouseEvent move(QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view, &move);
            view->repaint();
            QVERIFY2(no_non_number(view->read_out_text()), qPrintable(view->read_out_text()));
        }
        view->close();
    }

    // From the view, the series branch as a Touchstone two-port: copied
    // with Ctrl+Shift+C, and saved where the user says, with the reference
    // impedance given in the same dialog, exactly as copied.
    void viewGivesTheBranchAsTouchstone() {
        press_calculate();
        QTest::keyClick(box("Ls_txt"), Qt::Key_F2);
        FrequencyView* view = form->frequency_view();
        QTRY_VERIFY(view->isVisible());
        view->activateWindow();
        QApplication::clipboard()->clear();
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString copied = QApplication::clipboard()->text();
        QCOMPARE(copied, view->touchstone_text(50));
        QVERIFY(copied.contains("\n# GHz S RI R 50\n"));

        QTemporaryDir folder;
        const QString path = folder.filePath("branch.s2p");
        QContextMenuEvent menu_event(QContextMenuEvent::Keyboard, view->plot_area().center(),
                                     view->mapToGlobal(view->plot_area().center()));
        QApplication::sendEvent(view, &menu_event);
        auto* menu = view->findChild<QMenu*>();
        QVERIFY(menu);
        QAction* save = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QString("Save as Touchstone\u2026")) save = a;
        QVERIFY(save);
        save->trigger();
        menu->close();
        auto* dialog = view->findChild<QFileDialog*>("save_touchstone");
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        auto* impedance = dialog->findChild<QLineEdit*>("reference_impedance");
        QVERIFY(impedance);
        impedance->setText("75");
        dialog->selectFile(path);
        QMetaObject::invokeMethod(dialog, "accept");
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), view->touchstone_text(75).toUtf8());
        view->close();
    }

    // F3 opens the design window beside the main one: the default goal, a
    // resonance, solved from the main window's Ls; the E24 neighbours with
    // a button each that writes the value and calculates.
    void designWindowFindsAndUsesAPart() {
        QTest::keyClick(box("Ls_txt"), Qt::Key_F3);
        DesignWindow* design = form->design_window();
        QVERIFY(design);
        QTRY_VERIFY(design->isVisible());
        QCOMPARE(design->windowTitle(), QString("Velmarin: design"));
        QVERIFY(!design->geometry().intersects(form->geometry()) ||
                design->screen()->availableGeometry().width() < form->width() + design->width());
        auto* target = design->findChild<TextBox*>(QString(), Qt::FindChildrenRecursively);
        QVERIFY(target);
        QCOMPARE(target->accessibleName(), QString("Target resonance (GHz)"));
        target->setText("3800 MHz");
        QCOMPARE(QString::fromStdString(design->design_screen().answer), QString("Cs = 14.62 pF"));
        // Every control is named for a screen reader, in plain text.
        for (QWidget* w : design->findChildren<QWidget*>()) {
            if (w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(design) ||
                qobject_cast<QAbstractScrollArea*>(w->parentWidget()))
                continue;
            const QString name = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
            QVERIFY2(!name.isEmpty() && !name.contains('<'), w->metaObject()->className());
        }
        QTableView* table = design->table();
        QCOMPARE(table->model()->rowCount(), 4);
        const auto button = [&](int row) { return design->use_buttons()[std::size_t(row)]; };
        QCOMPARE(table->model()->index(2, 0).data().toString(), QString("15 pF"));
        QCOMPARE(button(1)->text(), QString("Use 13 pF"));
        QCOMPARE(button(2)->text(), QString("Use 15 pF"));
        QVERIFY(button(2)->accessibleDescription().startsWith("15 pF: Fres 3.751 GHz"));
        // "Use" is typing the value and pressing Calculate.
        QTest::mouseClick(button(2), Qt::LeftButton);
        QCOMPARE(box("Cs_txt")->text(), QString("15"));
        QCOMPARE(box("Fres_txt")->text(), QString("  3.75"));
        QVERIFY(messages().isEmpty());
        // Enter on a focused row uses it.
        table->setFocus();
        table->setCurrentIndex(table->model()->index(1, 1));
        QTest::keyClick(table, Qt::Key_Return);
        QCOMPARE(box("Cs_txt")->text(), QString("13"));
        // The window follows the main window's inputs.
        type_into("Ls_txt", "0.24");
        QCOMPARE(QString::fromStdString(design->design_screen().answer), QString("Cs = 7.309 pF"));
        // The copy: the candidates at full precision.
        design->activateWindow();
        QTRY_VERIFY(design->isActiveWindow());
        QApplication::clipboard()->clear();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString::fromStdString(design->design_screen().table.text));
        QVERIFY(QApplication::clipboard()->mimeData()->hasHtml());
        // Esc or F3 closes it; the context menu opens it again.
        QTest::keyClick(design, Qt::Key_Escape);
        QTRY_VERIFY(!design->isVisible());
        std::unique_ptr<QMenu> menu(box("eff_txt")->make_context_menu());
        for (QAction* a : menu->actions())
            if (a->text() == "Design from a target (F3)") a->trigger();
        QTRY_VERIFY(design->isVisible());
        QTest::keyClick(design, Qt::Key_F3);
        QTRY_VERIFY(!design->isVisible());
    }

    // Saved where VELMARIN_VIEW_PICTURE says, to look at.
    static void image_for_readme(QWidget* view) {
        if (qEnvironmentVariableIsSet("VELMARIN_VIEW_PICTURE"))
            view->grab().save(qEnvironmentVariable("VELMARIN_VIEW_PICTURE"));
    }

    void scalesWithTheDesktop() {
        // Run once at 1x and once at 2x (QT_SCALE_FACTOR): the layout is the same
        // in logical pixels, and what is drawn is scaled as a whole.
        const qreal scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR").toDouble() : 1.0;
        QCOMPARE(form->devicePixelRatio(), scale);
        press_calculate();
        const QPixmap shot = form->grab();
        QCOMPARE(shot.size(), window_size * scale);
        QCOMPARE(form->findChild<QLabel*>("Image1")->size(), QSize(116, 24));
    }
};

}  // namespace velmarin

QTEST_MAIN(velmarin::Form1Test)
#include "form1_test.moc"
