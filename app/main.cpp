// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>

#include "form1.h"
#include "session.h"

int main(int argc, char** argv) {
    prepare_session();
    const auto app = open_display(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmarin"));
    QApplication::setApplicationVersion(QStringLiteral(VELMARIN_DISPLAY_VERSION));
    // Lets Wayland compositors find the desktop entry, and with it the icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMARIN_APP_ID));

    Form1 window;
    window.show();
    return app->exec();
}
