// SPDX-License-Identifier: GPL-3.0-or-later
// The boxes' own behaviour in the window: earlier results marked and
// readable, texts of any length pasted or typed, and the refusal of those
// past the longest a box takes.
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <ctime>

#include "designwindow.h"
#include "frequencyview.h"
#include "window_fixture.h"

namespace velmarin {

namespace {

// Hebrew and Arabic words alone: every character laid out right to left.
QString right_to_left(qsizetype length) {
    const QString words = QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 ");
    return words.repeated(length / words.size() + 1).left(length);
}

}  // namespace

class TextBoxTest : public QObject, WindowFixture {
    Q_OBJECT

private slots:
    void init() { open_window(); }
    void cleanup() { form.reset(); }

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

    void pastesOfAnyLengthAreReadWhole() {
        // Longer than a line edit keeps by default; the number ends in "e-3".
        const QString long_number = "1.9" + QString(32764, '0') + "e-3";
        paste_into("freq_txt", long_number);
        QCOMPARE(box("freq_txt")->text(), long_number);
        press_calculate();
        QVERIFY(messages().isEmpty());
        expect_texts({{"fo_txt", "  0.00"},
                      {"fo2_txt", "  0.00"},
                      {"fo3_txt", "  0.01"},
                      {"Fres_txt", "  8.39"},
                      {"eff_txt", "  3.00 pF"},
                      {"LC_txt", " Cap"},
                      {"eff2_txt", "  3.00 pF"},
                      {"LC2_txt", " Cap"},
                      {"eff3_txt", "  3.00 pF"},
                      {"LC3_txt", " Cap"}});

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
        QCOMPARE(messages()[0]->text(), QString("Cs (pF): a text of 100001 characters is longer than the 100000 "
                                                "characters a box takes, so the box was left as it was. Paste a "
                                                "shorter text."));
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

    // A paste far past the limit is refused before it goes in, by any way it
    // comes (Ctrl+V, the context menu): the window does not stall on it,
    // and the memory it would take is never taken.
    void hugePasteIsRefusedBeforeItGoesIn() {
        const QString huge(50'000'000, '7');  // 100 MB of UTF-16
        QApplication::clipboard()->setText(huge);
        const QString before = box("Cs_txt")->text();
#if VELMARIN_READS_RESIDENT_MEMORY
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
#if VELMARIN_READS_RESIDENT_MEMORY
        QApplication::clipboard()->clear();
        const long grown = resident_kib() - start;
        QVERIFY2(grown < 8 * 1024, qPrintable(QString("resident memory grew by %1 KiB").arg(grown)));
#endif
    }

    // Every box of every window, the design window's and the save dialog's
    // included, refuses a 100 MB paste and a 100 MB drop with the same
    // message, keeps what it had, and the process's peak memory stays within
    // 20 MB of what it was; the longest the event loop stood still is
    // reported. (Offscreen there is no selection for a middle click to
    // paste: the X session's test pastes that.)
    void everyBoxOfEveryWindowRefusesAHugePasteOrDrop() {
        press_calculate();
        QTest::keyClick(box("Ls_txt"), Qt::Key_F3);
        QTRY_VERIFY(form->design_window() && form->design_window()->isVisible());
        QTest::keyClick(box("Ls_txt"), Qt::Key_F2);
        FrequencyView* view = form->frequency_view();
        QTRY_VERIFY(view && view->isVisible());
        QContextMenuEvent menu_event(QContextMenuEvent::Keyboard, view->plot_area().center(),
                                     view->mapToGlobal(view->plot_area().center()));
        QApplication::sendEvent(view, &menu_event);
        auto* menu = view->findChild<QMenu*>();
        QVERIFY(menu);
        for (QAction* a : menu->actions())
            if (a->text() == QString("Save as Touchstone\u2026")) a->trigger();
        menu->close();
        auto* dialog = view->findChild<QFileDialog*>("save_touchstone");
        QVERIFY(dialog);
        // The windows are the main window's children, each box found once.
        QList<QLineEdit*> boxes;
        for (TextBox* b : form->findChildren<TextBox*>()) boxes << b;
        boxes << dialog->findChild<QLineEdit*>("fileNameEdit");
        QCOMPARE(boxes.size(), 13 + 4 + 2);
        QVERIFY(!boxes.contains(nullptr));

        const QString huge(50'000'000, '7');  // 100 MB of UTF-16
        QApplication::clipboard()->setText(huge);
        const auto messages_shown = [] {
            QList<QMessageBox*> shown;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible()) shown << m;
            return shown;
        };
#if VELMARIN_READS_RESIDENT_MEMORY
        // The peak from here on.
        if (QFile clear("/proc/self/clear_refs"); clear.open(QIODevice::WriteOnly)) clear.write("5");
        const long start = resident_kib();
#endif
        // How long the event loop stands still, as a timer that should fire
        // every millisecond sees it.
        QElapsedTimer since;
        qint64 longest_stall = 0;
        QTimer ticks;
        connect(&ticks, &QTimer::timeout, this, [&] { longest_stall = std::max(longest_stall, since.restart()); });
        since.start();
        ticks.start(1);
        for (QLineEdit* b : boxes) {
            const QString before = b->text();
            const QString name = b->accessibleName().isEmpty() ? QString("File name") : b->accessibleName();
            b->setFocus();
            QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
            QTRY_COMPARE(messages_shown().size(), 1);
            QVERIFY2(messages_shown()[0]->text().startsWith(name + ": a text of 50000"), qPrintable(name));
            for (QMessageBox* m : messages_shown()) m->close();
            auto* data = new QMimeData;
            data->setText(huge);
            // A drop goes where the drag entered.
            QDragEnterEvent enter(b->rect().center(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(b, &enter);
            QDropEvent drop(QPointF(b->rect().center()), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(b, &drop);
            delete data;
            QTRY_VERIFY2(messages_shown().size() == 1, qPrintable(name + " takes a drop"));
            QCOMPARE(messages_shown()[0]->windowTitle(), QString("Velmarin: text not taken"));
            for (QMessageBox* m : messages_shown()) m->close();
            QCOMPARE(b->text(), before);
        }
        ticks.stop();
        qInfo("a 100 MB paste and drop into each of %lld boxes: the event loop stood still %lld ms at the longest",
              qlonglong(boxes.size()), longest_stall);
#if VELMARIN_READS_RESIDENT_MEMORY
        QFile status("/proc/self/status");
        QVERIFY(status.open(QIODevice::ReadOnly));
        long peak = -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) peak = line.mid(6).trimmed().split(' ').value(0).toLong();
        qInfo("peak resident memory %ld KiB above where it stood", peak - start);
        QVERIFY2(peak - start < 20 * 1024, qPrintable(QString("the peak grew by %1 KiB").arg(peak - start)));
#endif
        dialog->close();
    }

    // A box holding a long text while it is edited shows on the screen what
    // it draws without its picture of the text: once the text is in, after
    // the keys (with `pasted` on the clipboard), in a picture of the box
    // taken then (as a window uncovered is drawn, without a repaint asked
    // for), and after a repaint that changes nothing, as the caret's blink
    // asks for. Each way starts from an empty box, so that the text is
    // scrolled alike, and the caret does not blink, so that both show it.
    void aLongTextShowsAsTheBoxDrawsIt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("pasted");
        const QKeyCombination shift_left = Qt::ShiftModifier | Qt::Key_Left,
                              shift_right = Qt::ShiftModifier | Qt::Key_Right;
        QTest::newRow("left to right") << QString(20'000, '7') << QKeySequence() << QString();
        QTest::newRow("right to left") << right_to_left(20'000) << QKeySequence() << QString();
        QTest::newRow("a selection, left to right")
            << QString(20'000, '4') << QKeySequence(shift_left, shift_left, shift_left, shift_left) << QString();
        QTest::newRow("a selection, right to left")
            << right_to_left(20'000) << QKeySequence(shift_right, shift_right, shift_right, shift_right) << QString();
        QTest::newRow("a key typed") << right_to_left(20'000) << QKeySequence(Qt::Key_Backspace, Qt::Key_8)
                                     << QString();
        QTest::newRow("the caret moved, cut on both sides")
            << QString(20'000, '1') << QKeySequence(Qt::Key_Home, Qt::Key_Right, Qt::Key_Right) << QString();
        QTest::newRow("the longest text, the caret at its start")
            << right_to_left(TextBox::longest_text) << QKeySequence(Qt::Key_Home) << QString();
        // The line edit takes two repaints to scroll this paste into view.
        QTest::newRow("right to left pasted over a longer left to right")
            << QString(30'000, '2') << QKeySequence(Qt::ControlModifier | Qt::Key_A, Qt::ControlModifier | Qt::Key_V)
            << right_to_left(20'000);
    }
    void aLongTextShowsAsTheBoxDrawsIt() {
        QFETCH(QString, text);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, pasted);
        const int flash_time = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        TextBox* b = box("Ls_txt");
        b->setFocus();
        QVERIFY(b->hasFocus());
        const auto on_screen = [&] {
            QApplication::processEvents();
            const QPoint at = b->mapTo(form.get(), QPoint(0, 0));
            return b->screen()->grabWindow(form->winId(), at.x(), at.y(), b->width(), b->height()).toImage();
        };
        const QStringList steps = {"once the text is in", "after the keys", "in a picture taken then",
                                   "after a repaint"};
        QList<QImage> with_picture, without;
        for (QList<QImage>* shots : {&with_picture, &without}) {
            b->set_keeps_picture(shots == &with_picture);
            b->clear();
            on_screen();
            b->setText(text);
            *shots << on_screen();
            QApplication::clipboard()->setText(pasted);
            QTest::keySequence(b, keys);
            *shots << on_screen();
            *shots << b->grab().toImage();
            b->update();
            *shots << on_screen();
        }
        QApplication::setCursorFlashTime(flash_time);
        b->set_keeps_picture(true);
        if (!pasted.isEmpty()) QCOMPARE(b->text(), pasted);
        // Qt on Windows draws joined right-to-left glyphs into a picture a few
        // antialiased pixels apart from the same glyphs on the screen (up to 6
        // in these rows under Wine, and the box's grab() without its picture
        // differs from its screen as much): there up to 8 may differ.
        const int allowed = QGuiApplication::platformName() == QLatin1String("windows") ? 8 : 0;
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QImage shown = with_picture[i].convertToFormat(QImage::Format_RGB32),
                         drawn = without[i].convertToFormat(QImage::Format_RGB32);
            QCOMPARE(shown.size(), drawn.size());
            int differing = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) differing += shown.pixel(x, y) != drawn.pixel(x, y);
            if (differing <= allowed) continue;
            QImage both(b->width() * 2 + 1, b->height(), QImage::Format_RGB32);
            both.fill(Qt::red);
            QPainter(&both).drawImage(0, 0, with_picture[i]);
            QPainter(&both).drawImage(b->width() + 1, 0, without[i]);
            const QString saved = QDir::temp().filePath(QString("velmarin-long-text-%1.png").arg(i));
            both.save(saved);
            QFAIL(qPrintable(QString("%1, %2 pixels of the box differ from its own drawing (both in %3)")
                                 .arg(steps[i])
                                 .arg(differing)
                                 .arg(saved)));
        }
    }

    // A box holding 100,000 right-to-left characters, with the caret
    // blinking in it and nothing else happening: the processor time the
    // program takes over two seconds is reported (the benchmark
    // BM_KeyPressRightToLeft gives what each key costs). The two seconds
    // start after the caret's first blink, at which the line edit scrolls
    // the text it was given into view and so draws it again.
    void idleWithALongRightToLeftText() {
        const QString text = right_to_left(TextBox::longest_text);
        box("Ls_txt")->setText(text);
        box("Ls_txt")->setFocus();
        QTest::qWait(QApplication::cursorFlashTime() / 2 + 200);
        const std::clock_t start = std::clock();
        QTest::qWait(2000);
        const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
        qInfo("idle for 2 s with the caret in 100,000 right-to-left characters: %.0f ms of processor time (%.1f %%)",
              seconds * 1000, seconds / 2 * 100);
        QCOMPARE(box("Ls_txt")->text(), text);
    }
};

}  // namespace velmarin

QTEST_MAIN(velmarin::TextBoxTest)
#include "textbox_test.moc"
