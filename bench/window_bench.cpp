// SPDX-License-Identifier: GPL-3.0-or-later
// A click on Calculate until the window has repainted, offscreen.
#include <QApplication>
#include <QPushButton>

#include <benchmark/benchmark.h>

#include "form1.h"

namespace {

void BM_Window_ClickCalculateAndRepaint(benchmark::State& state) {
    Form1 window;
    window.show();
    QApplication::processEvents();
    auto* calc = window.findChild<QPushButton*>(QStringLiteral("calc"));
    for (auto _ : state) {
        calc->click();
        window.repaint();  // paints now, as the next frame would
    }
}
BENCHMARK(BM_Window_ClickCalculateAndRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
