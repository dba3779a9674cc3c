// SPDX-License-Identifier: GPL-3.0-or-later
// The window on Windows' own platform, checked through the Win32 API: the
// native window a Windows user gets, and the worked example on it.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <windows.h>

#include <memory>

#include "form1.h"

class NativeWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<Form1> form;
    HWND hwnd() const { return reinterpret_cast<HWND>(form->winId()); }
    QString text_of(const char* name) const { return form->findChild<QLineEdit*>(name)->text(); }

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
        RECT client{};
        QVERIFY(GetClientRect(hwnd(), &client));
        QCOMPARE(client.right - client.left, 528);
        QCOMPARE(client.bottom - client.top, 217);
        wchar_t title[64]{};
        GetWindowTextW(hwnd(), title, 64);
        QCOMPARE(QString::fromWCharArray(title), QString("Velmarin"));
    }

    void opensWithTheDefaultsAndCalculatesTheWorkedExample() {
        QCOMPARE(text_of("freq_txt"), QString("1.9"));
        QCOMPARE(text_of("Ls_txt"), QString("0.12"));
        QCOMPARE(text_of("Cs_txt"), QString("3.0"));
        const std::pair<const char*, const char*> results[] = {
            {"fo_txt", "  1.90"},      {"fo2_txt", "  3.80"}, {"fo3_txt", "  5.70"},      {"Fres_txt", "  8.39"},
            {"eff_txt", "  3.16 pF"},  {"LC_txt", " Cap"},    {"eff2_txt", "  3.77 pF"},  {"LC2_txt", " Cap"},
            {"eff3_txt", "  5.57 pF"}, {"LC3_txt", " Cap"}};
        for (const auto& [name, text] : results) QCOMPARE(text_of(name), QString());
        QTest::mouseClick(form->findChild<QPushButton*>("calc"), Qt::LeftButton);
        for (const auto& [name, text] : results) QCOMPARE(text_of(name), QString(text));
    }

    void closesOnWmClose() {
        PostMessageW(hwnd(), WM_CLOSE, 0, 0);
        QTRY_VERIFY(!form->isVisible());
    }
};

QTEST_MAIN(NativeWindowTest)
#include "native_window_test.moc"
