// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QScreen>

#include "form1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmarin"));
    QApplication::setApplicationVersion(QStringLiteral(VELMARIN_DISPLAY_VERSION));
    // Lets Wayland compositors find the desktop entry, and with it the icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELMARIN_APP_ID));

    Form1 window;
    // Centred where the window system lets the program place its window.
    window.move(window.screen()->availableGeometry().center() - window.rect().center());
    window.show();
    return app.exec();
}
