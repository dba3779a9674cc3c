// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "designwindow.h"
#include "frequencyview.h"
#include "picture.h"
#include "placement.h"
#include "prepared_qimage.h"
#include "qstring.h"
#include "text.h"
#include "textbox.h"
#include "ui_form1.h"
#include "window_font.h"

namespace velmarin {

namespace {

std::string text_of(const QLineEdit* box) { return box->text().toStdString(); }

QPixmap pixmap_of(const PreparedImage& image) { return QPixmap::fromImage(qimage_of(image)); }

// The failure message, which its window places and gives its hints as it
// is shown: then its size is final (a message box takes it only once it is
// visible), and it is not yet on the screen, where a move of a window that
// is being framed lands differently under different window managers.
class FailureBox : public QMessageBox {
public:
    FailureBox(std::function<void(QMessageBox*)> showing, QWidget* parent)
        : QMessageBox(QMessageBox::Warning, QString(), QString(), QMessageBox::Ok, parent),
          showing_(std::move(showing)) {}

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (!event->spontaneous()) showing_(this);
    }

private:
    std::function<void(QMessageBox*)> showing_;
};

// Screen readers are to see the window as what it is, a frame; a plain
// QWidget would be shown as a filler.
QAccessibleInterface* accessible_window(const QString&, QObject* object) {
    if (auto* form = qobject_cast<Form1*>(object); form && form->isWindow())
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

}  // namespace

Form1::Form1(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::Form1>()) {
    static const bool accessible_factory_installed = (QAccessible::installFactory(accessible_window), true);
    Q_UNUSED(accessible_factory_installed);

    // A fixed-size tool window with a close box only. On Windows a fixed size
    // alone still gets a resizing border; the dialog hint takes it away. On
    // X11 Qt makes every tool window transient for a hidden window of its
    // own, and a window manager that lets such a window be minimised (KWin)
    // then shows no way back to it: there the window is an ordinary one to
    // Qt, and the X11 hints make it the utility window it is.
    const Qt::WindowType kind = X11Hints::active() ? Qt::Window : Qt::Tool;
    setWindowFlags(kind | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // Qt ends the program only when an ordinary window closes; this tool
    // window is the whole program.
    setAttribute(Qt::WA_QuitOnClose);
    // Before the controls exist, so that they are laid out once, in it.
    setFont(window_font());
    ui->setupUi(this);
    x11_hints.proceed();

    // The picture and the icon from the pixels the build prepared, which
    // need no image decoder: the specified 32 x 32 icon, and its 64 x 64
    // drawing for screens at twice the scale, of which Qt takes the sharper.
    // (Every size goes to the window system at start-up; a title bar or a
    // task switcher wants no more.)
    ui->Image1->setPixmap(pixmap_of(images::circuit));
    ui->Image1->installEventFilter(this);
    QIcon icon;
    for (const PreparedImage* image : {&images::icon32, &images::icon64}) icon.addPixmap(pixmap_of(*image));
    setWindowIcon(icon);

    for (std::size_t i = 0; i < outputs.size(); ++i) {
        outputs[i] = findChild<TextBox*>(qstring(result_boxes[i].name));
        Q_ASSERT_X(outputs[i], "Form1", "the stored design lacks a result box");
        outputs[i]->setAccessibleName(qstring(result_boxes[i].accessible_name));
    }
    for (TextBox* box : findChildren<TextBox*>())
        connect(box, &TextBox::refused, this, [this, box](qsizetype length) {
            const QByteArray name = box->accessibleName().toUtf8();
            report(QStringLiteral("Velmarin: text not taken"),
                   QString::fromStdString(
                       refused_edit_message(std::string_view(name.constData(), std::size_t(name.size())),
                                            std::size_t(length), std::size_t(TextBox::longest_text))));
        });
    // Copy all results: Ctrl+Shift+C anywhere in the window, and in every
    // box's context menu.
    copy_all = window_action(QStringLiteral("Copy all results"), QStringLiteral("copy_all"),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), &Form1::copy_all_results);
    across_frequency = window_action(QStringLiteral("Show across frequency (F2)"), QStringLiteral("across_frequency"),
                                     QKeySequence(Qt::Key_F2), &Form1::toggle_frequency_view);
    from_a_target = window_action(QStringLiteral("Design from a target (F3)"), QStringLiteral("from_a_target"),
                                  QKeySequence(Qt::Key_F3), &Form1::toggle_design_window);
    for (TextBox* box : findChildren<TextBox*>()) box->set_window_actions({copy_all, across_frequency, from_a_target});
    connect(ui->calc, &QPushButton::clicked, this, &Form1::calc_clicked);
    ui->calc->installEventFilter(this);
    ui->Ls_txt->setFocus();
}

Form1::~Form1() = default;

QAction* Form1::window_action(const QString& text, const QString& name, const QKeySequence& key,
                              void (Form1::*slot)()) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, slot);
    return action;
}

void Form1::showEvent(QShowEvent* event) {
    // Sent before the window is mapped, which is when the window manager reads its hints.
    if (!event->spontaneous()) {
        x11_hints.apply(this);
        if (!placed) place();
    }
    QWidget::showEvent(event);
}

