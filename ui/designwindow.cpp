// SPDX-License-Identifier: GPL-3.0-or-later
#include "designwindow.h"

#include <algorithm>

#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "companion.h"
#include "keys.h"
#include "placement.h"
#include "qcolour.h"
#include "qstring.h"
#include "textbox.h"
#include "window_system.h"

namespace velmarin {

namespace {

// event and keyPressEvent both name this combination, so a change here reaches both.
const QKeyCombination copy_key(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_C);

std::string text_of(const QLineEdit* box) { return utf8(box->text()); }

// The items stand in the order of the names, and refresh casts the current index straight to Part
// or Goal, so the names must follow the order of the enum.
template <typename Names>
QComboBox* choices(const Names& names, const QString& accessible, QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (const std::string_view n : names) box->addItem(qstring(n));
    box->setAccessibleName(accessible);
    return box;
}

// A row of the form: its label names the control for screen readers too.
QWidget* row(QFormLayout* form, const QString& label, QWidget* field) {
    // The label is returned so that the caller can hide it together with its field, or set another
    // buddy.
    auto* l = new QLabel(label);
    l->setBuddy(field);
    form->addRow(l, field);
    // A name set earlier is kept. Otherwise the caption gives it without its marks: "T&olerance:"
    // becomes "Tolerance".
    if (field->accessibleName().isEmpty()) field->setAccessibleName(QString(label).remove('&').remove(':'));
    return l;
}

// A box with a note beside or under it, in one field of the form.
QWidget* with_note(QWidget* box, QLabel* note, Qt::Orientation along) {
    // Adding the box to this layout makes the field its parent, so hiding the field hides the box
    // and its note together. The note stays hidden until show_note has text for it.
    auto* field = new QWidget;
    QBoxLayout* layout = along == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(field))
                                                 : static_cast<QBoxLayout*>(new QVBoxLayout(field));
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box);
    layout->addWidget(note, along == Qt::Horizontal ? 1 : 0);
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    note->hide();
    return field;
}

}  // namespace

