// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline of the start-up benchmark: the least a Qt Widgets program can
// do to show a window of Velmarin's shape. It builds the same stored design
// (with plain line edits), in the same font, with the same picture, and
// nothing else: no icon, no window-manager hints, no calculation.
#include <QApplication>
#include <QWidget>

#include "prepared_qimage.h"
#include "ui_bare_form.h"
#include "window_font.h"

using namespace velmarin;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFont(window_font());
    Ui::Form1 ui;
    ui.setupUi(&window);
    window.setWindowTitle(QStringLiteral("Bare"));
    ui.Image1->setPixmap(QPixmap::fromImage(qimage_of(velmarin::images::circuit)));
    window.show();
    return app.exec();
}
