#include "form1.h"

#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QShowEvent>
#include <QTextDocument>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#ifdef VELMARIN_X11
#include <QGuiApplication>
#include <xcb/xcb.h>
#endif

#include "ui_form1.h"

namespace {

// Arial, or a family with its metrics, at the pixel size the geometry was
// designed for, so that every caption fits on every platform and scale.
QFont window_font() {
    QFont font(QStringList{QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(13);
    font.setBold(true);
    return font;
}

QString from(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Qt takes a tooltip that looks like markup for markup; ours are always
// plain text, whatever they quote.
QString plain_tooltip(const QString& text) {
    return text.isEmpty() ? text : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}
std::string text_of(const QLineEdit* box) { return box->text().toStdString(); }

const QString stale_note = QStringLiteral("Not updated by the last calculation: this is an earlier result.");

// A box that the last run did not write keeps its text, greyed, so that
// nobody takes an earlier result for a current one.
void set_stale(QLineEdit* box, bool stale) {
    if (stale) {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Text, palette.color(QPalette::Disabled, QPalette::Text));
        box->setPalette(palette);
    } else {
        box->setPalette(QPalette());
    }
    box->setToolTip(plain_tooltip(stale ? stale_note : QString()));
    box->setAccessibleDescription(stale ? stale_note : QString());
}

// Qt marks a tool window as a utility window on X11 but leaves it in the
// taskbar. The state is added to the window before it is mapped; Qt merges
// what it finds there with the states of its own.
void keep_out_of_taskbar([[maybe_unused]] QWidget* window) {
#ifdef VELMARIN_X11
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;
    const auto atom = [c](const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return a;
    };
    const xcb_atom_t state = atom("_NET_WM_STATE"), skip_taskbar = atom("_NET_WM_STATE_SKIP_TASKBAR");
    if (state == XCB_ATOM_NONE || skip_taskbar == XCB_ATOM_NONE) return;
    xcb_change_property(c, XCB_PROP_MODE_APPEND, static_cast<xcb_window_t>(window->winId()), state, XCB_ATOM_ATOM, 32, 1,
                        &skip_taskbar);
    xcb_flush(c);
#endif
}

}  // namespace

Form1::Form1(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::Form1>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Qt ends the program only when an ordinary window closes; this tool
    // window is the whole program.
    setAttribute(Qt::WA_QuitOnClose);
    setFont(window_font());
    setWindowIcon(QIcon(QStringLiteral(":/velmarin.png")));

    // A line edit keeps 32,767 characters and silently drops the rest of a
    // longer paste; every box holds whatever is pasted into it, so that the
    // calculation reads all of it.
    for (QLineEdit* box : findChildren<QLineEdit*>()) box->setMaxLength(std::numeric_limits<int>::max());

    for (std::size_t i = 0; i < outputs.size(); ++i) {
        outputs[i] = findChild<QLineEdit*>(from(velmarin::output_boxes[i]));
        Q_ASSERT_X(outputs[i], "Form1", "the stored design lacks a result box");
    }
    connect(ui->calc, &QPushButton::clicked, this, &Form1::calculate);
    ui->Ls_txt->setFocus();
}

Form1::~Form1() = default;

void Form1::showEvent(QShowEvent* event) {
    // Sent before the window is mapped, which is when the window manager reads its state.
    if (!event->spontaneous()) keep_out_of_taskbar(this);
    QWidget::showEvent(event);
}

void Form1::calculate() {
    show_outcome(velmarin::calculate(text_of(ui->freq_txt), text_of(ui->Ls_txt), text_of(ui->Cs_txt)));
}

void Form1::show_outcome(const velmarin::Outcome& outcome) {
    const auto index_of = [](std::string_view box) {
        return static_cast<std::size_t>(std::find(velmarin::output_boxes.begin(), velmarin::output_boxes.end(), box) -
                                        velmarin::output_boxes.begin());
    };
    std::array<bool, velmarin::output_boxes.size()> written{};
    for (const velmarin::Write& w : outcome.writes) {
        const std::size_t i = index_of(w.box);
        outputs[i]->setText(from(w.text));
        written[i] = true;
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) set_stale(outputs[i], !written[i]);

    // The net reactance behind each effective value, for whoever wants it.
    if (outcome.reactances) {
        for (std::size_t k = 0; k < velmarin::harmonic_boxes.size(); ++k) {
            const std::size_t i = index_of(velmarin::harmonic_boxes[k].effective);
            if (!written[i]) continue;
            const velmarin::Reactance& x = (*outcome.reactances)[k];
            outputs[i]->setToolTip(plain_tooltip(QStringLiteral("Net reactance at %1 GHz: %2 \u03A9")
                                                     .arg(from(velmarin::number_text(x.frequency)).trimmed(),
                                                          from(velmarin::number_text(x.ohms)).trimmed())));
        }
    }
    if (outcome.failure) report(from(outcome.failure->message));
}

void Form1::report(const QString& message) {
    // Window-modal rather than a nested event loop: the window stays
    // responsive to repaints, and the program goes on once it is dismissed.
    auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), message, QMessageBox::Ok, this);
    // The message quotes what was typed: shown as text, never as markup
    // that could load files or draw a heading of its own.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    // Centred on the window, as Qt places it, but never past the screen's
    // edge: the window may stand near one, or be wider than the screen.
    const QRect room = box->screen()->availableGeometry();
    QRect frame = box->frameGeometry();
    frame.moveRight(std::min(frame.right(), room.right()));
    frame.moveBottom(std::min(frame.bottom(), room.bottom()));
    frame.moveLeft(std::max(frame.left(), room.left()));
    frame.moveTop(std::max(frame.top(), room.top()));
    box->move(frame.topLeft());
}
