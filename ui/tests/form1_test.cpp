// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's wiring, driven as a person would drive it: the keys,
// Calculate and its results, descriptions, the copy, failures and their
// messages, and what screen readers hear.
#include <QAccessible>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>

#include <utility>

#ifdef Q_OS_WIN
#include <ole2.h>
#include <windows.h>
#endif

#include "designwindow.h"
#include "frequencyview.h"
#include "window_fixture.h"

namespace velmarin {

class Form1Test : public QObject, WindowFixture {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so typed inputs
    // and earlier-result marks never carry over.
    void init() { open_window(); }
    void cleanup() { form.reset(); }

    // A fixed-size tool window titled "Velmarin" with a close box only,
    // which is the whole program.
    void windowIsAFixedToolWindow() {
        QCOMPARE(form->windowTitle(), QString("Velmarin"));
        const Qt::WindowFlags flags = form->windowFlags();
        QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(form->testAttribute(Qt::WA_QuitOnClose));
    }

    // F2 and F3, and their entries in a box's menu, in any of the program's
    // windows: a companion that is open without the keyboard comes forward
    // with it; only in the companion itself does its key close it. (Covered,
    // minimised and on another desktop: the X session tests.)
    void companionKeysBringForwardBeforeClosing() {
        // The window with the keyboard, as the program asks it (Qt's
        // question of a window's own would count its owner's).
        const auto active = [](QWidget* w) {
            return QTest::qWaitFor([w] { return QApplication::activeWindow() == w; });
        };
        QTest::keyClick(box("Ls_txt"), Qt::Key_F2);
        QWidget* view = form->frequency_view();
        QVERIFY(view && active(view));
        // F3 in the view opens the design window; F2 there brings the view back.
        QTest::keyClick(view, Qt::Key_F3);
        QWidget* design = form->design_window();
        QVERIFY(design && active(design));
        QTest::keyClick(design, Qt::Key_F2);
        QVERIFY(active(view));
        QVERIFY(design->isVisible());
        // From the main window, by key and by a box's menu, each comes forward.
        form->activateWindow();
        QVERIFY(active(form.get()));
        QTest::keyClick(box("Ls_txt"), Qt::Key_F3);
        QVERIFY(active(design));
        QVERIFY(view->isVisible());
        form->activateWindow();
        QVERIFY(active(form.get()));
        std::unique_ptr<QMenu> menu(box("eff_txt")->make_context_menu());
        for (QAction* a : menu->actions())
            if (a->text() == "Show across frequency (F2)") a->trigger();
        QVERIFY(active(view));
        // In the companion that has the keyboard, its key closes it.
        QTest::keyClick(view, Qt::Key_F2);
        QTRY_VERIFY(!view->isVisible());
        QVERIFY(active(design) || active(form.get()));
        design->activateWindow();
        QVERIFY(active(design));
        QTest::keyClick(design, Qt::Key_F3);
        QTRY_VERIFY(!design->isVisible());
    }

    // Neither companion offers minimising, which nothing out of the taskbar
    // would undo.
    void companionsOfferNoMinimising() {
        QTest::keyClick(box("Ls_txt"), Qt::Key_F2);
        QTest::keyClick(box("Ls_txt"), Qt::Key_F3);
        for (QWidget* companion :
             {static_cast<QWidget*>(form->frequency_view()), static_cast<QWidget*>(form->design_window())}) {
            QVERIFY(companion);
            QVERIFY(!(companion->windowFlags() & Qt::WindowMinimizeButtonHint));
            QVERIFY(companion->windowFlags() & Qt::WindowCloseButtonHint);
        }
    }

