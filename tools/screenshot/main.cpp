// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the README's pictures of the window: the window as it opens, after
// one press of Calculate, grabbed on the platform it runs on (offscreen
// unless QT_QPA_PLATFORM says otherwise: the Windows picture is taken on
// Wine's own Windows platform); and, given a second file, the view across
// frequency for the same run. With --check it draws them and compares them
// with the files instead, so that a test can tell when the committed
// pictures no longer show what the program draws.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "form1.h"
#include "frequencyview.h"

namespace {

// The view's size in the picture, as the README shows it.
constexpr QSize view_size(720, 420);

// Where a drawn picture differs from the stored one: nothing, pixel for
// pixel, but for anti-aliased edges, which a font's hinting may move by a
// step of a channel or two.
constexpr int channel_tolerance = 2;

bool same_picture(const QImage& drawn, const QString& file) {
    const QImage stored = QImage(file).convertToFormat(QImage::Format_ARGB32);
    const QImage now = drawn.convertToFormat(QImage::Format_ARGB32);
    if (stored.isNull()) {
        std::fprintf(stderr, "%s cannot be read\n", qPrintable(file));
        return false;
    }
    if (stored.size() != now.size()) {
        std::fprintf(stderr, "%s is %dx%d, the program draws %dx%d\n", qPrintable(file), stored.width(),
                     stored.height(), now.width(), now.height());
        return false;
    }
    int differing = 0;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x) {
            const QRgb a = stored.pixel(x, y), b = now.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > channel_tolerance ||
                std::abs(qGreen(a) - qGreen(b)) > channel_tolerance ||
                std::abs(qBlue(a) - qBlue(b)) > channel_tolerance ||
                std::abs(qAlpha(a) - qAlpha(b)) > channel_tolerance)
                ++differing;
        }
    if (differing > 0)
        std::fprintf(stderr,
                     "%s differs from what the program draws in %d pixels: draw it again with the build's "
                     "screenshot target\n",
                     qPrintable(file), differing);
    return differing == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc > 1 && std::strcmp(argv[1], "--check") == 0;
    const std::vector<const char*> files(argv + 1 + check, argv + argc);
    if (files.empty() || files.size() > 2) {
        std::fprintf(stderr, "usage: %s [--check] WINDOW.png [VIEW.png]\n", argv[0]);
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    velmarin::Form1 window;
    window.show();
    window.findChild<QPushButton*>(QStringLiteral("calc"))->click();
    std::vector<QImage> pictures{window.grab().toImage()};
    if (files.size() == 2) {
        window.findChild<QAction*>(QStringLiteral("across_frequency"))->trigger();
        velmarin::FrequencyView* view = window.frequency_view();
        view->resize(view_size);
        pictures.push_back(view->grab().toImage());
    }
    bool ok = true;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const QString file = QString::fromLocal8Bit(files[i]);
        if (check) ok = same_picture(pictures[i], file) && ok;
        else if (!pictures[i].save(file)) {
            std::fprintf(stderr, "cannot write %s\n", files[i]);
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
