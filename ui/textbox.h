// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QLineEdit>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>

#include <optional>

class QAction;
class QDropEvent;
class QMenu;

namespace velmarin {

enum class PasteSource;

// The longest text a box takes, and how a longer edit is refused, for any
// line edit, the program's own boxes and a dialog's alike: an edit, paste
// or drop that would make it longer is refused whole, never cut, and a
// paste's or a drop's size is asked before any of it is taken, so that a
// huge one costs neither a stall nor memory.
class LengthGuard : public QObject {
    Q_OBJECT

public:
    // The longest text, in UTF-16 code units: far beyond any number a person
    // pastes, and short enough that Qt's own line edit, which lays out and
    // draws the whole text at each repaint while it is edited, stays usable.
    static constexpr int longest_text = 100'000;

    // Guards `edit`, of which it becomes a child. With `own_menu`, its context
    // menu too, for a line edit that shows Qt's own.
    LengthGuard(QLineEdit* edit, bool own_menu);

    // Pastes from the clipboard or the selection where it fits.
    void paste(PasteSource source);
    // Has a context menu's Paste look at the length before inserting anything.
    void guard_menu(QMenu* menu);

signals:
    // An edit that would have made the text longer than longest_text was
    // refused; `length` is what the text would have become, 0 where only
    // the size of what was pasted was asked.
    void refused(qsizetype length);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether `incoming` characters, in the place of `replaced` of the
    // text's, would make it too long: then it says so, and nothing is
    // inserted.
    bool refuses(qsizetype incoming, qsizetype replaced);
    bool drop(QDropEvent* event);

    QLineEdit* edit_;
    bool own_menu_;
};

// What a person reads when the box of that accessible name refused an edit
// (the `length` of LengthGuard::refused), in every window.
QString refused_message(const QString& box, qsizetype length);
// Tells so over `window`, under the title every window gives it.
void report_refused(QWidget* window, const QString& box, qsizetype length);
QString refused_title();

// One of the window's single-line boxes. It holds its text exactly as
// given, of any length, but never shows part of it as if it were the whole: a text wider
// than the box is drawn smaller, and if it still does not fit, its start is
// shown with an ellipsis, the whole text going to the tooltip. While the box
// is being edited, an ellipsis marks each side where the text runs on.
//
// A box can also be marked as holding an earlier result: a muted colour
// that keeps a readable contrast, italics, and a note in the tooltip and
// the accessible description.
class TextBox : public QLineEdit {
    Q_OBJECT

public:
    explicit TextBox(QWidget* parent = nullptr);

    // The longest text a box takes; a longer paste or drop is refused whole,
    // never cut.
    static constexpr int longest_text = LengthGuard::longest_text;

    // A line for the tooltip and the accessible description, such as the
    // net reactance behind an effective value; empty for none.
    void set_detail(const QString& detail);
    // Actions of the window's that the box's context menu offers after its own.
    void set_window_actions(const QList<QAction*>& actions) { window_actions_ = actions; }
    // The context menu: the line edit's own, then the window's actions.
    QMenu* make_context_menu();
    // Marks the text as an earlier result with this note; empty clears it.
    void set_stale_note(const QString& note);
    bool is_stale() const { return !stale_note_.isEmpty(); }

    // What the box draws while it is not being edited.
    struct Drawn {
        QString text;
        QFont font;
    };
    Drawn drawn() const;
    bool is_shortened() const;
    // The sides where the text runs past the box while it is being edited.
    Qt::Edges cut_edges() const;
    // The room the text is drawn in.
    QRect text_area() const;
    // Whether a long text being edited is drawn once into a picture that
    // the repaints which change nothing (the caret's blinks) show, as it is
    // unless set off; the tests draw it both ways.
    void set_keeps_picture(bool keep);

signals:
    // An edit that would have made the text longer than longest_text was
    // refused; `length` is what the text would have become.
    void refused(qsizetype length);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Fit {
        Drawn drawn;
        bool shortened;
    };
    Fit fit() const;
    // The box as the style draws it, with its text fitted or marked as cut.
    void paint_contents(QPaintEvent* event);
    void forget_measures();
    void apply_stale_look();
    void update_notes();

    LengthGuard* guard_;
    QString detail_;
    QString stale_note_;
    QList<QAction*> window_actions_;
    bool applying_look_ = false;
    // What was measured, kept until the text, the font or the room changes:
    // a caret blink or a repaint measures nothing again.
    mutable std::optional<Fit> fit_;
    struct Cut {
        int cursor_position, cursor_x;
        Qt::Edges edges;
    };
    mutable std::optional<Cut> cut_;
    // The border's colour, which depends on the palettes alone: found once
    // after each change of them, not at every paint.
    std::optional<QColor> edge_;
    // A long text being edited, as last drawn, and what it was drawn for.
    static constexpr qsizetype long_edited_text = 10'000;
    bool may_keep_picture_ = true;
    struct Painted {
        int cursor;
        QRect cursor_rect;
        int selection_start;
        qsizetype selection_length;
        quint64 revision;
        QSize size;
        qreal scale;
        bool operator==(const Painted&) const = default;
    };
    Painted painted_now() const;
    struct Picture {
        Painted state;
        QPixmap picture;
        // Whether drawing it left the text scrolled as it found it: if not,
        // it serves only the repaint it was drawn for.
        bool settled;
        bool shown = false;
    };
    bool keeps_picture() const;
    void update_picture();
    std::optional<Picture> painted_;
    quint64 revision_ = 0;  // counts the changes of text, font, style and size
    bool rendering_ = false;
    // The window whose repaints the picture is brought up to date for.
    QPointer<QWidget> watched_window_;
};

}  // namespace velmarin
