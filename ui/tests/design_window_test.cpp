// SPDX-License-Identifier: GPL-3.0-or-later
// The design window as the window opens it: a target solved, its candidates
// used, and the main window's inputs followed; and, run at each scale on
// three virtual screens, everything it shows in view without scrolling.
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>

#include "designwindow.h"
#include "window_fixture.h"

namespace velmarin {

namespace {

// The screens the design is to fit, as a desktop at each scale gives
// them in logical pixels.
const QList<QSize> screen_sizes{{1280, 800}, {1366, 768}, {1920, 1080}};

bool offscreen() { return QGuiApplication::platformName() == "offscreen"; }

}  // namespace

class DesignWindowTest : public QObject, WindowFixture {
    Q_OBJECT

    DesignWindow* open_design() {
        QTest::keyClick(box("Ls_txt"), Qt::Key_F3);
        DesignWindow* design = form->design_window();
        return design && QTest::qWaitForWindowExposed(design) ? design : nullptr;
    }
    static TextBox* named(DesignWindow* design, const QString& name) {
        for (TextBox* t : design->findChildren<TextBox*>())
            if (t->accessibleName() == name) return t;
        qFatal("no box %s", qPrintable(name));
    }
    static QLabel* label_for(DesignWindow* design, QWidget* buddy) {
        for (QLabel* l : design->findChildren<QLabel*>())
            if (l->buddy() == buddy) return l;
        return nullptr;
    }
    static QComboBox* choice(DesignWindow* design, const QString& name) {
        for (QComboBox* c : design->findChildren<QComboBox*>())
            if (c->accessibleName() == name) return c;
        qFatal("no choice %s", qPrintable(name));
    }
    // The notes beside or under the boxes and above the table, as shown.
    static QStringList shown_notes(DesignWindow* design) {
        QStringList notes;
        for (QLabel* l : design->findChildren<QLabel*>())
            if (!l->buddy() && l->isVisibleTo(design) && !l->text().isEmpty() && l->accessibleName().isEmpty())
                notes << l->text();
        return notes;
    }

private slots:
    void init() { open_window(); }
    void cleanup() { form.reset(); }

    // F3 opens the design window beside the main one: the default goal, a
    // resonance, its target the main window's Fres and saying so beside its
    // box; the E24 neighbours with a button each that writes the value and
    // calculates.
    void designWindowFindsAndUsesAPart() {
        DesignWindow* design = open_design();
        QVERIFY(design);
        QTRY_VERIFY(design->isVisible());
        QCOMPARE(design->windowTitle(), QString("Velmarin: design"));
        QVERIFY(!design->geometry().intersects(form->geometry()) ||
                design->screen()->availableGeometry().width() < form->width() + design->width());
        TextBox* target = named(design, "Target resonance (GHz)");
        QCOMPARE(label_for(design, target)->text(), QString("&Target resonance (GHz):"));
        QCOMPARE(target->text(), QString("8.388"));  // Fres of 1.9 GHz, 0.12 nH, 3 pF
        QVERIFY(shown_notes(design).contains("From the main window: Fres = 8.388 GHz."));
        target->setText("3800 MHz");
        QCOMPARE(qstring(design->design_screen().answer), QString("Cs = 14.62 pF"));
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
        QCOMPARE(qstring(design->design_screen().answer), QString("Cs = 7.309 pF"));
        // Esc closes it; the context menu opens it again.
        QTest::keyClick(design, Qt::Key_Escape);
        QTRY_VERIFY(!design->isVisible());
        QTRY_VERIFY(QApplication::activeWindow() == form.get());
        std::unique_ptr<QMenu> menu(box("eff_txt")->make_context_menu());
        for (QAction* a : menu->actions())
            if (a->text() == "Design from a target (F3)") a->trigger();
        QTRY_VERIFY(design->isVisible());
        // (F3 in the design window, which has the keyboard, closes it:
        // form1_test, where the keys of every window are.)
        design->close();
    }

