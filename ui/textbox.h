// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QLineEdit>
#include <QList>
#include <QString>

#include <optional>

class QAction;
class QMenu;

namespace velmarin {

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

    // The longest text a box takes, in UTF-16 code units: far beyond any
    // number a person pastes, and short enough that Qt's own line edit,
    // which lays out and draws the whole text at each repaint while it is
    // edited, stays usable. A longer paste or drop is refused whole, never cut.
    static constexpr int longest_text = 100'000;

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
    struct Shown {
        QString text;
        QFont font;
    };
    Shown shown() const;
    bool is_shortened() const;
    // The sides where the text runs past the box while it is being edited.
    Qt::Edges cut_edges() const;
    // The room the text is drawn in.
    QRect text_area() const;

signals:
    // An edit that would have made the text longer than longest_text was
    // refused; `length` is what the text would have become.
    void refused(qsizetype length);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Fit {
        Shown shown;
        bool shortened;
    };
    Fit fit() const;
    // Whether `incoming` characters, in the place of `replaced` of the
    // text's, would make it too long: then it says so, and nothing is
    // inserted, so that a huge paste costs neither time nor memory.
    bool refuses(qsizetype incoming, qsizetype replaced);
    void paste_checked();
    // The box as the style draws it, with its text fitted or marked as cut.
    void paint_contents(QPaintEvent* event);
    void forget_measures();
    void apply_stale_look();
    void update_notes();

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
};

}  // namespace velmarin
