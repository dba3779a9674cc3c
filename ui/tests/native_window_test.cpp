// SPDX-License-Identifier: GPL-3.0-or-later
// The window on Windows' own platform, checked through the Win32 API: the
// native window a Windows user gets, and the worked example on it.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <windows.h>

#include <memory>
#include <string_view>

#include "form1.h"
#include "qstring.h"
#include "worked_example.h"

namespace velmarin {

// Opens a fresh form before each test and destroys it afterwards, so no test sees another's typing
// or closed window. The tests read the form from two sides: Win32 calls on its native handle for
// style, size, title and closing, and Qt's object names for the box texts. Both need the form that
// init has shown.
class NativeWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Form1> form;
    // winId creates the native window if there is none yet, so the handle is valid for as long as
    // the form lives.
    HWND hwnd() const { return reinterpret_cast<HWND>(form->winId()); }
    // The name must be that of a line edit in the form, as the found pointer is used unchecked.
    QString text_of(const QString& name) const { return form->findChild<QLineEdit*>(name)->text(); }

private slots:
    void init() {
        form = std::make_unique<Form1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

    void isAFixedToolWindowWithACloseBoxOnly() {
        const LONG_PTR style = GetWindowLongPtrW(hwnd(), GWL_STYLE);
        const LONG_PTR extended = GetWindowLongPtrW(hwnd(), GWL_EXSTYLE);
        QVERIFY(extended & WS_EX_TOOLWINDOW);  // a narrow title bar, and no taskbar button
        QVERIFY(!(style & WS_THICKFRAME));
        QVERIFY(!(style & WS_MINIMIZEBOX));
        QVERIFY(!(style & WS_MAXIMIZEBOX));
        QVERIFY(style & WS_SYSMENU);  // the close box
        // The client area leaves out the title bar and borders, and its left and top are zero.
        RECT client{};
        QVERIFY(GetClientRect(hwnd(), &client));
        QCOMPARE(client.right - client.left, velmarin::worked_example::window_width);
        QCOMPARE(client.bottom - client.top, velmarin::worked_example::window_height);
        wchar_t title[64]{};
        GetWindowTextW(hwnd(), title, 64);
        QCOMPARE(QString::fromWCharArray(title), QString("Velmarin"));
    }

    void opensWithTheDefaultsAndCalculatesTheWorkedExample() {
        namespace example = velmarin::worked_example;
        QCOMPARE(text_of("freq_txt"), qstring(example::freq));
        QCOMPARE(text_of("Ls_txt"), qstring(example::ls));
        QCOMPARE(text_of("Cs_txt"), qstring(example::cs));
        // Empty results beforehand prove that the texts compared below come from the click.
        for (const example::BoxText& r : example::results) QCOMPARE(text_of(qstring(r.box)), QString());
        QTest::mouseClick(form->findChild<QPushButton*>("calc"), Qt::LeftButton);
        for (const example::BoxText& r : example::results) QCOMPARE(text_of(qstring(r.box)), qstring(r.text));
    }

    void closesOnWmClose() {
        // Posting only queues the message, so the next line runs the event loop until the form has
        // hidden or the wait times out.
        PostMessageW(hwnd(), WM_CLOSE, 0, 0);
        QTRY_VERIFY(!form->isVisible());
    }
};

}  // namespace velmarin

QTEST_MAIN(velmarin::NativeWindowTest)
#include "native_window_test.moc"