    // A switch of goal keeps the target's text only where the box holds the
    // same quantity: 1.83 GHz is never read as 1.83 pF.
    void aGoalSwitchNeverReadsTheTargetInAnotherUnit() {
        DesignWindow* design = open_design();
        QVERIFY(design);
        named(design, "Target resonance (GHz)")->setText("1.83");
        QComboBox* goal = choice(design, "Goal");
        QStringList goals;
        for (int i = 0; i < goal->count(); ++i) goals << goal->itemText(i);
        QCOMPARE(goals, (QStringList{"Resonance at a frequency", "Resonance at Fo", "Resonance at 2\u00B7Fo",
                                     "Resonance at 3\u00B7Fo", "Effective value at Fo", "Capacitive up to 2\u00B7Fo",
                                     "Capacitive up to 3\u00B7Fo", "Inductive from Fo"}));
        goal->setCurrentIndex(4);
        TextBox* effective = named(design, "Target effective value (pF)");
        QCOMPARE(label_for(design, effective)->text(), QString("&Target effective value (pF):"));
        QCOMPARE(effective->text(), QString("3.162"));  // the main window's effective value at Fo
        QVERIFY(shown_notes(design).contains("From the main window: the effective value at Fo = 3.162 pF."));
        goal->setCurrentIndex(0);
        QCOMPARE(named(design, "Target resonance (GHz)")->text(), QString("8.388"));
        // A resonance at 2·Fo has nothing to type.
        goal->setCurrentIndex(2);
        QVERIFY(!named(design, "Target resonance (GHz)")->isVisibleTo(design));
    }

    // A refused tolerance says why under its box, the table that it is
    // nominal; an over-long paste into any of the window's boxes is refused
    // with the main window's message.
    void refusalsAreShown() {
        DesignWindow* design = open_design();
        QVERIFY(design);
        TextBox* tolerance = named(design, "Tolerance of Cs");
        QCOMPARE(label_for(design, tolerance)->text(), QString("T&olerance of Cs:"));
        QCOMPARE(tolerance->placeholderText(), QString("none, or 0.1 pF, 2 %"));
        QCOMPARE(named(design, "Tolerance of Ls")->placeholderText(), QString("none, or 0.1 nH, 2 %"));
        tolerance->setText("5\u00B11 %");
        const QString why =
            "Tolerance of Cs: \"5\u00B11 %\" is not a tolerance; a \u00B1 stands only before its "
            "number, as \u00B12 %.";
        QCOMPARE(tolerance->accessibleDescription(), why);
        const QStringList notes = shown_notes(design);
        QVERIFY2(notes.contains("\u25B2 " + why), qPrintable(notes.join(" | ")));
        QVERIFY(notes.contains("\u25B2 A tolerance was refused: the table shows nominal values only."));
        // In the warnings' colour, which keeps 4.5:1 against the window.
        for (QLabel* l : design->findChildren<QLabel*>())
            if (l->isVisibleTo(design) && l->text().startsWith("\u25B2"))
                QVERIFY(colour::contrast(l->palette().color(QPalette::WindowText),
                                         l->palette().color(QPalette::Window)) >= 4.5);
        tolerance->clear();
        QVERIFY(shown_notes(design).filter("\u25B2").isEmpty());
        for (const char* name : {"Target resonance (GHz)", "Tolerance of Ls"}) {
            TextBox* b = named(design, name);
            QApplication::clipboard()->setText(QString(TextBox::longest_text + 1, '1'));
            b->setFocus();
            b->selectAll();
            QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
            QMessageBox* shown = nullptr;
            QTRY_VERIFY((shown = design->findChild<QMessageBox*>()) && shown->isVisible());
            QCOMPARE(shown->windowTitle(), QString("Velmarin: text not taken"));
            QCOMPARE(shown->text(), QString(name) +
                                        ": a text of 100001 characters is longer than the 100000 "
                                        "characters a box takes, so the box was left as it was. Paste "
                                        "a shorter text.");
            shown->close();
            delete shown;
        }
    }

