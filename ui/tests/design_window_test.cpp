// SPDX-License-Identifier: GPL-3.0-or-later
// The design window as the window opens it: a target solved, its candidates
// used, and the main window's inputs followed.
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QTableView>

#include "designwindow.h"
#include "window_fixture.h"

namespace velmarin {

class DesignWindowTest : public QObject, WindowFixture {
    Q_OBJECT

private slots:
    void init() { open_window(); }
    void cleanup() { form.reset(); }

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
        // The copy: the candidates at full precision.
        design->activateWindow();
        QTRY_VERIFY(design->isActiveWindow());
        QApplication::clipboard()->clear();
        QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(QApplication::clipboard()->text(), qstring(design->design_screen().table.text));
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
};

}  // namespace velmarin

QTEST_MAIN(velmarin::DesignWindowTest)
#include "design_window_test.moc"
