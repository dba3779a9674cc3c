// SPDX-License-Identifier: GPL-3.0-or-later
#include "textbox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextDocument>
#include <QValidator>

#include <cmath>
#include <limits>

#include "pasted_text.h"
#include "qcolour.h"
#include "qstring.h"
#include "text.h"
#include "window_system.h"

namespace velmarin {

namespace {

// Qt's own inner margin between a line edit's contents and its text.
constexpr int text_margin = 2;
// The smallest a text is drawn to make it fit: 70 % of the box's font, 9 of
// its 13 pixels, the size of small print that is still read without effort.
constexpr double smallest_scale = 0.7;
// Room a tooltip gives a long text before it is cut in the middle.
constexpr std::size_t tooltip_characters = 200;
// Characters of a long text a tooltip line holds.
constexpr qsizetype tooltip_line = 60;

const QString ellipsis = QStringLiteral("\u2026");

// What was measured of a text: a part of it and that part's width.
struct Measured {
    QStringView part;
    qreal width;
};

// The start (or the end) of `text` that is wider than `room`, found by
// measuring ever longer parts, or the whole text when it is not wider: a
// pasted megabyte costs what its first few hundred characters do.
template <typename Metrics>
Measured wider_than(const Metrics& metrics, QStringView text, qreal room, bool from_end = false) {
    for (qsizetype n = 64; n < text.size(); n *= 4) {
        // Never half of a surrogate pair.
        if (from_end ? text[text.size() - n].isLowSurrogate() : text[n - 1].isHighSurrogate()) ++n;
        const QStringView part = from_end ? text.right(n) : text.left(n);
        const qreal width = metrics.horizontalAdvance(part.toString());
        if (width > room) return {part, width};
    }
    return {text, qreal(metrics.horizontalAdvance(text.toString()))};
}

// Refuses, whole, an edit that would make the text longer than a box takes;
// a line edit's own limit would cut a paste silently. Texts the program sets
// are not validated.
class LengthLimit : public QValidator {
public:
    explicit LengthLimit(LengthGuard* guard) : QValidator(guard), guard_(guard) {}
    State validate(QString& input, int&) const override {
        if (input.size() <= LengthGuard::longest_text) return Acceptable;
        // Told once the edit is over, not from inside it.
        QMetaObject::invokeMethod(
            guard_, [guard = guard_, n = input.size()] { emit guard->refused(n); }, Qt::QueuedConnection);
        return Invalid;
    }

private:
    LengthGuard* guard_;
};

}  // namespace

LengthGuard::LengthGuard(QLineEdit* edit, bool own_menu) : QObject(edit), edit_(edit), own_menu_(own_menu) {
    // No limit of the line edit's own, which cuts a longer paste silently.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setValidator(new LengthLimit(this));
    edit->installEventFilter(this);
}

bool LengthGuard::refuses(qsizetype incoming, qsizetype replaced) {
    const qsizetype length = incoming < 0 ? 0 : edit_->text().size() - replaced + incoming;
    if (incoming >= 0 && length <= longest_text) return false;
    QMetaObject::invokeMethod(
        this, [this, length] { emit refused(length); }, Qt::QueuedConnection);
    return true;
}

void LengthGuard::paste(PasteSource source) {
    if (edit_->isReadOnly()) return;
    const qsizetype replaced = edit_->selectedText().size();
    if (const std::optional<Pasted> p = foreign_pasted_text(source, longest_text)) {
        if (!refuses(p->too_long ? -1 : p->text.size(), replaced) && !p->text.isEmpty()) edit_->insert(p->text);
        return;
    }
    // The program's own, which costs nothing to look at.
    const QString text = QGuiApplication::clipboard()->text(source == PasteSource::selection ? QClipboard::Selection
                                                                                             : QClipboard::Clipboard);
    if (!refuses(text.size(), replaced)) edit_->insert(text);
}

bool LengthGuard::drop(QDropEvent* event) {
    if (!event->mimeData()->hasText() || edit_->isReadOnly()) return false;
    // From another program: its size asked first. From the program itself,
    // or where the platform cannot say, Qt's own drop, looked at first.
    std::optional<Pasted> p = event->source() ? std::nullopt : foreign_pasted_text(PasteSource::drop, longest_text);
    if (!p && !refuses(event->mimeData()->text().size(), 0)) return false;
    if (p && !refuses(p->too_long ? -1 : p->text.size(), 0)) {
        edit_->deselect();
        edit_->setCursorPosition(edit_->cursorPositionAt(event->position().toPoint()));
        edit_->insert(p->text);
        event->acceptProposedAction();
        return true;
    }
    event->ignore();
    return true;
}

void LengthGuard::guard_menu(QMenu* menu) {
    // Its Paste, like Ctrl+V, looks at the length before inserting anything.
    // It is the action Qt connected to paste(), by name, so that only the
    // name's form of disconnect finds it.
    for (QAction* action : menu->actions())
        if (disconnect(action, SIGNAL(triggered()), edit_, SLOT(paste())))
            connect(action, &QAction::triggered, this, [this] { paste(PasteSource::clipboard); });
}

bool LengthGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) && !edit_->isReadOnly()) {
            paste(PasteSource::clipboard);
            event->accept();
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        // A middle click pastes the selection where it was pressed.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton &&
            QGuiApplication::clipboard()->supportsSelection() && !edit_->isReadOnly()) {
            edit_->deselect();
            paste(PasteSource::selection);
            event->accept();
            return true;
        }
        return false;
    case QEvent::Drop: return drop(static_cast<QDropEvent*>(event));
    case QEvent::ContextMenu: {
        if (!own_menu_) return false;
        QMenu* menu = edit_->createStandardContextMenu();
        guard_menu(menu);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    default: return false;
    }
}

