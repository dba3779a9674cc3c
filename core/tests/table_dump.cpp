// SPDX-License-Identifier: GPL-3.0-or-later
// Writes what Copy all results puts on the clipboard, for the test that
// pastes it into real spreadsheets: for a complete run and for a failed one
// after it, and the design window's copy of a design under tolerance, the
// HTML and the text with the given decimal separator, and the text with "."
// beside them as the reference.
//
//   velmarin_table_dump DECIMAL FOLDER
#include <cstdio>
#include <fstream>
#include <string>

#include "design.h"
#include "session.h"

namespace {

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DECIMAL FOLDER\n", argv[0]);
        return 2;
    }
    const std::string decimal = argv[1], folder = argv[2];
    velmarin::Session session;
    const auto dump_tables = [&](const char* name, const velmarin::Table& local, const velmarin::Table& reference) {
        write(folder + "/" + name + ".html", local.html);
        write(folder + "/" + name + ".txt", local.text);
        write(folder + "/" + name + ".reference.txt", reference.text);
    };
    const auto dump = [&](const char* name) { dump_tables(name, session.copy(decimal), session.copy(".")); };
    session.run("1.9", "0.12", "3.0");
    dump("complete");
    session.run("1.9", "0", "3.0");
    dump("failed");
    // Capacitive up to 3·Fo with 10 %, both parts toleranced: every column.
    velmarin::DesignRequest request;
    request.goal = velmarin::Goal::capacitive_to_3fo;
    request.fo = "1";
    request.other = "0.6";
    request.margin = "10";
    request.solved = "3";
    request.tolerance = "0.25 pF";
    request.other_tolerance = "10 %";
    request.decimal = decimal;
    const velmarin::Table local = velmarin::design(request).table;
    request.decimal = ".";
    dump_tables("design", local, velmarin::design(request).table);
    return 0;
}
