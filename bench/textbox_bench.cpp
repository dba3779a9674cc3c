// SPDX-License-Identifier: GPL-3.0-or-later
// A key press in a box that holds a long paste of mixed-script text, until
// the box has repainted, against a plain line edit holding the same text:
// the box's own fitting and marks must not make typing slower than what Qt's
// line edit costs anyway. Offscreen, in the window's font and box size.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <utility>

#include "textbox.h"
#include "window_font.h"
#include "worked_example.h"

using namespace velmarin;

namespace {

// Hebrew, Arabic, an emoji, a right-to-left override, no-break spaces and
// digits: the mixture that makes text shaping and bidirectional layout work.
QString mixed_text(qsizetype length) {
    const QString piece = QStringLiteral(
        "12,5\u00A0\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \U0001F600 "
        "\u202E3.0 pF\u202C 1\u202F900 MHz ");
    QString text;
    text.reserve(length + piece.size());
    while (text.size() < length) text += piece;
    text.truncate(length);
    return text;
}

// Hebrew and Arabic words alone: every character laid out right to left.
QString right_to_left_text(qsizetype length) {
    const QString piece = QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 ");
    QString text;
    while (text.size() < length) text += piece;
    text.truncate(length);
    return text;
}

void press(QWidget* w, int key, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &down);
    QApplication::sendEvent(w, &up);
}

void BM_KeyPress(benchmark::State& state, bool own, QString (*text_of)(qsizetype)) {
    QWidget window;
    window.setFont(window_font());
    QLineEdit* box = own ? new TextBox(&window) : new QLineEdit(&window);
    box->setGeometry(280, 80, 65, 27);
    box->setAlignment(Qt::AlignCenter);
    box->setMaxLength(std::numeric_limits<int>::max());
    window.resize(velmarin::worked_example::window_width, velmarin::worked_example::window_height);
    box->setText(text_of(state.range(0)));
    window.show();
    box->setFocus();
    box->end(false);
    QApplication::processEvents();
    bool typed = false;
    for (auto _ : state) {
        // A digit typed at the end, then taken back: the text keeps its length.
        if ((typed = !typed)) press(box, Qt::Key_5, QStringLiteral("5"));
        else press(box, Qt::Key_Backspace, QString());
        box->repaint();
    }
    state.counters["characters"] = double(box->text().size());
}

void BM_CaretBlink(benchmark::State& state, bool own) {
    QWidget window;
    window.setFont(window_font());
    QLineEdit* box = own ? new TextBox(&window) : new QLineEdit(&window);
    box->setGeometry(280, 80, 65, 27);
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setText(mixed_text(state.range(0)));
    window.show();
    box->setFocus();
    QApplication::processEvents();
    // What the caret timer asks for: the cursor's rectangle repainted.
    for (auto _ : state) box->repaint(box->inputMethodQuery(Qt::ImCursorRectangle).toRect());
}

// A long paste, and the longest a box takes (the typed digit reaches it).
void lengths(benchmark::internal::Benchmark* b) {
    b->Arg(30'000)->Arg(TextBox::longest_text - 1)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_KeyPress, TextBox, true, mixed_text)->Apply(lengths)->Name("BM_KeyPress/TextBox");
BENCHMARK_CAPTURE(BM_KeyPress, QLineEdit, false, mixed_text)->Apply(lengths)->Name("BM_KeyPress/QLineEdit");
BENCHMARK_CAPTURE(BM_KeyPress, TextBox, true, right_to_left_text)
    ->Apply(lengths)
    ->Name("BM_KeyPressRightToLeft/TextBox");
BENCHMARK_CAPTURE(BM_KeyPress, QLineEdit, false, right_to_left_text)
    ->Apply(lengths)
    ->Name("BM_KeyPressRightToLeft/QLineEdit");

// Ctrl+V with 100 MB on the clipboard, until the box has said it refused it,
// against a plain line edit's own paste, which cuts it to its 32,767
// characters and is taken back.
void BM_RefusedPaste(benchmark::State& state, bool own) {
    QWidget window;
    QLineEdit* box = own ? new TextBox(&window) : new QLineEdit(&window);
    window.show();
    box->setFocus();
    QApplication::clipboard()->setText(QString(50'000'000, '7'));
    bool refused = false;
    if (own) QObject::connect(static_cast<TextBox*>(box), &TextBox::refused, [&] { refused = true; });
    for (auto _ : state) {
        refused = false;
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"));
        QApplication::sendEvent(box, &paste);
        if (own) {
            while (!refused) QApplication::processEvents();
        } else box->undo();
    }
    QApplication::clipboard()->clear();
}
BENCHMARK_CAPTURE(BM_RefusedPaste, TextBox, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RefusedPaste, QLineEdit, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CaretBlink, TextBox, true)->Apply(lengths);
BENCHMARK_CAPTURE(BM_CaretBlink, QLineEdit, false)->Apply(lengths);

// Prints, for each length, what a key press in the box costs against one in
// a plain line edit; uncoloured, as the page of figures takes it.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration && r.aggregate_name != "median") continue;
            const std::string name = r.benchmark_name();
            const std::size_t at = name.find("TextBox");
            const bool own = at != std::string::npos;
            const std::size_t from = own ? at : name.find("QLineEdit");
            if (from == std::string::npos) continue;
            const std::string key = name.substr(0, from) + "*" + name.substr(from + (own ? 7 : 9));
            (own ? own_[key] : plain_[key]) = r.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [key, own] : own_)
            if (const auto plain = plain_.find(key); plain != plain_.end() && plain->second > 0)
                GetOutputStream() << "ratio box / plain line edit, " << key << ": " << own / plain->second << "\n";
    }

private:
    std::map<std::string, double> own_, plain_;
};

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
