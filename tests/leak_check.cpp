// SPDX-License-Identifier: GPL-3.0-or-later
// A deliberate leak in the project's own code, made as the program's own
// handlers make their allocations: from a slot that the event loop (GLib's,
// in Debian's Qt) calls. Run under LeakSanitizer with the project's
// suppressions, it must still be reported: they hide only what third-party
// libraries leave behind.
#include <QCoreApplication>
#include <QTimer>

#include "command_line.h"

namespace {

// Volatile, so that an optimiser cannot leave the allocation out, as it may
// for one whose pointer nothing reads.
velmarin::CommandLine* volatile kept = nullptr;

[[gnu::noinline]] void leak_on_purpose() {
    kept = new velmarin::CommandLine{velmarin::Request::help, "leaked on purpose", "", {}, ""};
    kept = nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, [&app] {
        leak_on_purpose();
        app.quit();
    });
    return app.exec();
}
