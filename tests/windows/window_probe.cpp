// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program, finds its window "Velmarin" and checks it as Windows
// sees it: a tool window (narrow title bar, no taskbar button) of fixed
// size with a close box only and the stored design's client area. Then closes it
// with WM_CLOSE and expects the program to end with status 0.
//
// Usage: window_probe PROGRAM.exe
#include <windows.h>

#include <cstdio>
#include <string>

#include "worked_example.h"

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("FAIL: %s\n", what);
        ++failures;
    }
}

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK visit(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t title[64]{};
    GetWindowTextW(window, title, 64);
    if (owner == search->process && IsWindowVisible(window) && std::wstring(title) == L"Velmarin") {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::printf("usage: window_probe PROGRAM.exe\n");
        return 2;
    }
    std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(argv[1], command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("FAIL: cannot start the program (error %lu)\n", GetLastError());
        return 1;
    }
    // Waits for what it waits for: until the window is there or the program
    // has ended. The limit only stops a program that hangs, far beyond any
    // start seen, so that a slow machine is never taken for a fault.
    constexpr DWORD patience_ms = 180000;
    Search search{process.dwProcessId, nullptr};
    const ULONGLONG started = GetTickCount64();
    bool ended = false;
    while (!search.found && !ended && GetTickCount64() - started < patience_ms) {
        ended = WaitForSingleObject(process.hProcess, 50) == WAIT_OBJECT_0;
        EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
    }
    if (!search.found) {
        if (ended) std::printf("FAIL: the program ended before a window \"Velmarin\" appeared\n");
        else std::printf("FAIL: no window \"Velmarin\" appeared within %lu s\n", patience_ms / 1000);
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    std::printf("the window appeared after %llu ms\n", GetTickCount64() - started);
    const HWND window = search.found;
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    const LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
    check(extended & WS_EX_TOOLWINDOW, "not a tool window");
    check(!(extended & WS_EX_APPWINDOW), "asks for a taskbar button");
    check(!(style & WS_THICKFRAME), "has a resizing border");
    check(!(style & WS_MINIMIZEBOX), "has a minimise box");
    check(!(style & WS_MAXIMIZEBOX), "has a maximise box");
    check(style & WS_SYSMENU, "has no close box");
    RECT client{};
    GetClientRect(window, &client);
    namespace example = velmarin::worked_example;
    check(client.right - client.left == example::window_width && client.bottom - client.top == example::window_height,
          "the client area is not the stored design's size");

    PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD status = 1;
    if (WaitForSingleObject(process.hProcess, patience_ms) != WAIT_OBJECT_0) {
        std::printf("FAIL: the program did not end when its window was closed\n");
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    GetExitCodeProcess(process.hProcess, &status);
    check(status == 0, "the program ended with a status other than 0");
    if (failures == 0) std::printf("PASS: the native window, and WM_CLOSE ending the program with status 0\n");
    return failures == 0 ? 0 : 1;
}