void Form1::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    // Some window managers offer what the window does not: full screen
    // (KWin, xfwm4), or minimising a window that no taskbar entry brings
    // back (xfwm4). Whatever they were asked, it goes back at once to what
    // it is, on the screen. (Windows lists no tool window in its task
    // switcher either, but minimises it only when every window goes, and
    // brings it back with them.)
    Qt::WindowStates unwanted = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (X11Hints::active()) unwanted |= Qt::WindowMinimized;
    if (windowState() & unwanted)
        QMetaObject::invokeMethod(
            this, [this] { setWindowState(Qt::WindowNoState); }, Qt::QueuedConnection);
}

void Form1::place() {
    placed = true;
    // Before the first mapping X11 has not said how wide the frame is (Windows
    // has); a title bar is what matters for the centring and for keeping the
    // window reachable, so until the window system tells, the frame is taken
    // as a title bar and a border as the style draws them.
    const int border = style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const QMargins estimate(border, style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this), border, border);
    winId();  // the native window, which the program's other windows are told apart from
    const QMargins told = frame_before_shown(this);
    const QPoint inside =
        place_window(size(), told.isNull() ? estimate : told, screen()->availableGeometry(), other_instances(this));
    move(inside - QPoint(told.left(), told.top()));
}

void Form1::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (painted_once) return;
    painted_once = true;
    // Where the window stands once shown: until the user moves it away, the
    // program may move it to make room beside it.
    home = geometry().topLeft();
    // Window managers that keep tool windows out of the taskbar do not focus
    // them when they open (Openbox, Mutter): ask for it, so that typing goes
    // to Ls_txt at once. Asked once the window is on the screen and drawn,
    // as the request waits for the window system's answer, and only if no
    // window of the program has the keyboard by then.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!QApplication::activeWindow()) activateWindow();
        },
        Qt::QueuedConnection);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    // The window goes back where it stood once the view that it made room
    // for closes, unless the user has moved it since.
    if ((watched == frequency_view_.get() || watched == design_window_.get()) && event->type() == QEvent::Hide) {
        if (made_room && geometry().topLeft() == made_room->to) setGeometry(QRect(made_room->from, size()));
        made_room.reset();
        return false;
    }
    // The picture at the screen's scale, from the drawing made for it, and
    // in the text colour where its blue would not stand out. At 1x in its
    // own blue the label shows the specified pixmap itself.
    if (watched == ui->Image1 && event->type() == QEvent::Paint) {
        const qreal ratio = ui->Image1->devicePixelRatioF();
        const QPalette& palette = ui->Image1->palette();
        if (std::abs(ratio - 1.0) < 0.01 && !picture::in_text_colour(palette)) return false;
        QImage image = picture::image_for(ratio, palette);
        image.setDevicePixelRatio(qreal(image.width()) / ui->Image1->pixmap().width());
        QPainter painter(ui->Image1);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QPointF(0, 0), image);
        return true;
    }
    // Enter on the focused Calculate button presses it, as on Windows; Qt
    // does so only for buttons in dialogs. Enter in a box stays inert.
    if (watched == ui->calc && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            if (!key->isAutoRepeat()) ui->calc->animateClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::calc_clicked() {
    render(session.run(text_of(ui->freq_txt), text_of(ui->Ls_txt), text_of(ui->Cs_txt), bool(frequency_view_)));
}

ViewScreen Form1::view_screen() {
    return session.view(text_of(ui->freq_txt), text_of(ui->Ls_txt), text_of(ui->Cs_txt));
}

void Form1::render(const Screen& screen) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const BoxScreen& b = screen.boxes[i];
        if (b.text) outputs[i]->setText(qstring(*b.text));
        outputs[i]->set_stale_note(qstring(b.note));
        outputs[i]->set_detail(qstring(b.description));
    }
    // Pressing Calculate changes ten boxes away from the focus: a screen
    // reader hears what came of it from the button (Qt tells it the
    // description changed).
    ui->calc->setAccessibleDescription(qstring(screen.summary));
    if (screen.view) frequency_view_->show_screen(*screen.view);
    if (screen.message) report(QStringLiteral("Velmarin: cannot calculate"), qstring(*screen.message));
}

void Form1::toggle_frequency_view() {
    if (frequency_view_ && frequency_view_->isVisible()) {
        frequency_view_->close();
        return;
    }
    if (!frequency_view_) {
        frequency_view_ = std::make_unique<FrequencyView>(this);
        frequency_view_->installEventFilter(this);
    }
    frequency_view_->show_screen(view_screen());
    open_beside(frequency_view_.get());
}

