// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the README's pictures of the window: the window as it opens, after
// one press of Calculate, grabbed on the platform it runs on (offscreen
// unless QT_QPA_PLATFORM says otherwise: the Windows picture is taken on
// Wine's own Windows platform); and, given a second file, the view across
// frequency for the same run.
#include <QAction>
#include <QApplication>
#include <QPushButton>

#include <cstdio>

#include "form1.h"
#include "frequencyview.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW.png [VIEW.png]\n", argv[0]);
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Form1 window;
    window.show();
    window.findChild<QPushButton*>(QStringLiteral("calc"))->click();
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc == 3) {
        window.findChild<QAction*>(QStringLiteral("across_frequency"))->trigger();
        FrequencyView* view = window.frequency_view();
        view->resize(720, 420);
        if (!view->grab().save(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
    }
    return 0;
}