    void calculationAndDesignAgreeOnNames() {
        // The calculation names the result boxes and the inputs' captions; the
        // stored design must have the same.
        for (const velmarin::ResultBox& box : velmarin::result_boxes) {
            auto* edit = form->findChild<QLineEdit*>(qstring(box.name));
            QVERIFY2(edit, box.name.data());
        }
        for (const example::BoxText& r : example::results)
            QCOMPARE(form->findChild<QLineEdit*>(qstring(r.box))->accessibleName(), qstring(r.accessible_name));
        const std::pair<const char*, const velmarin::Quantity*> inputs[] = {{"Label1_4", &velmarin::frequency},
                                                                            {"Label2_1", &velmarin::inductance},
                                                                            {"Label3_2", &velmarin::capacitance}};
        for (const auto& [caption, quantity] : inputs) {
            QCOMPARE(form->findChild<QLabel*>(caption)->text(), qstring(quantity->caption));
            QVERIFY(form->findChild<QLineEdit*>(qstring(quantity->box)));
        }
    }

    void tabOrder() {
        QCOMPARE(QApplication::focusWidget(), box("Ls_txt"));
        // The walk starts at Ls_txt, which has the focus on opening, and ends there, so the 14
        // stops prove a closed cycle. Note that fo3_txt comes before fo2_txt.
        const QStringList order{"calc",     "freq_txt", "Cs_txt", "fo_txt",  "fo3_txt", "fo2_txt",  "eff_txt",
                                "eff2_txt", "eff3_txt", "LC_txt", "LC2_txt", "LC3_txt", "Fres_txt", "Ls_txt"};
        for (const QString& next : order) {
            // The key goes to whatever has the focus now, not to an expected widget, so the first
            // wrong stop fails at the comparison below.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), next);
        }
    }

    void enterOnTheFocusedButtonCalculates_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        // The keypad's Enter is a different key code from Return and arrives with the keypad
        // modifier, so it needs a row of its own.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }

