// SPDX-License-Identifier: GPL-3.0-or-later
// A click on Calculate until the result boxes have been repainted: offscreen
// by default; on X11 (QT_QPA_PLATFORM=xcb, as bench/startup.py runs it) until
// the X server has taken the repainted window, which a round trip after the
// flush proves.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#ifdef VELMARIN_X11
#include <xcb/xcb.h>
#endif

#include "designwindow.h"
#include "form1.h"
#include "frequencyview.h"

using namespace velmarin;

namespace {

void reach_the_display() {
#ifdef VELMARIN_X11
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
#endif
}

// Shows a window and waits until it is on the screen.
void show_and_wait(QWidget& window) {
    window.show();
    while (!window.windowHandle() || !window.windowHandle()->isExposed()) QApplication::processEvents();
    QApplication::processEvents();
}

// A click on Calculate, with another frequency each time, so that every
// result box changes.
void calculate_each_time(benchmark::State& state, Form1& window) {
    auto* calc = window.findChild<QPushButton*>(QStringLiteral("calc"));
    auto* freq = window.findChild<QLineEdit*>(QStringLiteral("freq_txt"));
    bool other = false;
    for (auto _ : state) {
        state.PauseTiming();
        freq->setText((other = !other) ? QStringLiteral("2.9") : QStringLiteral("1.9"));
        QApplication::processEvents();
        state.ResumeTiming();
        calc->click();                  // what the button's release does
        QApplication::processEvents();  // the repaint it asks for, flushed to the window system
        reach_the_display();
    }
}

void BM_Window_ClickCalculateToRepainted(benchmark::State& state) {
    Form1 window;
    show_and_wait(window);
    calculate_each_time(state, window);
}
BENCHMARK(BM_Window_ClickCalculateToRepainted)->Unit(benchmark::kMillisecond);

// The view across frequency: opening it (F2) until it has been painted, and
// a Calculate with it open until both windows have been repainted.
void BM_View_OpenToPainted(benchmark::State& state) {
    Form1 window;
    show_and_wait(window);
    auto* toggle = window.findChild<QAction*>(QStringLiteral("across_frequency"));
    for (auto _ : state) {
        toggle->trigger();  // open
        while (!window.frequency_view()->windowHandle()->isExposed()) QApplication::processEvents();
        window.frequency_view()->repaint();
        reach_the_display();
        state.PauseTiming();
        toggle->trigger();  // close
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_View_OpenToPainted)->Unit(benchmark::kMillisecond);

// A companion's first opening, the one every user meets: a fresh window
// each round, whose companion is made, laid out and painted for the first
// time, from its action until it has been painted.
void first_open_to_painted(benchmark::State& state, const QString& action, QWidget* (*companion)(const Form1&)) {
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Form1>();
        show_and_wait(*window);
        auto* toggle = window->findChild<QAction*>(action);
        state.ResumeTiming();
        toggle->trigger();
        while (!companion(*window)->windowHandle()->isExposed()) QApplication::processEvents();
        companion(*window)->repaint();
        reach_the_display();
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// The view across frequency (F2).
void BM_View_FirstOpenToPainted(benchmark::State& state) {
    first_open_to_painted(state, QStringLiteral("across_frequency"),
                          [](const Form1& w) -> QWidget* { return w.frequency_view(); });
}
BENCHMARK(BM_View_FirstOpenToPainted)->Unit(benchmark::kMillisecond);

// The design window (F3), painted with its candidates.
void BM_Design_FirstOpenToPainted(benchmark::State& state) {
    first_open_to_painted(state, QStringLiteral("from_a_target"),
                          [](const Form1& w) -> QWidget* { return w.design_window(); });
}
BENCHMARK(BM_Design_FirstOpenToPainted)->Unit(benchmark::kMillisecond);

// A repaint of the open view, for the worked example and for inputs whose
// axis spans the whole range of a double.
void BM_View_Repaint(benchmark::State& state) {
    static const char* const inputs[][3] = {
        {"1.9", "0.12", "3.0"}, {"9e306", "0.12", "3.0"}, {"1e-300", "1e-300", "1"}};
    const auto& [f, ls, cs] = inputs[state.range(0)];
    state.SetLabel(std::string("Fo ") + f + ", Ls " + ls + ", Cs " + cs);
    Form1 window;
    show_and_wait(window);
    window.findChild<QLineEdit*>(QStringLiteral("freq_txt"))->setText(QString::fromLatin1(f));
    window.findChild<QLineEdit*>(QStringLiteral("Ls_txt"))->setText(QString::fromLatin1(ls));
    window.findChild<QLineEdit*>(QStringLiteral("Cs_txt"))->setText(QString::fromLatin1(cs));
    window.findChild<QPushButton*>(QStringLiteral("calc"))->click();
    window.findChild<QAction*>(QStringLiteral("across_frequency"))->trigger();
    while (!window.frequency_view()->windowHandle()->isExposed()) QApplication::processEvents();
    for (auto _ : state) {
        window.frequency_view()->repaint();
        reach_the_display();
    }
}
BENCHMARK(BM_View_Repaint)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_View_CalculateToRepainted(benchmark::State& state) {
    Form1 window;
    show_and_wait(window);
    window.findChild<QAction*>(QStringLiteral("across_frequency"))->trigger();
    while (!window.frequency_view()->windowHandle()->isExposed()) QApplication::processEvents();
    calculate_each_time(state, window);
}
BENCHMARK(BM_View_CalculateToRepainted)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