QString refused_message(const QString& box, qsizetype length) {
    return qstring(refused_edit_message(utf8(box), std::size_t(length), std::size_t(LengthGuard::longest_text)));
}

QString refused_title() { return window_title(u"text not taken"); }

void report_refused(QWidget* window, const QString& box, qsizetype length) {
    auto* message =
        new QMessageBox(QMessageBox::Warning, refused_title(), refused_message(box, length), QMessageBox::Ok, window);
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->open();
}

TextBox::TextBox(QWidget* parent) : QLineEdit(parent), guard_(new LengthGuard(this, false)) {
    connect(guard_, &LengthGuard::refused, this, &TextBox::refused);
    connect(this, &QLineEdit::textChanged, this, [this] {
        forget_measures();
        update_notes();
    });
}

void TextBox::forget_measures() {
    fit_.reset();
    cut_.reset();
    ++revision_;
}

QRect TextBox::text_area() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents =
        style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
    return contents.adjusted(text_margin, 0, -text_margin, 0);
}

TextBox::Drawn TextBox::drawn() const {
    if (!fit_) fit_ = fit();
    return fit_->drawn;
}

bool TextBox::is_shortened() const {
    if (!fit_) fit_ = fit();
    return fit_->shortened;
}

TextBox::Fit TextBox::fit() const {
    const int room = text_area().width();
    QFont f = font();
    const QString whole = text();
    if (wider_than(QFontMetrics(f), whole, room).width <= room) return {{whole, f}, false};

    // The blanks in front are part of the text, not of what a person reads.
    const QStringView visible = QStringView(whole).trimmed();
    const bool in_pixels = f.pixelSize() > 0;
    const double size = in_pixels ? f.pixelSize() : f.pointSizeF();
    const double smallest = in_pixels ? std::floor(size * smallest_scale) : size * smallest_scale;
    for (double s = size - (in_pixels ? 1 : 0.5); s >= smallest; s -= in_pixels ? 1 : 0.5) {
        if (in_pixels) f.setPixelSize(int(s));
        else f.setPointSizeF(s);
        if (wider_than(QFontMetrics(f), visible, room).width <= room) return {{visible.toString(), f}, false};
    }
    const QFontMetrics smallest_metrics(f);
    const QString start = wider_than(smallest_metrics, visible, room).part.toString();
    return {{smallest_metrics.elidedText(start, Qt::ElideRight, room), f}, true};
}

