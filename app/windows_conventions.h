// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string_view>

// What a Windows user expects of a program that Qt 6.4 leaves undone.
// Elsewhere the text is printed as it is.

namespace velmarin {

// Writes `text` (UTF-8) to standard output or standard error (`stream`).
// A program built for Windows' desktop is given no console of its own:
// where the stream leads nowhere, the text goes to the console of the
// program that started this one (cmd.exe, PowerShell), if there is one.
// Output redirected to a file or a pipe stays there.
void print(std::FILE* stream, std::string_view text);

}  // namespace velmarin
