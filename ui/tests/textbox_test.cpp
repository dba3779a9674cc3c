// SPDX-License-Identifier: GPL-3.0-or-later
// The boxes' own behaviour in the window: texts of any length pasted or
// typed, and the refusal of those past the longest a box takes.
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QScreen>

#include "window_fixture.h"

namespace velmarin {

class TextBoxTest : public QObject, WindowFixture {
    Q_OBJECT

private slots:
    void init() { open_window(); }
    void cleanup() { form.reset(); }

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
};

}  // namespace velmarin

QTEST_MAIN(velmarin::TextBoxTest)
#include "textbox_test.moc"