Qt::Edges TextBox::cut_edges() const {
    // Qt's cursor rectangle reaches five pixels to the left of the cursor.
    const int position = cursorPosition(), x = cursorRect().x() + 5;
    if (cut_ && cut_->cursor_position == position && cut_->cursor_x == x) return cut_->edges;
    // Where the text starts and ends, from where the cursor stands in it;
    // only as much of each side is measured as reaches past the edge.
    const QRect area = text_area();
    const QFontMetricsF metrics(font());
    const QString whole = text();
    const qreal left_room = x - area.left() + 1, right_room = area.right() + 2 - x;
    Qt::Edges cut;
    if (wider_than(metrics, QStringView(whole).left(position), left_room, true).width > left_room) cut |= Qt::LeftEdge;
    if (wider_than(metrics, QStringView(whole).mid(position), right_room).width > right_room) cut |= Qt::RightEdge;
    cut_ = Cut{position, x, cut};
    return cut;
}

TextBox::Painted TextBox::painted_now() const {
    return {cursorPosition(), cursorRect(), selectionStart(),  selectedText().size(),
            revision_,        size(),       devicePixelRatio()};
}

bool TextBox::keeps_picture() const {
    return may_keep_picture_ && isVisible() && hasFocus() && text().size() >= long_edited_text;
}

void TextBox::set_keeps_picture(bool keep) {
    may_keep_picture_ = keep;
    painted_.reset();
    update();
}

void TextBox::update_picture() {
    if (!keeps_picture()) {
        painted_.reset();
        return;
    }
    const Painted before = painted_now();
    if (painted_ && painted_->settled && painted_->state == before) return;
    QPixmap picture(size() * devicePixelRatio());
    picture.setDevicePixelRatio(devicePixelRatio());
    picture.fill(Qt::transparent);
    // Here, outside any paint event: from the box's own, render() would leave
    // that event nowhere to paint (Qt forgets where it paints when render()
    // returns), and the box blank on the screen. The box's paint event,
    // drawing straight through, draws into the picture.
    rendering_ = true;
    render(&picture, QPoint(), QRegion(), {});
    rendering_ = false;
    // The line edit scrolls its text as it draws it, and may scroll it again
    // at the next repaint: until a drawing leaves the scroll as it found it,
    // each repaint draws again, as it would without the picture.
    const Painted after = painted_now();
    painted_ = Picture{after, std::move(picture), after == before};
}

void TextBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (watched_window_) watched_window_->removeEventFilter(this);
    watched_window_ = window();
    watched_window_->installEventFilter(this);
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (watched_window_) watched_window_->removeEventFilter(this);
    watched_window_ = nullptr;
    painted_.reset();
}

bool TextBox::eventFilter(QObject* watched, QEvent* event) {
    // The window is about to repaint what has changed: a long text being
    // edited is drawn into its picture first, if it changed, so that the
    // repaint shows the picture. (A repaint that finds the picture out of
    // date, such as one of a window uncovered, draws the box directly.)
    if (watched == watched_window_ && event->type() == QEvent::UpdateRequest) update_picture();
    return QLineEdit::eventFilter(watched, event);
}

