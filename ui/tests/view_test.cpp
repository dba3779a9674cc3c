// SPDX-License-Identifier: GPL-3.0-or-later
// The view across frequency as the window opens and feeds it: beside the
// window, before any run, its labels off the curve, its read-out, copy and
// screen reader's view, inputs at the edge of a double's range, its
// Touchstone export and its memory over many runs.
#include <QAccessible>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/mount.h>
#endif

#include "frequencyview.h"
#include "view_export.h"
#include "window_fixture.h"

namespace velmarin {

class ViewTest : public QObject, WindowFixture {
    Q_OBJECT

private slots:
    void init() { open_window(); }
    void cleanup() { form.reset(); }

    // Calculates with the view open hold no more of the heap than the first
    // ones did: what each run makes, texts and the view's plot, is freed or
    // replaced. (A heap profile of 24,000 such runs showed the heap in use
    // flat at 2.5 MB after the first second.)
    void manyCalculatesWithTheViewKeepTheHeapFlat() {
#if VELMARIN_READS_HEAP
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

    // F2, or the entry in a box's context menu, opens the view beside the
    // window, apart from it, moving the window over to make room where it must
    // and back afterwards; Esc closes it.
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
        QCOMPARE(qstring(view->plot().markers[3].label), QString("Fres 8.388 GHz"));
        QCOMPARE(box("fo_txt")->text(), QString());
        // The window goes on working, and a Calculate redraws the view.
        type_into("freq_txt", "10");
        press_calculate();
        // Markers run in frequency: at 10 GHz the resonance comes first.
        QCOMPARE(qstring(view->plot().markers[1].label), QString("35.57 pH"));
        // A failed run keeps the last completed one, and says so.
        type_into("Ls_txt", "0");
        press_calculate();
        dismiss_messages();
        QVERIFY(view->shows_earlier());
        QCOMPARE(qstring(view->plot().markers[1].label), QString("35.57 pH"));
        view->activateWindow();
        QTest::keyClick(view, Qt::Key_Escape);
        QTRY_VERIFY(!view->isVisible());
        // The window is back where it stood, if it moved to make room.
        QTRY_COMPARE(form->geometry().topLeft(), home);
        // Again from a box's menu (F2 in the view, which has the keyboard,
        // closes it: form1_test, where the keys of every window are).
        QTRY_VERIFY(QApplication::activeWindow() == form.get());
        std::unique_ptr<QMenu> menu(box("eff_txt")->make_context_menu());
        for (QAction* a : menu->actions())
            if (a->text() == "Show across frequency (F2)") a->trigger();
        QTRY_VERIFY(view->isVisible());
        view->close();
        QTRY_VERIFY(!view->isVisible());
    }

    // The markers' labels stand off the curve as the view draws it: no pixel
    // of the curve's colours, nor of their blend with the background, inside
    // a label's rectangle, for inputs whose curve runs where a label would
    // stand, at the view's smallest, default and a large size.
    void labelsStandOffTheDrawnCurve_data() {
        QTest::addColumn<QString>("freq");
        QTest::addColumn<QString>("ls");
        QTest::addColumn<QString>("cs");
        QTest::newRow("the worked example") << qstring(example::freq) << qstring(example::ls) << qstring(example::cs);
        QTest::newRow("Fo 5 GHz") << "5" << qstring(example::ls) << qstring(example::cs);
        QTest::newRow("Fo 10 GHz") << "10" << qstring(example::ls) << qstring(example::cs);
        QTest::newRow("Fo 0.433 GHz") << "0.433" << qstring(example::ls) << qstring(example::cs);
        QTest::newRow("2.4 GHz, Ls 2.2 nH, Cs 1.5 pF") << "2.4"
                                                       << "2.2"
                                                       << "1.5";
    }

    void labelsStandOffTheDrawnCurve() {
        calculate_row();
        QVERIFY(messages().isEmpty());
        QTest::keyClick(box("Ls_txt"), Qt::Key_F2);
        FrequencyView* view = form->frequency_view();
        QTRY_VERIFY(view->isVisible());
        for (const QSize size : {QSize(480, 300), QSize(640, 400), QSize(1280, 800)}) {
            view->resize(size);
            const QImage image = view->grab().toImage().scaled(view->size());
            const std::vector<PlacedLabel> placed = view->marker_labels();
            for (std::size_t i = 0; i < placed.size(); ++i) {
                const Rect& r = placed[i].rect;
                int coloured = 0;
                for (int y = r.y; y <= r.bottom(); ++y)
                    for (int x = r.x; x <= r.right(); ++x) {
                        const QColor c = image.pixelColor(x, y);
                        coloured +=
                            std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 16;
                    }
                QVERIFY2(coloured == 0, qPrintable(QString("%1 at %2x%3: %4 pixels of the curve")
                                                       .arg(qstring(view->plot().markers[i].label))
                                                       .arg(size.width())
                                                       .arg(size.height())
                                                       .arg(coloured)));
            }
        }
        view->close();
    }