    void enterOnTheFocusedButtonCalculates() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // One Tab from the opening focus on Ls_txt reaches the button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), calc());
        QTest::keyClick(calc(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Polls while events are processed, so the results need not be there the moment keyClick
        // returns. Once this box is filled the others are compared without waiting.
        QTRY_COMPARE(box("eff3_txt")->text(), QString("  5.57 pF"));
        expect_texts(default_results);
        QCOMPARE(QApplication::focusWidget(), calc());
    }

    void enterAndEscapeDoNotCalculate() {
        // In a dialog, a default or auto-default button is pressed by Enter in another widget.
        // Both properties must stay off for Enter in a box to do nothing.
        QVERIFY(!calc()->autoDefault());
        QVERIFY(!calc()->isDefault());
        for (const char* name : {"freq_txt", "Ls_txt", "Cs_txt", "fo_txt"}) {
            box(name)->setFocus();
            QTest::keyClick(box(name), Qt::Key_Return);
            QTest::keyClick(box(name), Qt::Key_Enter);
            QTest::keyClick(box(name), Qt::Key_Escape);
        }
        // This window has not calculated yet, so empty result boxes show that no key started a
        // run. The visibility check after it covers Escape, which must not close the window.
        for (const QString& name : result_box_names) QCOMPARE(box(name)->text(), QString());
        QVERIFY(form->isVisible());
    }

    void noAccessKeys() {
        // An ampersand in a caption makes the next letter an Alt shortcut, and a label's shortcut
        // moves the focus to its buddy. Neither may be present.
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
        // With 0.12 nH and 3.0 pF at 1.9 GHz, the inductor gives +1.43 ohms and the capacitor
        // -27.92, which leaves -26.49. A capacitor of 3.162 pF has that same reactance; the box
        // itself shows only 3.16.
        QVERIFY(tooltip("eff_txt").startsWith("Net reactance at 1.900 GHz: -26.49 \u03A9\n3.162 pF, capacitive\n"));
        QVERIFY(tooltip("eff2_txt").startsWith("Net reactance at 3.800 GHz: -11.10 \u03A9\n"));
        QVERIFY(tooltip("eff3_txt").startsWith("Net reactance at 5.700 GHz: -5.010 \u03A9\n"));
        // Twice gives the same.
        press_calculate();
        expect_texts(default_results);
    }

    // Each effective value's tooltip and description say what lies behind
    // it, and a second run with other inputs adds what the box held. (The
    // numbers from exact rational arithmetic on the same inputs, with
    // Python's fractions.)
    void descriptionsSayWhatLiesBehindTheBoxes() {
        press_calculate();
        const QString defaults[] = {
            "Net reactance at 1.900 GHz: -26.49 \u03A9\n3.162 pF, capacitive\nFo/Fres = 0.2265, below resonance\n"
            "+1.054 % per % Cs, +0.05408 % per % Ls",
            "Net reactance at 3.800 GHz: -11.10 \u03A9\n3.7747 pF, capacitive\n2\u00B7Fo/Fres = 0.4530, below "
            "resonance\n"
            "+1.258 % per % Cs, +0.2582 % per % Ls",
            "Net reactance at 5.700 GHz: -5.010 \u03A9\n5.574 pF, capacitive\n3\u00B7Fo/Fres = 0.6795, below "
            "resonance\n"
            "+1.858 % per % Cs, +0.8579 % per % Ls",
        };
        for (int k = 0; k < 3; ++k) {
            const QString name = result_box_names[int(velmarin::box_index(velmarin::Holds::effective, k))];
            QCOMPARE(tooltip(name), defaults[k]);
            QCOMPARE(box(name)->accessibleDescription(), defaults[k]);
        }
        QCOMPARE(tooltip("Fres_txt"), QString("8.388 GHz"));
        QVERIFY(!tooltip("Fres_txt").contains("earlier"));

        type_into("Cs_txt", "3.1");
        press_calculate();
        QCOMPARE(tooltip("eff_txt"),
                 QString("Net reactance at 1.900 GHz: -25.59 \u03A9\n3.274 pF, capacitive\nFo/Fres = 0.2303, below "
                         "resonance\n+1.056 % per % Cs, +0.05598 % per % Ls\nwas 3.162 pF: +3.520 %"));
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
        // Numbers with the user's decimal separator, as a spreadsheet of the
        // locale reads them.
        const QString table = qstring(example::copied_table).replace(".", QLocale().decimalPoint());
        QApplication::clipboard()->clear();
        QTest::keyClick(box("Cs_txt"), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QVERIFY(data);
        QCOMPARE(data->text(), table);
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
            QCOMPARE(QApplication::clipboard()->text(), table);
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
        QCOMPARE(button->text(QAccessible::Description), qstring(example::summary));
        QVERIFY(button->text(QAccessible::Description).startsWith("Resonance 8.39 GHz. At 1.90 GHz 3.16 pF"));
        type_into("Ls_txt", "0");
        press_calculate();
        dismiss_messages();
        QCOMPARE(button->text(QAccessible::Description),
                 QString("The resonant frequency cannot be computed because Ls (nH) is 0. Enter an inductance other "
                         "than 0."));
    }

    void unitsInTheInputs() {
        // 1900 MHz is 1.9 GHz, 120 pH is 0.12 nH, and the comma is read as a decimal point, so the
        // results must match the defaults exactly.
        type_into("freq_txt", "1900 MHz");
        type_into("Ls_txt", "120 pH");
        type_into("Cs_txt", "3,0");
        press_calculate();
        expect_texts(default_results);
    }

    void failedRunIsReportedOnceAndMarksWhatItDidNotWrite() {
        press_calculate();
        // The frequency changes along with the bad Ls, so that newly written harmonics can be told
        // from those of the first run.
        type_into("freq_txt", "10");
        type_into("Ls_txt", "0");
        press_calculate();

        const QList<QMessageBox*> shown = messages();
        QCOMPARE(shown.size(), 1);
        // Window activation is up to the window system and may come late, so it is waited for.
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
        // The first three entries are the harmonics, and the rest must be untouched. This and the
        // index test below rely on default_results and result_box_names keeping that order.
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
        // Unit prefixes are case-sensitive: pF is accepted and PF is not.
        type_into("Cs_txt", "3 PF");
        press_calculate();
        QCOMPARE(messages().size(), 1);
        QCOMPARE(messages()[0]->text(), QString("Cs (pF): \"3 PF\" has a unit this box does not take; use fF, pF, nF, "
                                                "uF, \u00B5F, mF or F."));
        dismiss_messages();
        expect_texts(default_results);
        // Unlike a zero Ls, which still lets the harmonics through, an input that cannot be read
        // stops the run before any box is written, so the harmonics are marked too.
        for (const QString& name : result_box_names) QVERIFY(is_stale(name));
    }

    void messagesShowMarkupAsTyped_data() {
        QTest::addColumn<QString>("typed");
        // Qt's automatic text format would take strings like these for rich text, and an image tag
        // would make it open the named file.
        QTest::newRow("image of an endless file") << R"(<img src="/dev/zero">)";
        QTest::newRow("image of a file") << "<img src=a.png>";
        QTest::newRow("bold") << "<b>1.9</b>";
        QTest::newRow("heading") << "<h1 style=color:red>Warning</h1>";
    }

    void messagesShowMarkupAsTyped() {
        QFETCH(QString, typed);
        // None of the rows is a number, so reading the frequency fails and the message quotes what
        // was typed.
        type_into("freq_txt", typed);
        press_calculate();
        QCOMPARE(messages().size(), 1);
        QMessageBox* message = messages()[0];
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QVERIFY2(message->text().contains(typed), qPrintable(message->text()));
        // This is Qt's own object name for the label that draws the message. Its format is checked
        // as well as the box's, because the label is what would render the markup.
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

    // However many failures are reported, the program keeps one message and
    // nothing of each: resident memory stays where it was.
    void manyFailureMessagesKeepMemoryFlat() {
#if VELMARIN_READS_RESIDENT_MEMORY
        type_into("Ls_txt", "0");
        const auto fail_and_dismiss = [&](int times) {
            // Each message is dismissed before the next run, so open messages do not pile up and
            // count as growth.
            for (int i = 0; i < times; ++i) {
                press_calculate();
                dismiss_messages();
            }
        };
        fail_and_dismiss(500);  // what is made once: fonts, caches, the box itself
        const long start = resident_kib();
        fail_and_dismiss(10'000);
        const long grown = resident_kib() - start;
        // 400 KiB over 10,000 failures is about 41 bytes each, so even one small object kept per
        // message would exceed it.
        QVERIFY2(grown < 400, qPrintable(QString("resident memory grew by %1 KiB").arg(grown)));
#else
        QSKIP("resident memory is read from /proc, and a sanitizer's own heap grows by design");
#endif
    }

    void outputBoxesTakeTypingThatFeedsNothing() {
        // Result boxes can be edited, but they are not inputs: the next run ignores what was typed
        // there and overwrites it.
        type_into("fo_txt", "typed");
        type_into("eff_txt", "99");
        QCOMPARE(box("fo_txt")->text(), QString("typed"));
        press_calculate();
        expect_texts(default_results);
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
        // Three inputs and ten results: three harmonics, three effective values, three types and
        // the resonance. The set drops duplicates, so two boxes sharing a name would leave 12.
        QCOMPARE(names.size(), 13);
        QVERIFY(names.contains("Harmonic 2 Fo (GHz)"));
        QVERIFY(names.contains("Effective value at 2 Fo (pF or nH)"));
        QVERIFY(names.contains("Type at 3 Fo (Cap or Ind)"));
        QVERIFY(names.contains("Resonant Freq (GHz)"));
    }
};

}  // namespace velmarin

// Defines main with a QApplication, so it stands outside the namespace. The moc output is included
// after it because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(velmarin::Form1Test)
#include "form1_test.moc"
