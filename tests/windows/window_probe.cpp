// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program, finds its window "Velmarin" and checks it as Windows
// sees it: a tool window (narrow title bar, no taskbar button) of fixed
// size with a close box only and the stored design's client area, whose
// icon Windows draws in full colour at every size. Started
// again while another window is in front, and a foreign one titled and
// classed as its own, the program brings its window to the foreground and
// ends with status 0; with --new-window it opens a second, a title bar's
// height down and right of the first, which ends with status 0 when asked
// to close as Windows' Restart Manager asks. Shift+F10 and the Menu key open
// the context menu of a box and of the view, and the arrows move in it.
// Then closes the window with WM_CLOSE and expects the program to end with
// status 0.
//
// Usage: window_probe PROGRAM.exe
//        window_probe --end-session   close the running program as the Restart Manager does
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "worked_example.h"

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("FAIL: %s\n", what);
        ++failures;
    }
}

// A visible window of the process (any, where it is 0) with that title, or
// whose class name holds `kind`.
struct Search {
    DWORD process;
    HWND found;
    const wchar_t* title = L"Velmarin";
    const wchar_t* kind = nullptr;
};

BOOL CALLBACK visit(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t title[64]{}, name[128]{};
    GetWindowTextW(window, title, 64);
    GetClassNameW(window, name, 128);
    const bool named = search->kind ? std::wstring(name).find(search->kind) != std::wstring::npos
                                    : std::wstring(title) == search->title;
    if ((!search->process || owner == search->process) && IsWindowVisible(window) && named &&
        !std::wstring(name).starts_with(L"VelmarinProbe")) {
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

// Asks the window's program to close as Windows' Restart Manager does for an
// installer that is to replace it: may it (WM_QUERYENDSESSION), then that it
// is to (WM_ENDSESSION), both with ENDSESSION_CLOSEAPP. It must agree, and
// end with status 0 without being asked again.
void end_session(HWND window, HANDLE process, const char* what) {
    DWORD_PTR may = FALSE, ignored = 0;
    SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG, patience_ms, &may);
    if (!may) {
        std::printf("FAIL: %s: the program refused to close for the Restart Manager\n", what);
        ++failures;
        return;
    }
    SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG, patience_ms, &ignored);
    DWORD status = 1;
    if (WaitForSingleObject(process, patience_ms) != WAIT_OBJECT_0) {
        std::printf("FAIL: %s: the program did not end when the Restart Manager closed it\n", what);
        ++failures;
        TerminateProcess(process, 1);
        return;
    }
    GetExitCodeProcess(process, &status);
    check(status == 0, "closed by the Restart Manager, the program ended with a status other than 0");
}

// Until a window of the process that `search` names is there (or the patience runs out).
HWND wait_for(Search search) {
    const ULONGLONG started = GetTickCount64();
    MSG m;
    while (!search.found && GetTickCount64() - started < patience_ms) {
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
        EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
        if (!search.found) Sleep(50);
    }
    return search.found;
}

// Keys pressed and released as the keyboard sends them, with Shift held
// around them where asked.
void press(std::vector<WORD> keys, bool shift = false) {
    std::vector<INPUT> sent;
    const auto add = [&](WORD key, bool up) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = key;
        i.ki.wScan = WORD(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        const bool extended = key == VK_APPS || key == VK_UP || key == VK_DOWN;
        i.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
        sent.push_back(i);
    };
    if (shift) add(VK_SHIFT, false);
    for (WORD key : keys) add(key, false), add(key, true);
    if (shift) add(VK_SHIFT, true);
    SendInput(UINT(sent.size()), sent.data(), sizeof(INPUT));
}

// The clipboard's text once something has put text there, or empty.
std::wstring clipboard_text() {
    const ULONGLONG started = GetTickCount64();
    while (GetTickCount64() - started < patience_ms) {
        if (IsClipboardFormatAvailable(CF_UNICODETEXT) && OpenClipboard(nullptr)) {
            std::wstring text;
            if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                text = static_cast<const wchar_t*>(GlobalLock(data));
                GlobalUnlock(data);
            }
            CloseClipboard();
            if (!text.empty()) return text;
        }
        Sleep(50);
    }
    return {};
}

void empty_clipboard() {
    for (int tries = 0; tries < 100 && !OpenClipboard(nullptr); ++tries) Sleep(50);
    EmptyClipboard();
    CloseClipboard();
}

// Opens a context menu from the keyboard in the program's window that has
// the keyboard (the Menu key, or Shift+F10), moves in it with the arrows and
// takes the entry reached, which puts text holding `expected` on the clipboard.
void choose_from_menu(DWORD process, bool menu_key, std::vector<WORD> arrows, const wchar_t* expected,
                      const char* what) {
    empty_clipboard();
    if (menu_key) press({VK_APPS});
    else press({VK_F10}, true);
    if (!wait_for({process, nullptr, nullptr, L"Popup"})) {
        std::printf("FAIL: %s: no menu opened\n", what);
        ++failures;
        return;
    }
    arrows.push_back(VK_RETURN);
    press(arrows);
    const std::wstring text = clipboard_text();
    if (text.find(expected) == std::wstring::npos) {
        const std::wstring start = text.substr(0, text.find(L'\n'));
        std::string shown(start.size() * 3 + 1, '\0');
        shown.resize(std::size_t(WideCharToMultiByte(CP_UTF8, 0, start.c_str(), int(start.size()), shown.data(),
                                                     int(shown.size()), nullptr, nullptr)));
        std::printf("FAIL: %s: the entry reached put \"%s\" on the clipboard\n", what,
                    text.empty() ? "nothing" : shown.c_str());
        ++failures;
    }
}