    // The case of the issue that needed this window: Fo 1 GHz, Ls 0.6 nH
    // ±10 %, Cs ±0.25 pF with 3.3 pF in use, capacitive up to 3·Fo with a
    // 10 % margin. On each screen, every column's header and every warning
    // lies inside what the table shows, with no scroll bar, the window whole
    // on the screen; the marks and the copy are the core's design.
    void theToleranceCaseIsAllInView() {
        if (!offscreen()) QSKIP("the virtual screens are the offscreen platform's");
        QCOMPARE(QGuiApplication::screens().size(), screen_sizes.size());
        for (QScreen* screen : QGuiApplication::screens()) {
            QTest::keyClick(box("Ls_txt"), Qt::Key_F3);  // closes it where it is open
            form.reset();
            form = std::make_unique<Form1>();
            form->setScreen(screen);
            form->move(screen->availableGeometry().topLeft() + QPoint(100, 100));
            form->show();
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
            type_into("freq_txt", "1");
            type_into("Ls_txt", "0.6");
            type_into("Cs_txt", "3.3");
            DesignWindow* design = open_design();
            QVERIFY(design);
            QCOMPARE(design->screen(), screen);
            choice(design, "Goal")->setCurrentIndex(6);
            named(design, "Margin (%)")->setText("10");
            named(design, "Tolerance of Cs")->setText("0.25 pF");
            named(design, "Tolerance of Ls")->setText("10 %");
            QApplication::processEvents();
            // Grown where it stands, whole; and so at its opening size.
            QVERIFY(screen->availableGeometry().contains(design->frameGeometry()));
            QTest::keyClick(design, Qt::Key_Escape);
            QTRY_VERIFY(!design->isVisible());
            form->findChild<QAction*>("from_a_target")->trigger();
            QTRY_VERIFY(design->isVisible());
            const QString at =
                screen->name() + QString(" %1x%2").arg(screen->size().width()).arg(screen->size().height());
            QVERIFY2(screen->availableGeometry().contains(design->frameGeometry()),
                     qPrintable(at +
                                QString(": the window at %1,%2 %3x%4")
                                    .arg(design->frameGeometry().x())
                                    .arg(design->frameGeometry().y())
                                    .arg(design->frameGeometry().width())
                                    .arg(design->frameGeometry().height()) +
                                QString(" beside %1,%2").arg(form->geometry().x()).arg(form->geometry().y())));
            QTableView* table = design->table();
            QVERIFY2(!table->horizontalScrollBar()->isVisible() && !table->verticalScrollBar()->isVisible(),
                     qPrintable(at));
            const QRect seen = table->viewport()->rect();
            QHeaderView* header = table->horizontalHeader();
            const QStringList headers{"Cs",      "Fres",           "At Fo",          "At 2\u00B7Fo", "At 3\u00B7Fo",
                                      "X at Fo", "X at 2\u00B7Fo", "X at 3\u00B7Fo", "Margin",       "Marks"};
            QCOMPARE(table->model()->columnCount(), headers.size());
            for (int j = 0; j < headers.size(); ++j) {
                QCOMPARE(table->model()->headerData(j, Qt::Horizontal).toString(), headers[j]);
                QVERIFY2(header->sectionViewportPosition(j) >= 0 &&
                             header->sectionViewportPosition(j) + header->sectionSize(j) <= seen.width(),
                         qPrintable(at + ": " + headers[j]));
            }
            // Each candidate's row, its marks, its button; the warnings on the row under it.
            const struct {
                const char* part;
                const char* marks;
                const char* use;
                const char* warning;
            } rows[] = {
                {"2.7 pF", "", "Use 2.7 pF", nullptr},
                {"3 pF", "best", "Use 3 pF", nullptr},
                {"3.3 pF", "in use", "Use 3.3 pF (misses the margin)",
                 "in its worst corner the margin is +9.601 %, less than the 10 % asked"},
                {"3.6 pF", "", "Use 3.6 pF (misses the margin)",
                 "in its worst corner the margin is +5.244 %, less than the 10 % asked"},
            };
            QCOMPARE(design->design_screen().candidates.size(), std::size(rows));
            QCOMPARE(table->model()->rowCount(), 6);
            for (std::size_t i = 0; i < std::size(rows); ++i) {
                const int row = design->row_of(i);
                QCOMPARE(table->model()->index(row, 0).data().toString(), QString(rows[i].part));
                QCOMPARE(table->model()->index(row, 9).data().toString(), QString(rows[i].marks));
                QCOMPARE(design->use_buttons()[i]->text(), QString(rows[i].use));
                QVERIFY2(seen.contains(table->visualRect(table->model()->index(row, 9))), qPrintable(at));
                if (rows[i].warning) {
                    const QModelIndex words = table->model()->index(row + 1, 0);
                    QCOMPARE(words.data().toString(), QString("\u25B2 ") + rows[i].warning);
                    QCOMPARE(table->columnSpan(row + 1, 0), headers.size());
                    const QRect r = table->visualRect(words);
                    QVERIFY2(seen.contains(r), qPrintable(at + ": " + rows[i].part));
                    const QRect needed =
                        table->fontMetrics().boundingRect(r, Qt::TextWordWrap, words.data().toString());
                    QVERIFY2(needed.height() <= r.height(), qPrintable(at + ": " + rows[i].part));
                    // In its colour, which keeps 4.5:1 against the table.
                    const QColor ink = words.data(Qt::ForegroundRole).value<QBrush>().color();
                    QVERIFY(colour::contrast(ink, table->palette().color(QPalette::Base)) >= 4.5);
                }
                QVERIFY2(design->rect().contains(design->use_buttons()[i]->geometry()), qPrintable(at));
            }
            // A range stands under its nominal value.
            QCOMPARE(table->model()->index(design->row_of(2), 8).data().toString(),
                     QString("+19.22 % margin\n+9.601 % to +30.72 %"));
            QCOMPARE(qstring(design->design_screen().answer),
                     QString("Cs = 3.877 pF at most; with \u00B10.25 pF on Cs and \u00B110 % on Ls, 3.274 pF at most"));
            // The copy: the inputs, the goal, the answers, then the candidates.
            QApplication::clipboard()->clear();
            QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            const QStringList copied = QApplication::clipboard()->text().split('\n');
            QVERIFY(copied.size() >= 15);
            QCOMPARE(copied.mid(0, 7), (QStringList{"Quantity\tValue\tUnit\tNote", "Fo\t1\tGHz\t", "Ls\t0.6\tnH\t",
                                                    "Tolerance of Ls\t10\t%\t", "Tolerance of Cs\t0.25\tpF\t",
                                                    "Goal\tCapacitive up to 3\u00B7Fo\t\t", "Margin\t10\t%\t"}));
            QVERIFY(copied[7].startsWith("Cs\t3.87669066035521") && copied[7].endsWith("\tpF\tat most"));
            QVERIFY(copied[12].startsWith("3\tpF\t3.75131804797852"));
            QVERIFY(copied[12].endsWith("\t%\tbest\t"));
            QVERIFY(copied[13].endsWith(
                "\t%\tin use\tin its worst corner the margin is +9.601 %, less than the 10 % asked"));
            QVERIFY(QApplication::clipboard()->mimeData()->html().contains("<td>in use</td>"));
        }
    }
};

}  // namespace velmarin

// The three screens, side by side, at the scale the test runs at: the
// offscreen platform takes them in device pixels from a file.
int main(int argc, char** argv) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform == "offscreen") {
        const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qgetenv("QT_SCALE_FACTOR").toDouble() : 1;
        QByteArray screens;
        int x = 0;
        for (const QSize s : velmarin::screen_sizes) {
            const int w = qRound(s.width() * scale), h = qRound(s.height() * scale);
            screens += QString(R"(%1{"name": "%2x%3", "x": %4, "y": 0, "width": %5, "height": %6,)"
                               R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                           .arg(screens.isEmpty() ? "" : ", ")
                           .arg(s.width())
                           .arg(s.height())
                           .arg(x)
                           .arg(w)
                           .arg(h)
                           .toUtf8();
            x += w;
        }
        // Named in the working folder: a path with a drive's colon would end the platform's argument.
        const QString file = QString("design_screens_%1.json").arg(scale);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(R"({"screens": [)" + screens + "]}") < 0)
            qFatal("cannot write %s", qPrintable(file));
        out.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file.toUtf8());
    }
    QApplication app(argc, argv);
    velmarin::DesignWindowTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "design_window_test.moc"