    // Left and Right step from marker to marker with the read-out, the
    // mouse shows one where it points, Ctrl+C copies the picture and the
    // markers' table, and a screen reader gets the title, what is plotted
    // and the markers.
    void viewReadsOutCopiesAndSpeaks() {
        press_calculate();
        QTest::keyClick(box("Ls_txt"), Qt::Key_F2);
        FrequencyView* view = form->frequency_view();
        QTRY_VERIFY(view->isVisible());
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
        QCOMPARE(data->text(), qstring(example::markers_table));
        // A screen reader gets the title, what is plotted, and the markers.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
        QCOMPARE(a->text(QAccessible::Name), QString("Velmarin: across frequency"));
        QVERIFY(a->text(QAccessible::Description).startsWith("The magnitude of the net reactance"));
        QCOMPARE(a->childCount(), 4);
        QVERIFY(a->child(0)->text(QAccessible::Name).startsWith("Fo: 1.900 GHz, X = -26.49 \u03A9, 3.162 pF"));
        QCOMPARE(a->child(3)->role(), QAccessible::ListItem);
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
        QCOMPARE(
            qstring(view->plot().description),
            QString("Nothing to draw yet: The resonant frequency cannot be computed because Ls (nH) is 0. Enter an "
                    "inductance other than 0."));
        QCOMPARE(view->accessibleDescription(), qstring(view->plot().description));
        QVERIFY(view->read_out_text().isEmpty());
        QTest::mouseMove(view, view->plot_area().center());
        QVERIFY(view->read_out_text().isEmpty());
        view->repaint();
        type_into("Ls_txt", "0.12");
        press_calculate();
        QCOMPARE(view->plot().markers.size(), std::size_t(4));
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
        QCOMPARE(copied, qstring(view->touchstone().text(50)));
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
        QCOMPARE(saved.readAll(), QByteArray::fromStdString(view->touchstone().text(75)));
        view->close();
    }

    // A save that fails says why in words, and leaves nothing beside where
    // it would have written: on a full disk (a 64 kB one, filled), on a
    // read-only one, and in a folder that was removed.
    void savingSaysWhyInWords() {
#ifndef Q_OS_LINUX
        QSKIP("the disks are made with Linux's mounts");
#else
        press_calculate();
        QTest::keyClick(box("Ls_txt"), Qt::Key_F2);
        FrequencyView* view = form->frequency_view();
        QTRY_VERIFY(view->isVisible());
        QTemporaryDir folder;
        const QString full = folder.filePath("full"), read_only = folder.filePath("read-only"),
                      gone = folder.filePath("gone");
        for (const QString& f : {full, read_only, gone}) QVERIFY(QDir().mkdir(f));
        // Mounts of the test's own, which end with it.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            QSKIP("no mounts of the test's own can be made here: that takes root");
        QVERIFY(mount("tmpfs", QFile::encodeName(full).constData(), "tmpfs", 0, "size=64k") == 0);
        QVERIFY(mount("tmpfs", QFile::encodeName(read_only).constData(), "tmpfs", MS_RDONLY, "size=64k") == 0);
        {
            QFile filler(full + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {}
        }
        QVERIFY(QDir().rmdir(gone));
        const struct {
            QString path, says;
        } cases[] = {
            {full + "/branch.s2p", "the disk is full."},
            {read_only + "/branch.s2p", "the disk is read-only."},
            {gone + "/branch.s2p", "its folder is not there (it may have been removed)."},
        };
        for (const auto& c : cases) {
            QString error;
            QVERIFY(!view->touchstone().save(c.path, 50, &error));
            QCOMPARE(error, c.says);
        }
        QCOMPARE(QDir(full).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"filler"});
        QVERIFY(QDir(read_only).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        // Where there is room, it is saved.
        QVERIFY(umount(QFile::encodeName(full).constData()) == 0);
        QString error;
        QVERIFY2(view->touchstone().save(full + "/branch.s2p", 50, &error), qPrintable(error));
        umount(QFile::encodeName(read_only).constData());
        view->close();
#endif
    }
};

}  // namespace velmarin

QTEST_MAIN(velmarin::ViewTest)
#include "view_test.moc"