// The image Windows takes from the program's icon at each size it draws one
// (the small and large icons at 100 % to 200 %, Explorer's views): the
// full-colour drawing of that size, not the 16-colour image.
void check_icon(const wchar_t* program) {
    const HMODULE file = LoadLibraryExW(program, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    const HRSRC group = file ? FindResourceA(file, MAKEINTRESOURCEA(1), RT_GROUP_ICON) : nullptr;
    const auto* directory = group ? static_cast<BYTE*>(LockResource(LoadResource(file, group))) : nullptr;
    if (!directory) {
        check(false, "the program has no icon Windows can read");
        return;
    }
    for (const int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
        const int id = LookupIconIdFromDirectoryEx(const_cast<BYTE*>(directory), TRUE, size, size, LR_DEFAULTCOLOR);
        const HRSRC found = FindResourceA(file, MAKEINTRESOURCEA(id), RT_ICON);
        const auto* image =
            found ? static_cast<const unsigned char*>(LockResource(LoadResource(file, found))) : nullptr;
        if (!image) {
            std::printf("FAIL: at %d x %d Windows finds no image in the icon\n", size, size);
            ++failures;
            continue;
        }
        // A PNG gives its width in its header, big-endian; a bitmap its own.
        const bool png = std::string_view(reinterpret_cast<const char*>(image), 4) == "\x89PNG";
        const auto* bitmap = reinterpret_cast<const BITMAPINFOHEADER*>(image);
        const long width = png ? long(image[16]) << 24 | image[17] << 16 | image[18] << 8 | image[19] : bitmap->biWidth;
        const int bits = png ? 32 : bitmap->biBitCount;
        if (width != size || bits != 32) {
            std::printf("FAIL: at %d x %d Windows takes the icon's %ld-pixel image of %d bits per pixel\n", size, size,
                        width, bits);
            ++failures;
        }
    }
    FreeLibrary(file);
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

// The program's window, wherever it was started from, closed as the
// Restart Manager closes it.
int end_running_program() {
    const HWND window = wait_for({0, nullptr});
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE, FALSE, id);
    if (!window || !process) {
        std::printf("FAIL: no running program with a window \"Velmarin\"\n");
        return 1;
    }
    end_session(window, process, "the running program");
    if (failures == 0) std::printf("PASS: the running program closed as the Restart Manager closes it\n");
    return failures == 0 ? 0 : 1;
}

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && std::wstring(argv[1]) == L"--end-session") return end_running_program();
    if (argc != 2) {
        std::printf("usage: window_probe PROGRAM.exe | --end-session\n");
        return 2;
    }
    check_icon(argv[1]);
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
            end_session(w, second.hProcess, "--new-window");
        } else check(false, "--new-window opened no window");
    }

    // The keyboard's context menus, once Calculate has filled the boxes: in
    // a box (Freq, whose menu starts with the box's own entries and ends
    // with "Copy all results", a table headed "Quantity", and the two
    // windows'), and in the view (F2: "Copy picture and markers", then "Copy
    // as Touchstone").
    if (in_front(window, true)) {
        press({VK_TAB, VK_SPACE, VK_TAB});
        for (const bool menu_key : {false, true})
            choose_from_menu(
                process.dwProcessId, menu_key, {VK_UP, VK_UP, VK_UP}, L"Quantity\t",
                menu_key ? "the Menu key in a box, then Up three times" : "Shift+F10 in a box, then Up three times");
        press({VK_F2});
        if (const HWND view = wait_for({process.dwProcessId, nullptr, L"Velmarin: across frequency"})) {
            for (const bool menu_key : {false, true})
                choose_from_menu(process.dwProcessId, menu_key, {VK_DOWN}, L"! Velmarin",
                                 menu_key ? "the Menu key in the view, then Down" : "Shift+F10 in the view, then Down");
            // Nothing would bring a minimised view back: it offers no
            // minimising. F2 in the window brings it forward; in the view,
            // which then has the keyboard, F2 closes it.
            check(!(GetWindowLongPtrW(view, GWL_STYLE) & WS_MINIMIZEBOX), "the view has a minimise box");
            if (in_front(window, true)) {
                press({VK_F2});
                check(IsWindowVisible(view) && in_front(view, false),
                      "F2 in the window did not bring the view forward");
                press({VK_F2});
                Sleep(300);
                check(!IsWindowVisible(view), "F2 in the view did not close it");
            } else check(false, "the window did not come to the foreground over the view");
        } else check(false, "F2 opened no view");
    } else check(false, "the window did not come to the foreground for the keyboard");

    close(window, process, "the window");
    if (failures == 0)
        std::printf(
            "PASS: the native window and its icon, brought forward when started again, a second one beside it, "
            "the keyboard's context menus, the view brought forward and closed by F2, and the Restart Manager and "
            "WM_CLOSE ending the program with status 0\n");
    return failures == 0 ? 0 : 1;
}
