// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program, finds its window "Velmarin" and checks it as Windows
// sees it: a tool window (narrow title bar, no taskbar button) of fixed
// size with a close box only and the stored design's client area. Started
// again while another window is in front, and a foreign one titled and
// classed as its own, the program brings its window to the foreground and
// ends with status 0; with --new-window it opens a second, a title bar's
// height down and right of the first. Then closes it with WM_CLOSE and
// expects the program to end with status 0.
//
// Usage: window_probe PROGRAM.exe
#include <windows.h>

#include <algorithm>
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

// Waits for what it waits for: until the window is there or the program
// has ended. The limit only stops a program that hangs, far beyond any
// start seen, so that a slow machine is never taken for a fault.
constexpr DWORD patience_ms = 180000;

bool start(const wchar_t* program, const wchar_t* arguments, PROCESS_INFORMATION& process) {
    std::wstring command = L"\"" + std::wstring(program) + L"\"" + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return true;
    std::printf("FAIL: cannot start the program (error %lu)\n", GetLastError());
    return false;
}

// The process's window "Velmarin", or null once it has ended or given up.
HWND window_of(const PROCESS_INFORMATION& process) {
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
        return nullptr;
    }
    std::printf("the window appeared after %llu ms\n", GetTickCount64() - started);
    return search.found;
}

// Closes the window as its close box does; the program must end with 0.
void close(HWND window, const PROCESS_INFORMATION& process, const char* what) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD status = 1;
    if (WaitForSingleObject(process.hProcess, patience_ms) != WAIT_OBJECT_0) {
        std::printf("FAIL: %s: the program did not end when its window was closed\n", what);
        TerminateProcess(process.hProcess, 1);
        return;
    }
    GetExitCodeProcess(process.hProcess, &status);
    check(status == 0, "the program ended with a status other than 0");
}

// Another program's window in front, as a user's click puts it there.
HWND cover() {
    WNDCLASSW c{};
    c.lpfnWndProc = DefWindowProcW;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"VelmarinProbeCover";
    RegisterClassW(&c);
    return CreateWindowExW(0, c.lpszClassName, L"cover", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1000, 700, nullptr,
                           nullptr, c.hInstance, nullptr);
}

// Another program's window titled as the program's and of a class named as
// Qt names its own, in front: no start may take it for the program's.
HWND foreign_main_window() {
    WNDCLASSW c{};
    c.lpfnWndProc = DefWindowProcW;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"Qt640QWindowToolSaveBits";
    RegisterClassW(&c);
    return CreateWindowExW(WS_EX_TOOLWINDOW, c.lpszClassName, L"Velmarin", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50,
                           400, 300, nullptr, nullptr, c.hInstance, nullptr);
}

// Until `window` is in the foreground, or the patience runs out; asks for
// it again on the way when `ask`, as a busy session can lose a request.
bool in_front(HWND window, bool ask) {
    const ULONGLONG started = GetTickCount64();
    MSG m;
    while (GetTickCount64() - started < patience_ms) {
        if (ask) SetForegroundWindow(window);
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        if (GetForegroundWindow() == window) return true;
        Sleep(50);
    }
    return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::printf("usage: window_probe PROGRAM.exe\n");
        return 2;
    }
    PROCESS_INFORMATION process{};
    if (!start(argv[1], L"", process)) return 1;
    const HWND window = window_of(process);
    if (!window) return 1;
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

    // Started again, it brings the covered window forward and ends, and a
    // foreign window titled and classed as its own changes nothing.
    const HWND foreign = foreign_main_window();
    const HWND other = cover();
    check(in_front(other, true), "the covering window did not come to the foreground");
    PROCESS_INFORMATION again{};
    if (start(argv[1], L"", again)) {
        DWORD status = 1;
        if (WaitForSingleObject(again.hProcess, patience_ms) != WAIT_OBJECT_0) TerminateProcess(again.hProcess, 1);
        GetExitCodeProcess(again.hProcess, &status);
        check(status == 0, "started again, the program did not end with status 0");
        check(in_front(window, false), "started again, the program did not bring its window forward");
    }
    DestroyWindow(other);
    DestroyWindow(foreign);
    // Asked for a new window, it opens one of its own, a title bar's height
    // down and right of the first, frame to frame.
    PROCESS_INFORMATION second{};
    if (start(argv[1], L" --new-window", second)) {
        if (const HWND w = window_of(second)) {
            check(w != window, "--new-window opened no window of its own");
            RECT first_frame{}, second_frame{};
            POINT first_client{0, 0};
            GetWindowRect(window, &first_frame);
            GetWindowRect(w, &second_frame);
            ClientToScreen(window, &first_client);
            const LONG title_bar = first_client.y - first_frame.top;
            const LONG right = second_frame.left - first_frame.left, down = second_frame.top - first_frame.top;
            std::printf("the second window opened %ld right and %ld down of the first, whose title bar is %ld\n", right,
                        down, title_bar);
            check(right == down && down >= title_bar && down < 2 * std::max(title_bar, 24L),
                  "--new-window opened its window elsewhere than a title bar down and right of the first");
            close(w, second, "--new-window");
        } else check(false, "--new-window opened no window");
    }

    close(window, process, "the window");
    if (failures == 0)
        std::printf(
            "PASS: the native window, brought forward when started again, and WM_CLOSE ending the program "
            "with status 0\n");
    return failures == 0 ? 0 : 1;
}
