// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows compute without drawing anything, as tables: where a window
// opens, where the view goes beside it, and what is read from the desktop's
// settings.
#include <utility>

#include "desktop_theme.h"
#include "placement.h"
#include "window_fixture.h"

namespace velmarin {

class TablesTest : public QObject {
    Q_OBJECT

private slots:
    // The theme name in the XSETTINGS a desktop publishes, in either byte
    // order, past settings of every type; and nothing from a cut property.
    void xsettingsThemeName() {
        // Builds one setting record: type, a filler byte, name length in two bytes, padded name, a
        // four-byte serial, then the value. The lengths hold the unpadded size, so a reader has to
        // round up by itself to find the next field.
        const auto setting = [](bool msb, char type, QByteArray name, QByteArray value) {
            // The loop takes the lowest byte first and mirrors the index for msb: 13 in two bytes
            // becomes 0D 00, or 00 0D with msb set.
            const auto card = [msb](quint32 v, int bytes) {
                QByteArray b(bytes, '\0');
                for (int i = 0; i < bytes; ++i) b[msb ? bytes - 1 - i : i] = char(v >> (8 * i));
                return b;
            };
            // The outer remainder keeps a length that is already a multiple of 4 from gaining four
            // bytes: 19 gets 1, 13 gets 3, 12 gets none.
            const auto pad = [](QByteArray b) { return b + QByteArray((4 - b.size() % 4) % 4, '\0'); };
            QByteArray s =
                QByteArray(1, type) + QByteArray(1, '\0') + card(quint32(name.size()), 2) + pad(name) + card(7, 4);
            // Only strings carry a length of their own. The other types have a fixed size, 4 bytes
            // for type 0 and 8 for type 2, which the reader must know to step over them.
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
            // The header is the byte order flag, three filler bytes, a serial and the number of
            // settings. That count must match the records appended here. The theme name comes
            // last, so reaching it means passing an integer, a colour and another string.
            const QByteArray settings = QByteArray(1, char(msb)) + QByteArray(3, '\0') + card32(1) + card32(4) +
                                        setting(msb, 0, "Net/DoubleClickTime", QByteArray(4, '\1')) +
                                        setting(msb, 2, "Gtk/Colour", QByteArray(8, '\2')) +
                                        setting(msb, 1, "Gtk/FontName", "Cantarell 11") +
                                        setting(msb, 1, "Net/ThemeName", "HighContrast");
            // With value_or a missing result fails the comparison and shows "none", rather than
            // reading an empty optional.
            QCOMPARE(desktop_theme::xsettings_string(settings, "Net/ThemeName").value_or("none"),
                     QByteArray("HighContrast"));
            QCOMPARE(desktop_theme::xsettings_string(settings, "Gtk/FontName").value_or("none"),
                     QByteArray("Cantarell 11"));
            // A well-formed property without the name gives no value, even though a similar name
            // is present.
            QVERIFY(!desktop_theme::xsettings_string(settings, "Net/IconThemeName"));
            // The last value is 12 bytes long and has no padding, so each shorter prefix, the
            // empty one included, lacks part of the theme name's value.
            for (qsizetype cut = 0; cut < settings.size(); ++cut)
                QVERIFY(!desktop_theme::xsettings_string(settings.left(cut), "Net/ThemeName"));
        }
        // Both high-contrast palettes keep 7:1 for every text.
        for (const bool inverse : {false, true}) {
            const QPalette p = desktop_theme::high_contrast_palette(inverse);
            // Each text role is measured against the background role it is drawn on.
            for (const auto& [text, ground] :
                 {std::pair{QPalette::WindowText, QPalette::Window}, std::pair{QPalette::Text, QPalette::Base},
                  std::pair{QPalette::ButtonText, QPalette::Button},
                  std::pair{QPalette::HighlightedText, QPalette::Highlight}})
                QVERIFY(colour::contrast(p.color(text), p.color(ground)) >= 7);
        }
    }

