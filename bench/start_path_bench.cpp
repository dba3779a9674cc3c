// SPDX-License-Identifier: GPL-3.0-or-later
// What the program's start path does beyond the bare window's, each item
// alone: the running-instance check (a connection of its own, the claim
// taken in one grab of the server, given back as the connection ends), the
// desktop's theme read (its round trips to the XSETTINGS manager), and the
// border colour that the ten result boxes found at every paint before it was
// kept per palette. On X11 (QT_QPA_PLATFORM=xcb, as bench/startup.py runs it).
#include <QApplication>

#include <benchmark/benchmark.h>

#include "desktop_theme.h"
#include "qcolour.h"
#include "running_instance.h"

using namespace velmarin;

namespace {

// As a first start finds the display: nobody holds the claim, it takes it.
void BM_StartPath_RunningInstance(benchmark::State& state) {
    for (auto _ : state) {
        RunningInstance instance("", "", true);
        benchmark::DoNotOptimize(instance.answered());
    }
}
BENCHMARK(BM_StartPath_RunningInstance)->Unit(benchmark::kMicrosecond);

void BM_StartPath_DesktopTheme(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(desktop_theme::asked_contrast());
}
BENCHMARK(BM_StartPath_DesktopTheme)->Unit(benchmark::kMicrosecond);

// The ten boxes' border colour for one paint of the window, as each paint
// found it before.
void BM_StartPath_TenBorderColours(benchmark::State& state) {
    const QPalette p = QApplication::palette();
    for (auto _ : state)
        for (int box = 0; box < 10; ++box)
            benchmark::DoNotOptimize(
                colour::visible_line(p.color(QPalette::Mid), p.color(QPalette::Window), p.color(QPalette::WindowText)));
}
BENCHMARK(BM_StartPath_TenBorderColours)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
