// SPDX-License-Identifier: GPL-3.0-or-later
// The baselines for the start-up benchmark: the least a Qt Widgets program
// can do to show a window of the same size, empty, or (with --text) with
// one caption, which is what makes Qt load the system's fonts.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(528, 217);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) new QLabel(QStringLiteral("Bare"), &window);
    window.show();
    return app.exec();
}