    // Where a window of the window's size opens (its own top-left corner),
    // with a frame of a 24-pixel title bar and 2-pixel borders.
    void placement_data() {
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QList<QRect>>("others");
        QTest::addColumn<QPoint>("at");
        const QRect desktop(0, 0, 1280, 800);
        // (1280 - 532) / 2 = 374 and (800 - 243) / 2 = 278, rounded down; the left border of 2 and
        // the title bar of 24 then lead to the window's own corner.
        const QPoint centred(376, 302);  // the 532 x 243 frame at 374, 278
        const QRect first(centred, window_size);
        QTest::newRow("centred, frame included") << desktop << QList<QRect>{} << centred;
        QTest::newRow("beside a panel") << QRect(0, 32, 800, 568) << QList<QRect>{} << QPoint(136, 218);
        QTest::newRow("too small: title bar and left edge on the screen")
            << QRect(0, 0, 320, 200) << QList<QRect>{} << QPoint(2, 24);
        // Each axis is handled separately: 800 is wide enough to centre, giving 134 + 2, while 243
        // does not fit in 200, so the frame starts at the top.
        QTest::newRow("too low only") << QRect(0, 0, 800, 200) << QList<QRect>{} << QPoint(136, 24);
        QTest::newRow("second screen") << QRect(1280, 0, 1024, 768) << QList<QRect>{} << QPoint(1528, 286);
        QTest::newRow("a second instance steps aside") << desktop << QList<QRect>{first} << centred + QPoint(24, 24);
        QTest::newRow("and a third") << desktop << QList<QRect>{first, first.translated(24, 24)}
                                     << centred + QPoint(48, 48);
        // The other window still overlaps the centred place, but only one at nearly the same
        // corner makes a new window step aside.
        QTest::newRow("one elsewhere is no matter") << desktop << QList<QRect>{first.translated(200, 0)} << centred;
        // The centred place (11, 32) is taken, and a step of 24 would put the frame's right edge
        // at 33 + 532 = 565, past 550.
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
        // The right side has 1440 - 905 = 535 pixels, less than the preferred 640 but above the
        // minimum of 480, so the width shrinks and the height stays.
        QTest::newRow("narrower, to fit beside")
            << QRect(375, 280, 530, 240) << QRect(0, 0, 1440, 900) << QRect(905, 280, 535, 400);
        QTest::newRow("below, lower to fit")
            << QRect(100, 100, 1000, 240) << QRect(0, 0, 1100, 700) << QRect(100, 340, 640, 360);
        // Left and right offer 375 pixels each, above and below 280 each, all under the minimum.
        // At its least height of 300 the view sits on the bottom edge and covers just 20 pixels of
        // the window, which ends at 520.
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
        // The view starts at 695 + 530 + 4 = 1229. Its top is 416, not 420, because it lines up
        // with the window's rectangle grown by the gap on every side.
        QTest::newRow("room beside: the window stays") << QRect(695, 420, 530, 240) << true << QRect(0, 0, 1920, 1080)
                                                       << QRect(695, 420, 530, 240) << QRect(1229, 416, 640, 400);
        // The pair is 530 + 4 + 640 = 1174 wide, leaving (1280 - 1174) / 2 = 53 at either side;
        // the window keeps its height on the screen.
        QTest::newRow("a laptop's screen: side by side, centred as a pair")
            << centred_1280 << true << QRect(0, 0, 1280, 800) << QRect(53, 280, 530, 240) << QRect(587, 280, 640, 400);
        QTest::newRow("room above, under a top panel: the window stays")
            << QRect(418, 500, 530, 240) << true << QRect(0, 32, 1366, 736) << QRect(418, 500, 530, 240)
            << QRect(414, 96, 640, 400);
        QTest::newRow("under a top panel, no room: side by side below it")
            << QRect(418, 300, 530, 240) << true << QRect(0, 32, 1366, 736) << QRect(96, 300, 530, 240)
            << QRect(630, 300, 640, 400);
        // Even at the least width the pair needs 1014 pixels of 800. Stacked, it needs at least
        // 240 + 4 + 300 = 544 of 600, so the window goes to the top and the view takes the
        // remaining 356.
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
        // A window that may not move can end up partly covered, as in the last row, so the gap is
        // required only of the others.
        if (mayMove) {
            QVERIFY(available.contains(pair.window) && available.contains(pair.view));
            QVERIFY(!pair.window.adjusted(-4, -4, 4, 4).intersects(pair.view.adjusted(1, 1, -1, -1)));
        }
    }

    // A frame kept on the screen moves as little as it takes; a message of
    // 300 x 120 (frame 2, 24, 2, 2) centred on the window's 532 x 243 frame,
    // and kept on the screen where the window stands at its edge.
    void keptOnScreenAndCentred() {
        const QRect desktop(0, 0, 1280, 800);
        QCOMPARE(kept_on_screen(QRect(1200, 700, 200, 150), desktop), QRect(1080, 650, 200, 150));
        QCOMPARE(kept_on_screen(QRect(-30, 40, 200, 150), desktop), QRect(0, 40, 200, 150));
        QCOMPARE(kept_on_screen(QRect(100, 100, 200, 150), desktop), QRect(100, 100, 200, 150));
        // Larger than the screen: its top-left corner there.
        QCOMPARE(kept_on_screen(QRect(-50, -20, 1400, 900), desktop), QRect(0, 0, 1400, 900));
        const QMargins frame(2, 24, 2, 2);
        QCOMPARE(centred_on(QRect(374, 278, 532, 243), QSize(300, 120), frame, desktop), QPoint(490, 351));
        QCOMPARE(centred_on(QRect(1000, 700, 532, 243), QSize(300, 120), frame, desktop), QPoint(978, 678));
    }

    void placement() {
        QFETCH(QRect, available);
        QFETCH(QList<QRect>, others);
        QFETCH(QPoint, at);
        // The margins are left, top, right and bottom. The result is the corner inside the frame,
        // whereas the rectangles of the other two tables include the frame.
        QCOMPARE(place_window(window_size, QMargins(2, 24, 2, 2), available, others), at);
    }
};

}  // namespace velmarin

// Supplies main, with the application object, and runs the private slots. The moc output is
// included after it because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(velmarin::TablesTest)
#include "tables_test.moc"