void TextBox::paintEvent(QPaintEvent* event) {
    // A long text being edited is drawn once into a picture, and the
    // repaints that change nothing (the caret's blinks) show the picture:
    // Qt's line edit draws every character of its line at each, which for
    // 100,000 of them costs tens of milliseconds twice a second. The caret
    // then stays as drawn (on, after a key) until the next change.
    if (!rendering_ && painted_ && keeps_picture() && painted_->state == painted_now() &&
        (painted_->settled || !painted_->shown)) {
        painted_->shown = true;
        QPainter(this).drawPixmap(0, 0, painted_->picture);
        return;
    }
    paint_contents(event);
    // The style's frame can stand out little from the window, or not at
    // all (Fusion darkens the window's colour, which a black palette keeps
    // black): a line that keeps 3:1 against the window goes over it.
    if (!edge_) {
        const QColor window = (parentWidget() ? parentWidget()->palette() : palette()).color(QPalette::Window);
        edge_ = colour::visible_line(palette().color(QPalette::Mid), window, palette().color(QPalette::WindowText));
    }
    QPainter p(this);
    p.setPen(QPen(*edge_, 1));
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void TextBox::paint_contents(QPaintEvent* event) {
    const Drawn s = hasFocus() ? Drawn{} : drawn();
    if (hasFocus() || (s.text == text() && s.font == font())) {
        QLineEdit::paintEvent(event);
        const Qt::Edges cut = hasFocus() ? cut_edges() : Qt::Edges{};
        if (!cut) return;
        // An ellipsis at each side that runs on, inside the text's room, on a
        // patch of the background that covers the cut glyphs out to the edge.
        QPainter p(this);
        const QRect area = text_area();
        const int w = fontMetrics().horizontalAdvance(ellipsis) + 1;
        for (const Qt::Edge edge : {Qt::LeftEdge, Qt::RightEdge}) {
            if (!(cut & edge)) continue;
            const bool left = edge == Qt::LeftEdge;
            const QRect mark(left ? area.left() : area.right() - w + 1, area.top(), w, area.height());
            p.fillRect(left ? mark.adjusted(-text_margin, 0, 0, 0) : mark.adjusted(0, 0, text_margin, 0),
                       palette().brush(QPalette::Base));
            p.setPen(palette().color(QPalette::Text));
            p.drawText(mark, (left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, ellipsis);
        }
        return;
    }
    QPainter p(this);
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &p, this);
    p.setFont(s.font);
    p.setPen(palette().color(QPalette::Text));
    p.drawText(text_area(), int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, s.text);
}

void TextBox::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) forget_measures();
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ActivationChange ||
        event->type() == QEvent::EnabledChange || event->type() == QEvent::LayoutDirectionChange)
        painted_.reset();
    if (event->type() == QEvent::PaletteChange) edge_.reset();
    if (applying_look_) return;
    if (event->type() == QEvent::PaletteChange && is_stale()) apply_stale_look();
    if (event->type() == QEvent::FontChange) update_notes();
}

void TextBox::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    forget_measures();
}

QMenu* TextBox::make_context_menu() {
    QMenu* menu = createStandardContextMenu();
    guard_->guard_menu(menu);
    if (!window_actions_.isEmpty()) {
        menu->addSeparator();
        menu->addActions(window_actions_);
    }
    return menu;
}

void TextBox::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = make_context_menu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TextBox::set_detail(const QString& detail) {
    detail_ = detail;
    update_notes();
}

void TextBox::set_stale_note(const QString& note) {
    if (note == stale_note_) return;
    stale_note_ = note;
    apply_stale_look();
    update_notes();
}

void TextBox::apply_stale_look() {
    applying_look_ = true;
    if (is_stale()) {
        // From the palette the box would have unmarked, so that a change of
        // theme gives a colour that is readable on the new background.
        QPalette p = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            p.setColor(group, QPalette::Text,
                       colour::muted_text(p.color(group, QPalette::Text), p.color(group, QPalette::Base)));
        setPalette(p);
        QFont italic;
        italic.setItalic(true);
        setFont(italic);
    } else {
        setPalette(QPalette());
        setFont(QFont());
    }
    applying_look_ = false;
}

void TextBox::update_notes() {
    QStringList plain;
    QString html;
    if (is_shortened()) {
        const QString shown = qstring(printable(utf8(text().trimmed()), tooltip_characters));
        // A number has no place a line may break, and a tooltip breaks it
        // anywhere ("8." then the rest): it goes in lines of its own length,
        // kept as they are.
        QStringList lines;
        for (qsizetype at = 0; at < shown.size();) {
            qsizetype n = std::min<qsizetype>(tooltip_line, shown.size() - at);
            if (at + n < shown.size() && shown[at + n - 1].isHighSurrogate()) ++n;
            lines << shown.mid(at, n);
            at += n;
        }
        html += QStringLiteral("<p style=\"white-space:pre\">") + lines.join(QChar('\n')).toHtmlEscaped() +
                QStringLiteral("</p>");
        plain << shown;
    }
    for (const QString& note : {detail_, stale_note_}) {
        if (note.isEmpty()) continue;
        // Plain text, whatever it quotes: Qt would take text that looks like
        // markup for markup.
        html += Qt::convertFromPlainText(note, Qt::WhiteSpaceNormal);
        plain << note;
    }
    setToolTip(html);
    // Always plain: with none of its own, Qt would give a screen reader the
    // tooltip, markup and all.
    setAccessibleDescription(plain.join(QLatin1Char(' ')));
}

}  // namespace velmarin
