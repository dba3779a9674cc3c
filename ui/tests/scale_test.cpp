// SPDX-License-Identifier: GPL-3.0-or-later
// What depends on the screen's scale, run at 1x, 1.5x and 2x: the window's
// geometry and icon, the picture's drawing, texts fitted to their boxes,
// contrast measured in device pixels, and the view's drawing. What does
// not depend on it is tested once, in the room it belongs to.
#include <QAccessible>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTableView>

#include "designwindow.h"
#include "desktop_theme.h"
#include "frequencyview.h"
#include "picture.h"
#include "prepared_qimage.h"
#include "window_fixture.h"

namespace velmarin {

class ScaleTest : public QObject, WindowFixture {
    Q_OBJECT

private slots:
    void init() { open_window(); }
    void cleanup() { form.reset(); }

    // The window's size in logical pixels at every scale, and its icon the
    // sharpest for the screen's scale.
    void window() {
        QCOMPARE(form->size(), window_size);
        QCOMPARE(form->minimumSize(), window_size);
        QCOMPARE(form->maximumSize(), window_size);
        QVERIFY(!form->windowIcon().isNull());
        QCOMPARE(form->windowIcon().availableSizes(), (QList<QSize>{QSize(32, 32), QSize(64, 64)}));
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

    // Under GNOME's HighContrast and HighContrastInverse, as the program
    // takes them: every control's edge keeps 3:1 against the window (the
    // Calculate and "Use" buttons, the combo boxes, the design table's grid
    // and headers), their texts 4.5:1, and a placeholder 4.5:1 but muted.
    void controlsReadableInHighContrast_data() {
        QTest::addColumn<bool>("inverse");
        QTest::newRow("HighContrast") << false;
        QTest::newRow("HighContrastInverse") << true;
    }

    void controlsReadableInHighContrast() {
#ifdef Q_OS_WIN
        QSKIP("Windows gives Qt its high-contrast colours itself; these are the X11 desktops' themes");
#endif
        QFETCH(bool, inverse);
        // As a desktop's change is taken. Qt tells the widgets of a new
        // application palette itself only in the application's event loop,
        // which a test does not run.
        const auto take = [](desktop_theme::Contrast contrast) {
            desktop_theme::take_contrast(contrast);
            for (QWidget* w : QApplication::allWidgets()) {
                QEvent changed(QEvent::ApplicationPaletteChange);
                QApplication::sendEvent(w, &changed);
            }
        };
        take(inverse ? desktop_theme::Contrast::high_inverse : desktop_theme::Contrast::high);
        struct Usual {
            decltype(take)& again;
            ~Usual() { again(desktop_theme::Contrast::usual); }
        } usual{take};
        const QColor window = form->palette().color(QPalette::Window);
        // Each side at its middle, the strongest of its three outermost device pixels.
        const auto edges = [&](QWidget* w, const QString& what) {
            const QImage image = w->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            const int width = image.width(), height = image.height();
            const struct {
                QPoint at, inward;
            } sides[] = {{{0, height / 2}, {1, 0}},
                         {{width - 1, height / 2}, {-1, 0}},
                         {{width / 2, 0}, {0, 1}},
                         {{width / 2, height - 1}, {0, -1}}};
            for (const auto& side : sides) {
                double strongest = 1;
                for (int i = 0; i < 3; ++i)
                    strongest =
                        std::max(strongest, colour::contrast(image.pixelColor(side.at + i * side.inward), window));
                QVERIFY2(strongest >= 3.0, qPrintable(QString("%1's edge at %2,%3: %4:1 against %5")
                                                          .arg(what)
                                                          .arg(side.at.x())
                                                          .arg(side.at.y())
                                                          .arg(strongest)
                                                          .arg(window.name())));
            }
        };
        const auto said = [](QWidget* w, const QRect& where, const QColor& ground) {
            return strongest_contrast(w->grab(where).toImage().convertToFormat(QImage::Format_ARGB32), ground);
        };
        const auto text = [&](QWidget* w, const QRect& where, const QColor& ground, const QString& what) {
            const double ratio = said(w, where, ground);
            QVERIFY2(ratio >= 4.5, qPrintable(QString("%1: %2:1 against %3").arg(what).arg(ratio).arg(ground.name())));
        };
        edges(calc(), "Calculate");
        text(calc(), calc()->rect().adjusted(4, 4, -4, -4), calc()->palette().color(QPalette::Button),
             "Calculate's text");
        QTest::keyClick(box("Ls_txt"), Qt::Key_F3);
        DesignWindow* design = form->design_window();
        QVERIFY(design);
        QTRY_VERIFY(design->isVisible());
        const QList<QComboBox*> choices = design->findChildren<QComboBox*>();
        QVERIFY(!choices.isEmpty());
        for (QComboBox* c : choices)
            if (c->isVisible()) {
                edges(c, c->accessibleName());
                text(c, c->rect().adjusted(4, 4, -20, -4), c->palette().color(QPalette::Button), c->accessibleName());
            }
        QVERIFY(!design->use_buttons().empty());
        for (QPushButton* use : design->use_buttons()) {
            edges(use, use->text());
            text(use, use->rect().adjusted(4, 4, -4, -4), use->palette().color(QPalette::Button), use->text());
        }
        // The grid: the line under the first row, in its first column.
        QTableView* table = design->table();
        const QImage cells = table->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const qreal ratio = cells.devicePixelRatio();
        const QColor base = table->palette().color(QPalette::Base);
        const int x = qRound(table->columnWidth(0) / 2 * ratio);
        const int below = qRound((table->rowViewportPosition(0) + table->rowHeight(0)) * ratio);
        double grid = 1;
        for (int y = below - 3; y <= below + 1; ++y)
            if (y >= 0 && y < cells.height()) grid = std::max(grid, colour::contrast(cells.pixelColor(x, y), base));
        QVERIFY2(grid >= 3.0, qPrintable(QString("the grid: %1:1 against %2").arg(grid).arg(base.name())));
        // The header: a section's edge, and its text.
        QHeaderView* header = table->horizontalHeader();
        const QColor face = header->palette().color(QPalette::Button);
        const QImage heading = header->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const int edge = qRound(header->sectionSize(0) * heading.devicePixelRatio());
        double section = 1;
        for (int dx = -3; dx <= 1; ++dx)
            if (edge + dx >= 0 && edge + dx < heading.width())
                section =
                    std::max(section, colour::contrast(heading.pixelColor(edge + dx, heading.height() / 2), face));
        QVERIFY2(section >= 3.0, qPrintable(QString("a header's edge: %1:1 against %2").arg(section).arg(face.name())));
        text(header->viewport(), QRect(2, 2, header->sectionSize(0) - 4, header->height() - 4), face, "a header");
        // A placeholder: readable, and muted beside the ink.
        const QList<TextBox*> boxes = design->findChildren<TextBox*>();
        const auto empty = std::find_if(boxes.begin(), boxes.end(), [](TextBox* t) {
            return t->isVisible() && t->text().isEmpty() && !t->placeholderText().isEmpty();
        });
        QVERIFY(empty != boxes.end());
        const QColor paper = (*empty)->palette().color(QPalette::Base);
        const double placeholder = said(*empty, (*empty)->text_area(), paper);
        QVERIFY2(placeholder >= 4.5, qPrintable(QString("a placeholder: %1:1").arg(placeholder)));
        QVERIFY2(placeholder < 0.6 * colour::contrast((*empty)->palette().color(QPalette::Text), paper),
                 qPrintable(QString("a placeholder at %1:1 looks like a typed text").arg(placeholder)));
    }

    // Results of every length, up to the longest the calculation writes: each
    // box shows the whole text, drawn smaller if need be, or its start and an
    // ellipsis; never a part of it as if it were the whole. (The texts from
    // Python's doubles and decimal rounding on the same operations.)
    void longResultsAreShownWholeOrMarked_data() {
        QTest::addColumn<QString>("freq");
        QTest::addColumn<QString>("ls");
        QTest::addColumn<QString>("cs");
        QTest::addColumn<QStringList>("results");  // in writing order, as far as the run reaches
        const auto row = [](const char* name, const char* freq, const char* ls, const char* cs,
                            const QStringList& results) {
            QTest::newRow(name) << QString(freq) << QString(ls) << QString(cs) << results;
        };
        // Past 2^53 a box shows the double's own integer digits: these of the
        // effective values at Fo, 2 Fo and 3 Fo for Ls 1e305 and Cs 1e-300,
        // and of 5e307, 2 x 5e307 and 3 x 5e307, as doubles.
        const char* const digits[] = {
            "999929832972922950493564601487615496954553902823244408414271937829323205740528285604798112258657"
            "132533851684850638535028104933927360828752704830686819385898541891639336783645928302127852986922"
            "398923500963426102232764187841175676185036657042543286493370423974011005948993413312125386166842"
            "97793541035261952",
            "999982458243230594610415415524259710207836138462727364830607276356495874982060041984960814708441"
            "339610076471246769204447380860698451227643352193932738922216979647554833812544249376801385699499"
            "830113305531461411960943088359421767758869368426907668401279922457712788289451535625552018060548"
            "07641004380782592",
            "999992203663658094926060566864364022124675465991626311779551499854243103429708188488599238763123"
            "047767548801619553182455919482019757375612806696040848517109072358293909836584448175369849095649"
            "100609506956045923956228852561174255251122207097113849351944644058633298709692116548997028437752"
            "89389039971467264",
            "500000000000000005489531814720227708702461548386559231684053414515787927024557457685816644892473"
            "444495306248348605862578057951418715700441641535045990730230156358322514665135928487448497942795"
            "216691922330825005892134488131064725888140455978933537290613919850858922075526459014466039366364"
            "87442857715111559168",
            "100000000000000001097906362944045541740492309677311846336810682903157585404911491537163328978494"
            "688899061249669721172515611590283743140088328307009198146046031271664502933027185697489699588559"
            "043338384466165001178426897626212945177628091195786707458122783970171784415105291802893207873272"
            "974885715430223118336",
            "150000000000000001646859544416068312610738464515967769505216024354736378107367237305744993467742"
            "033348591874504581758773417385425614710132492460513797219069046907496754399540778546234549382838"
            "565007576699247501767640346439319417766442136793680061187184175955257676622657937704339811809909"
            "462328573145334677504",
        };
        const auto big = [&](int i, const char* unit = "") { return QString("  ") + digits[i] + ".00" + unit; };
        row("four integer digits, nH", "1.9", "1200", "3.0",
            {"  1.90", "  3.80", "  5.70", "  0.08", "  1197.66 nH", " Ind", "  1199.42 nH", " Ind", "  1199.74 nH",
             " Ind"});
        row("four integer digits, pF", "8.376", "0.12", "3.0",
            {"  8.38", "  16.75", "  25.13", "  8.39", "  1031.90 pF", " Cap", "  0.09 nH", " Ind", "  0.11 nH",
             " Ind"});
        row("five integer digits", "2.796", "0.12", "3.0",
            {"  2.80", "  5.59", "  8.39", "  8.39", "  3.37 pF", " Cap", "  5.40 pF", " Cap", "  62239.93 pF",
             " Cap"});
        row("1e15 nH", "1.9", "1e15", "3.0",
            {"  1.90", "  3.80", "  5.70", "  0.00", "  999999999999997.60 nH", " Ind", "  999999999999999.50 nH",
             " Ind", "  999999999999999.80 nH", " Ind"});
        row("1e15 pF", "1.9", "0.12", "1e15",
            {"  1.90", "  3.80", "  5.70", "  0.00", "  0.12 nH", " Ind", "  0.12 nH", " Ind", "  0.12 nH", " Ind"});
        row("longest effective values", "1.9", "1e305", "1e-300",
            {"  1.90", "  3.80", "  5.70", "  0.02", big(0, " nH"), " Ind", big(1, " nH"), " Ind", big(2, " nH"),
             " Ind"});
        // The run stops at the inductive reactance, 2 PI Fo being past a double's range.
        row("longest harmonics", "5e307", "1e-150", "1e-150", {big(3), big(4), big(5)});
    }

    void longResultsAreShownWholeOrMarked() {
        calculate_row();
        dismiss_messages();
        // The boxes hold the calculation's texts exactly.
        QFETCH(QStringList, results);
        Texts expected;
        for (qsizetype i = 0; i < results.size(); ++i) expected.append({result_box_names[i], results[i]});
        QVERIFY(!expected.isEmpty());
        expect_texts(expected);
        calc()->setFocus();
        for (const auto& written : expected) {
            TextBox* b = box(written.first);
            const TextBox::Drawn shown = b->drawn();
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
        QCOMPARE(box("freq_txt")->drawn().text, QString("1900 MHz"));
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
                for (int y = r.y; y <= r.bottom(); ++y)
                    for (int x = r.x; x <= r.right(); ++x) inked += image.pixelColor(x, y).lightness() < 100;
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

QTEST_MAIN(velmarin::ScaleTest)
#include "scale_test.moc"