// Builds the controls first, then connects them, then fills in the target and calls refresh once.
// refresh touches every control, the table and the notes, so no signal may reach it before they
// all exist; that is why the starting values of the series and margin are set ahead of the
// connections.
DesignWindow::DesignWindow(QWidget* owner, Design design, Use use, Target target)
    : CompanionWindow(owner), design_(std::move(design)), use_(std::move(use)), target_after_(std::move(target)) {
    setWindowTitle(window_title(u"design"));

    // Two forms side by side, so that the table has the height.
    auto* form = new QFormLayout;
    auto* parts_form = new QFormLayout;
    part_ = choices(part_names, QStringLiteral("Solve for"), this);
    goal_ = choices(goal_names, QStringLiteral("Goal"), this);
    kind_ = new QComboBox(this);
    kind_->addItems({"a capacitance (" + qstring(words_of(Kind::capacitive).unit) + ")",
                     "an inductance (" + qstring(words_of(Kind::inductive).unit) + ")"});
    kind_->setAccessibleName(QStringLiteral("Kind of effective value"));
    series_ = new QComboBox(this);
    // The items follow the order of Series, whose value refresh takes from the index. The names
    // are those for Part::cs only until refresh puts in the ones for the chosen part.
    for (std::size_t i = 0; i < series_count; ++i) series_->addItem(qstring(series_name(Series(i), Part::cs)));
    series_->setAccessibleName(QStringLiteral("Series"));
    series_->setCurrentIndex(int(Series::e24));
    target_ = new TextBox(this);
    margin_ = new TextBox(this);
    margin_->setText(QStringLiteral("20"));
    margin_->setAccessibleName(QStringLiteral("Margin (%)"));
    tolerance_ = new TextBox(this);
    other_tolerance_ = new TextBox(this);
    target_note_label_ = new QLabel(this);
    tolerance_note_ = new QLabel(this);
    other_tolerance_note_ = new QLabel(this);

    row(form, QStringLiteral("&Solve for:"), part_);
    row(form, QStringLiteral("&Goal:"), goal_);
    target_field_ = with_note(target_, target_note_label_, Qt::Horizontal);
    target_row_ = static_cast<QLabel*>(row(form, QStringLiteral("&Target:"), target_field_));
    // row made the whole field the buddy. The access key has to land in the text box inside it, so
    // the buddy is set again, as it is for the two tolerances below.
    target_row_->setBuddy(target_);
    kind_row_ = row(form, QStringLiteral("&Kind:"), kind_);
    margin_row_ = row(form, QStringLiteral("&Margin (%):"), margin_);
    row(parts_form, QStringLiteral("S&eries:"), series_);
    for (auto [label, box, note, caption] :
         {std::tuple{&tolerance_label_, tolerance_, tolerance_note_, QStringLiteral("T&olerance:")},
          std::tuple{&other_tolerance_label_, other_tolerance_, other_tolerance_note_,
                     QStringLiteral("Tolerance of the ot&her part:")}}) {
        *label = static_cast<QLabel*>(row(parts_form, caption, with_note(box, note, Qt::Vertical)));
        (*label)->setBuddy(box);
    }

    answer_ = new QLabel(this);
    answer_->setWordWrap(true);
    answer_->setTextFormat(Qt::PlainText);
    answer_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Comes after the interaction flags, because setting those gives the label a focus policy of
    // its own, by click alone. With this one Tab reaches the answer too.
    answer_->setFocusPolicy(Qt::StrongFocus);
    answer_->setAccessibleName(QStringLiteral("Exact answer"));
    table_ = new QTableView(this);
    model_ = new QStandardItemModel(this);
    table_->setModel(model_);
    table_->setAccessibleName(QStringLiteral("Parts you can buy"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    // Each column as wide as its contents, all in view (fit_to_contents).
    table_->horizontalHeader()->setStretchLastSection(false);
    table_->installEventFilter(this);
    // Room for the header and the four candidates, at any font.
    table_->setMinimumHeight(table_->horizontalHeader()->sizeHint().height() +
                             4 * table_->verticalHeader()->defaultSectionSize() + 2 * table_->frameWidth() + 4);

    // A button for each candidate, under the table: where a screen reader
    // finds and presses it (a button inside a table's cell it does not see).
    uses_ = new QHBoxLayout;
    series_note_ = new QLabel(this);
    notes_ = new QLabel(this);
    for (QLabel* l : {series_note_, notes_}) {
        l->setWordWrap(true);
        l->setTextFormat(Qt::PlainText);
    }
    auto* forms = new QHBoxLayout;
    forms->addLayout(form, 1);
    forms->addLayout(parts_form, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(forms);
    layout->addWidget(answer_);
    layout->addWidget(series_note_);
    layout->addWidget(notes_);
    layout->addWidget(table_, 1);
    layout->addLayout(uses_);

    // These two leave the target's quantity as it is and need only a new answer. Goal and kind can
    // change what the target measures, so they go through switch_target, which ends in the same
    // refresh.
    for (QComboBox* c : {part_, series_}) connect(c, &QComboBox::currentIndexChanged, this, &DesignWindow::refresh);
    for (QComboBox* c : {goal_, kind_}) connect(c, &QComboBox::currentIndexChanged, this, &DesignWindow::switch_target);
    // textEdited comes from typing and not from setText, so a note set along with a text from
    // target_after_ stays until the user changes that text. It is emitted before textChanged, so
    // the refresh that follows already finds the note empty.
    connect(target_, &QLineEdit::textEdited, this, [this] { target_note_.clear(); });
    for (TextBox* t : {target_, margin_, tolerance_, other_tolerance_}) {
        connect(t, &QLineEdit::textChanged, this, &DesignWindow::refresh);
        connect(t, &TextBox::refused, this,
                [this, t](qsizetype length) { report_refused(this, t->accessibleName(), length); });
    }
    // The target starts from the main window, as a switch of goal would.
    const TargetText first = target_after_(TargetQuantity::none, target_quantity_, {});
    {
        // Without the blocker setText would run refresh through textChanged, before target_note_
        // has its text.
        const QSignalBlocker quiet(target_);
        target_->setText(qstring(first.text));
    }
    target_note_ = first.note;
    refresh();
}

// Hands target_after_ the old quantity, the new one and the typed text, and shows the text and
// note it returns. Where the new quantity is none, the box and target_quantity_ stay as they were,
// so the next goal with a target starts from the last real quantity and its text.
void DesignWindow::switch_target() {
    const TargetQuantity now =
        target_quantity(Goal(goal_->currentIndex()), kind_->currentIndex() == 0 ? Kind::capacitive : Kind::inductive);
    const TargetText t = target_after_(target_quantity_, now, text_of(target_));
    if (now != TargetQuantity::none) {
        target_quantity_ = now;
        target_note_ = t.note;
        const QSignalBlocker quiet(target_);
        target_->setText(qstring(t.text));
    }
    refresh();
}

// The one path from the controls to the display: it gathers them into a request, has design_
// answer it, keeps the answer in screen_ and redraws everything from that. use_row and copy_table
// read screen_ later, so they act on what is displayed. The table is rebuilt on every call, for
// each character typed too.
void DesignWindow::refresh() {
    DesignRequest r;
    r.part = Part(part_->currentIndex());
    r.goal = Goal(goal_->currentIndex());
    r.target_kind = kind_->currentIndex() == 0 ? Kind::capacitive : Kind::inductive;
    r.series = Series(series_->currentIndex());
    const std::string target = text_of(target_), margin = text_of(margin_), tolerance = text_of(tolerance_),
                      other_tolerance = text_of(other_tolerance_);
    r.target = target;
    r.margin = margin;
    r.tolerance = tolerance;
    r.other_tolerance = other_tolerance;
    // The texts go to design_ as typed, not parsed here, so the decimal point of the default
    // locale goes with them.
    const std::string decimal = utf8(QLocale().decimalPoint());
    r.decimal = decimal;
    screen_ = design_(r);

    const bool margin_goal = is_margin_goal(r.goal);
    const bool typed_target = !margin_goal && target_quantity(r.goal, r.target_kind) != TargetQuantity::none;
    // The label and the field are separate widgets in the form, so each pair is shown or hidden
    // together.
    for (QWidget* w : {static_cast<QWidget*>(target_row_), target_field_}) w->setVisible(typed_target);
    for (QWidget* w : {static_cast<QWidget*>(kind_row_), static_cast<QWidget*>(kind_)})
        w->setVisible(r.goal == Goal::effective);
    for (QWidget* w : {static_cast<QWidget*>(margin_row_), static_cast<QWidget*>(margin_)}) w->setVisible(margin_goal);
    if (typed_target) {
        target_->setAccessibleName(qstring(screen_.target_name));
        target_row_->setText("&" + qstring(screen_.target_name) + ':');
    }
    // target_note_ itself is kept while the goal has no typed target, so the note can return with
    // the box.
    show_note(target_note_label_, typed_target ? target_note_ : std::string(), false);
    target_->setAccessibleDescription(typed_target ? qstring(target_note_) : QString());
    const Part other_part = r.part == Part::cs ? Part::ls : Part::cs;
    // Each box names its part, its access key kept ("o" and "f").
    // A refused one says why under its box, as a warning does.
    for (const auto& [box, label, note, part, key, problem] :
         {std::tuple{tolerance_, tolerance_label_, tolerance_note_, r.part, 1, screen_.tolerance_problems[0]},
          std::tuple{other_tolerance_, other_tolerance_label_, other_tolerance_note_, other_part, 11,
                     screen_.tolerance_problems[1]}}) {
        box->setAccessibleName(qstring(tolerance_caption(part)));
        box->setAccessibleDescription(qstring(problem));
        box->setPlaceholderText(qstring(tolerance_example(part)));
        // The key is a position in the caption: 1 puts the mark after the T of "Tolerance", and 11
        // puts it before the f of "Tolerance of". Rewording the captions moves the access keys,
        // and a position past the end would pad the text with spaces.
        label->setText(qstring(tolerance_caption(part)).insert(key, '&') + ':');
        show_note(note, problem, true);
    }
    // Renaming the items in place keeps the current index, so currentIndexChanged is not emitted
    // and refresh does not call itself.
    for (std::size_t i = 0; i < series_count; ++i)
        series_->setItemText(int(i), qstring(series_name(Series(i), r.part)));
    answer_->setText(qstring(screen_.answer));
    // The accessible name is fixed as "Exact answer", so the answer itself has to reach a screen
    // reader as the description.
    answer_->setAccessibleDescription(qstring(screen_.answer));
    show_note(series_note_, screen_.series_note, false);
    show_note(notes_, screen_.nominal_only, true);

    // Every column but the warnings, which stand in words on a line of
    // their own under their candidate's, across the table.
    model_->clear();
    // Spans are held by the view and not by the model, so they are cleared separately.
    table_->clearSpans();
    // The last column holds the warnings. Seven names give six columns here, and an empty list
    // gives 0 instead of -1.
    const int columns = std::max(int(screen_.columns.size()) - 1, 0);
    model_->setColumnCount(columns);
    QStringList headers;
    for (int j = 0; j < columns; ++j) headers << qstring(screen_.columns[std::size_t(j)]);
    model_->setHorizontalHeaderLabels(headers);
    const int count = int(screen_.candidates.size());
    // candidate_rows_ leads from a candidate to its table row, row_candidates_ from a row back to
    // its candidate. With two candidates, the first of them with a warning line, they end as {0,
    // 2} and {0, 0, 1}.
    candidate_rows_.clear();
    row_candidates_.clear();
    const QColor warning = colour::warning_text(palette().color(QPalette::Text), palette().color(QPalette::Base));
    std::vector<int> warning_rows;
    // Buttons are added when an answer has more candidates than any before it, and are kept
    // afterwards. Button i stands for candidate i of whatever screen_ holds, so the index it
    // captured stays right, and the surplus ones are hidden below.
    while (int(use_buttons_.size()) < count) {
        const int i = int(use_buttons_.size());
        auto* use = new QPushButton(this);
        connect(use, &QPushButton::clicked, this, [this, i] { use_row(i); });
        uses_->addWidget(use);
        use_buttons_.push_back(use);
    }
    for (int i = 0; i < int(use_buttons_.size()); ++i) {
        QPushButton* use = use_buttons_[std::size_t(i)];
        use->setVisible(i < count);
        if (i >= count) continue;
        const Candidate& c = screen_.candidates[std::size_t(i)];
        use->setText(qstring(c.use_label));
        use->setAccessibleDescription(qstring(c.description));
        const auto item = [&](const QString& text) {
            auto* it = new QStandardItem(text);
            it->setData(qstring(c.description), Qt::AccessibleDescriptionRole);
            it->setEditable(false);
            return it;
        };
        // The row is not i, since warning lines above take rows of their own.
        const int at = model_->rowCount();
        model_->insertRow(at);
        candidate_rows_.push_back(at);
        row_candidates_.push_back(i);
        const int shown = std::min(int(c.lines.size()), columns);
        for (int j = 0; j < shown; ++j) {
            const auto& [nominal, range] = c.lines[std::size_t(j)];
            // A range goes on a second line of the same cell, which is why the row heights are
            // fitted afterwards.
            model_->setItem(at, j, item(qstring(range.empty() ? nominal : nominal + "\n" + range)));
        }
        // A part that does not calculate says why across the rest of the row.
        if (shown < columns && shown > 1) table_->setSpan(at, shown - 1, 1, columns - shown + 1);
        // The warning text is the last line, beyond the displayed columns. With six columns there
        // must be at least seven lines; with fewer, back() would repeat a cell already in the row.
        if (c.warnings.empty() || int(c.lines.size()) <= columns) continue;
        model_->insertRow(at + 1);
        // The warning's row leads to the same candidate, so Enter on it uses the part it warns
        // about.
        row_candidates_.push_back(i);
        QStandardItem* words = item(qstring(std::string(warning_mark) + c.lines.back()[0]));
        words->setForeground(warning);
        model_->setItem(at + 1, 0, words);
        table_->setSpan(at + 1, 0, 1, columns);
        warning_rows.push_back(at + 1);
    }
    // Columns come first, because the height of wrapped text depends on the width it has.
    table_->resizeColumnsToContents();
    table_->resizeRowsToContents();
    // A spanned row's height, which Qt measures in its first column alone.
    int width = 0;
    for (int j = 0; j < columns; ++j) width += table_->columnWidth(j);
    for (const int w : warning_rows) {
        const QString text = model_->item(w, 0)->text();
        const int margin = 2 * (table_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table_) + 1);
        // Wraps the text at the width of all the columns less the margin; 10000 only leaves the
        // height open. With columns of 600 in all and a style margin of 2, margin is 6, the text
        // wraps at 594, and a text 32 high gets a row of 44.
        const QRect needed =
            table_->fontMetrics().boundingRect(QRect(0, 0, width - margin, 10000), Qt::TextWordWrap, text);
        table_->setRowHeight(w, needed.height() + 2 * margin);
    }
    fit_to_contents();
}

// An empty text hides the note, so callers pass one on every refresh whether there is something to
// say or not.
void DesignWindow::show_note(QLabel* note, const std::string& text, bool warning) {
    // A warning marked by its symbol as well as its colour.
    note->setText(qstring(warning && !text.empty() ? std::string(warning_mark) + text : text));
    note->setVisible(!text.empty());
    QPalette p = note->palette();
    // The ink is taken from the window's palette, not the note's own, which may still have the
    // warning colour from an earlier call.
    const QColor ink = palette().color(QPalette::WindowText);
    p.setColor(QPalette::WindowText, warning ? colour::warning_text(ink, palette().color(QPalette::Window)) : ink);
    note->setPalette(p);
}

// Sets the table's minimum to its full contents, so that the window's size hint counts them, then
// takes off what the screen has no room for. Runs after the rows and columns have their final
// sizes, which it adds up.
void DesignWindow::fit_to_contents() {
    QSize contents(2 * table_->frameWidth() + 2,
                   2 * table_->frameWidth() + 2 + table_->horizontalHeader()->sizeHint().height());
    for (int j = 0; j < model_->columnCount(); ++j) contents.rwidth() += table_->columnWidth(j);
    for (int i = 0; i < model_->rowCount(); ++i) contents.rheight() += table_->rowHeight(i);
    table_->setMinimumSize(contents);
    // Within the screen, less a frame: there the table scrolls instead.
    const QSize room = screen()->availableGeometry().size() - QSize(16, 48);
    // Only the excess counts, for each direction by itself: a hint of 1100 by 650 in a room of
    // 1000 by 700 gives 100 by 0, so the table gives up width and keeps its height. It does not go
    // below 100 by 60.
    const QSize over = (sizeHint() - room).expandedTo(QSize(0, 0));
    if (!over.isNull()) table_->setMinimumSize((contents - over).expandedTo(QSize(100, 60)));
    const QSize wanted = sizeHint().boundedTo(room);
    if (!isVisible()) {
        resize(wanted);  // where it opens is the main window's to say
        return;
    }
    // Grown where it stands, and kept whole on the screen.
    const QRect frame = frameGeometry(), inner = geometry();
    // The thickness of the window's frame on each side. The rectangle is placed on the screen with
    // its frame, while setGeometry takes the inside alone, so the edges are added first and
    // removed again at the end.
    const QMargins edges(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                         frame.bottom() - inner.bottom());
    // A window the user has made larger keeps its size: at 700 by 400 with 600 by 450 wanted, it
    // becomes 700 by 450.
    const QRect grown = kept_on_screen(QRect(frame.topLeft(), size().expandedTo(wanted).boundedTo(room).grownBy(edges)),
                                       screen()->availableGeometry());
    setGeometry(grown.marginsRemoved(edges));
}

void DesignWindow::use_row(int row) {
    // The index can come from a button or a table row, so it is checked against the current
    // answer.
    if (row < 0 || row >= int(screen_.candidates.size())) return;
    // The part chosen now is also the one screen_ was made for, since a change of part runs
    // refresh at once.
    use_(Part(part_->currentIndex()), screen_.candidates[std::size_t(row)]);
}

void DesignWindow::copy_table() {
    // The clipboard takes ownership of the data. It has both forms, so the program pasted into can
    // take the table as HTML or as plain text.
    auto* data = new QMimeData;
    data->setText(qstring(screen_.table.text));
    data->setHtml(qstring(screen_.table.html));
    QGuiApplication::clipboard()->setMimeData(data);
}

bool DesignWindow::eventFilter(QObject* watched, QEvent* event) {
    // Enter on the focused row uses it.
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // With no current cell the row is -1 and nothing is used. Enter is still consumed, so
            // the table does not act on it.
            const int row = table_->currentIndex().row();
            if (row >= 0 && row < int(row_candidates_.size())) use_row(row_candidates_[std::size_t(row)]);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool DesignWindow::event(QEvent* event) {
    // Names the same two keys that keyPressEvent handles; a key added there belongs in this list
    // too.
    if (takes_own_key(event, {copy_key, QKeyCombination(Qt::Key_Escape)})) return true;
    return QWidget::event(event);
}

void DesignWindow::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Shift+C copies the candidates as the main window copies its results.
    if (event->keyCombination() == copy_key) {
        copy_table();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Closing hides the window, and hideEvent of the base class then gives the keyboard back
        // to the main window.
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace velmarin