void Form1::toggle_design_window() {
    if (design_window_ && design_window_->isVisible()) {
        design_window_->close();
        return;
    }
    if (!design_window_) {
        design_window_ = std::make_unique<DesignWindow>(
            this,
            [this] {
                return DesignWindow::MainTexts{text_of(ui->freq_txt), text_of(ui->Ls_txt), text_of(ui->Cs_txt)};
            },
            [this](Part part, const std::string& text) {
                // As if typed into the box, and Calculate pressed.
                (part == Part::cs ? ui->Cs_txt : ui->Ls_txt)->setText(QString::fromStdString(text));
                calc_clicked();
            });
        design_window_->installEventFilter(this);
        // It follows the inputs it reads.
        for (QLineEdit* box : {ui->freq_txt, ui->Ls_txt, ui->Cs_txt})
            connect(box, &QLineEdit::textChanged, design_window_.get(), [this] {
                if (design_window_->isVisible()) design_window_->refresh();
            });
    }
    design_window_->refresh();
    open_beside(design_window_.get());
}

void Form1::open_beside(QWidget* companion) {
    // Beside the window, within the screen, apart from it: where there is
    // no room beside it, the window moves over to make room, if the user
    // has not moved it, and goes back when the companion closes. Frames are
    // taken as the window manager reports the window's; the companion's, not
    // yet framed, is taken to be like it, with room for a grip below, as a
    // resizable window may have (Openbox).
    const QMargins frame = X11Hints::frame_of(this);
    const QMargins view_frame = frame + QMargins(0, 0, 0, 8);
    const QSize view_grown(view_frame.left() + view_frame.right(), view_frame.top() + view_frame.bottom());
    const QRect inner = geometry(), outer = inner.marginsAdded(frame);
    const bool may_move = home && (inner.topLeft() == *home || (made_room && inner.topLeft() == made_room->to));
    const Pair pair = arrange_pair(outer, may_move, companion->size() + view_grown,
                                   companion->minimumSizeHint().expandedTo(companion->minimumSize()) + view_grown,
                                   screen()->availableGeometry(), 4);
    if (pair.window != outer) {
        const QPoint to = pair.window.topLeft() + QPoint(frame.left(), frame.top());
        made_room = MadeRoom{made_room ? made_room->from : inner.topLeft(), to};
        setGeometry(QRect(to, inner.size()));
    }
    // Its own rectangle, which every window manager frames where it stands.
    companion->setGeometry(pair.view.marginsRemoved(view_frame));
    companion->show();
    companion->raise();
    companion->activateWindow();
}

void Form1::copy_all_results() {
    Shown shown;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        shown.texts[i] = outputs[i]->text().toStdString();
        shown.earlier[i] = outputs[i]->is_stale();
    }
    // Numbers as a spreadsheet of the user's locale reads them from text.
    const Table table = session.table(shown, QLocale().decimalPoint().toStdString());
    auto* data = new QMimeData;
    data->setText(qstring(table.text));
    data->setHtml(qstring(table.html));
    QGuiApplication::clipboard()->setMimeData(data);
}

void Form1::report(const QString& title, const QString& message) {
    // Window-modal rather than a nested event loop: the window stays
    // responsive to repaints, and the program goes on once it is dismissed.
    if (!failure_box) {
        failure_box = new FailureBox(
            [this](QMessageBox* box) {
                // The message is told what the window is told: no
                // minimising, no taskbar entry of its own.
                x11_hints.apply(box);
                centre_failure_box();
            },
            this);
        // The message quotes what was typed: shown as text, never as markup
        // that could load files or draw a heading of its own.
        failure_box->setTextFormat(Qt::PlainText);
        // Window managers that do not focus tool windows on their own do not
        // give the focus back to this one either when the message closes; Qt
        // puts it back on the box or button that had it.
        connect(failure_box, &QMessageBox::finished, this, [this] { activateWindow(); });
    }
    QMessageBox* const box = failure_box;
    // A title of its own: window managers that find two windows of one
    // title number the second ("Velmarin <2>").
    box->setWindowTitle(title);
    box->setText(message);
    // Centred on the window again each time, wherever it was last.
    box->setAttribute(Qt::WA_Moved, false);
    box->open();
    // Scaled, the message can come out a pixel larger than it was placed at.
    const QRect at = box->frameGeometry(), inside = kept_on_screen(at);
    if (inside != at) box->move(box->pos() + inside.topLeft() - at.topLeft());
}

void Form1::centre_failure_box() {
    // Centred on the window, frame included, at the size the message takes
    // as it opens (Qt centres it at the size it had before), but never past
    // the screen's edge: the window may stand near one, or be wider than the
    // screen. Its frame is taken to be like the window's; a window not yet
    // shown is placed by its own corner, inside the frame.
    QMessageBox* const box = failure_box;
    const QRect outer = frameGeometry(), inner = geometry();
    const QMargins frame_margins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                                 outer.bottom() - inner.bottom());
    QRect frame = QRect(QPoint(), box->size()).marginsAdded(frame_margins);
    frame.moveCenter(outer.center());
    box->move(kept_on_screen(frame).topLeft() + QPoint(frame_margins.left(), frame_margins.top()));
}

QRect Form1::kept_on_screen(QRect frame) const {
    const QRect room = screen()->availableGeometry();
    frame.moveRight(std::min(frame.right(), room.right()));
    frame.moveBottom(std::min(frame.bottom(), room.bottom()));
    frame.moveLeft(std::max(frame.left(), room.left()));
    frame.moveTop(std::max(frame.top(), room.top()));
    return frame;
}

}  // namespace velmarin
