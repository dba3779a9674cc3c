// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string_view>

// What a Windows user expects of a program that Qt 6.4 leaves undone.
// Elsewhere the text is printed as it is, and the rest does nothing.

namespace velmarin {

// Writes `text` (UTF-8) to standard output or standard error (`stream`).
// A program built for Windows' desktop is given no console of its own:
// where the stream leads nowhere, the text goes to the console of the
// program that started this one (cmd.exe, PowerShell), if there is one.
// Output redirected to a file or a pipe stays there.
void print(std::FILE* stream, std::string_view text);

// Once the application exists, for all its windows: the close request of
// Windows' Restart Manager (an installer replacing the program, a logoff)
// ends the program, which has nothing to save; Shift+F10 opens the context
// menu as the Menu key does, and leaves the arrows to it rather than to the
// window's system menu; a context menu opened from the keyboard opens with
// its first entry chosen.
void keep_windows_conventions();

}  // namespace velmarin
