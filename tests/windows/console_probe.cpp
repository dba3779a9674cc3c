// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a program built for Windows' desktop from a console of this probe's
// own, as cmd.exe runs one: the program is given no standard handles (where
// Wine would otherwise hand it this probe's), or, where output is
// redirected, a pipe for standard output. Checks what the program printed,
// and where: in the console, or through the pipe.
//
// Usage: console_probe PROGRAM.exe VERSION
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int failures = 0;

struct Run {
    DWORD status = 1;
    std::wstring console, piped;  // what appeared in the console, and through the pipe
};

// The console's text, line by line, without the blanks that fill each line.
std::wstring console_text(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    GetConsoleScreenBufferInfo(console, &info);
    std::wstring text;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        std::wstring line(std::size_t(info.dwSize.X), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(console, line.data(), DWORD(line.size()), COORD{0, y}, &read);
        line.resize(line.find_last_not_of(L' ') + 1);
        if (!line.empty() || y < info.dwCursorPosition.Y) text += line + L"\n";
    }
    return text;
}

Run run(const wchar_t* program, const wchar_t* arguments, bool piped) {
    Run result;
    // A console of the probe's own, empty, for each run.
    FreeConsole();
    if (!AllocConsole()) {
        std::printf("FAIL: cannot make a console (error %lu)\n", GetLastError());
        ++failures;
        return result;
    }
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    HANDLE read_end = nullptr, write_end = nullptr;
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    if (piped) CreatePipe(&read_end, &write_end, &inherited, 0);
    std::wstring command = L"\"" + std::wstring(program) + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write_end;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program, command.data(), nullptr, nullptr, piped, 0, nullptr, nullptr, &startup, &process)) {
        std::printf("FAIL: cannot start the program (error %lu)\n", GetLastError());
        ++failures;
        return result;
    }
    if (piped) CloseHandle(write_end);
    if (piped) {
        char buffer[4096];
        DWORD got = 0;
        std::string bytes;
        while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got) bytes.append(buffer, got);
        CloseHandle(read_end);
        result.piped.assign(bytes.begin(), bytes.end());
    }
    WaitForSingleObject(process.hProcess, 180000);
    GetExitCodeProcess(process.hProcess, &result.status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    result.console = console_text(console);
    CloseHandle(console);
    return result;
}

void expect(bool ok, const wchar_t* what, const Run& r) {
    if (ok) return;
    std::printf("FAIL: %ls (status %lu; the console shows \"%ls\", the pipe \"%ls\")\n", what, r.status,
                r.console.c_str(), r.piped.c_str());
    ++failures;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::printf("usage: console_probe PROGRAM.exe VERSION\n");
        return 2;
    }
    const wchar_t* program = argv[1];
    const std::wstring version = L"velmarin " + std::wstring(argv[2]);

    Run r = run(program, L"--version", false);
    expect(r.status == 0 && r.console == version + L"\n", L"--version printed no version in the console", r);
    r = run(program, L"/?", false);
    expect(r.status == 0 && r.console.starts_with(L"Usage: velmarin"), L"/? printed no usage in the console", r);
    // A refusal, on standard error.
    r = run(program, L"--frobnicate", false);
    expect(r.status == 2 && r.console.starts_with(L"velmarin: unknown option '--frobnicate'"),
           L"a refused argument was not reported in the console", r);
    // Redirected, the output goes where it was sent, and only there.
    r = run(program, L"--version", true);
    expect(r.status == 0 && r.piped == version + L"\r\n" && r.console.empty(),
           L"--version redirected to a pipe did not go there alone", r);
    FreeConsole();
    if (failures == 0) std::printf("PASS: --version, /? and a refusal in the console, and --version through a pipe\n");
    return failures == 0 ? 0 : 1;
}
