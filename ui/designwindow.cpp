// SPDX-License-Identifier: GPL-3.0-or-later
#include "designwindow.h"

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
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "companion.h"
#include "keys.h"
#include "qstring.h"
#include "textbox.h"
#include "window_system.h"

namespace velmarin {

namespace {

const QKeyCombination copy_key(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_C);

std::string text_of(const QLineEdit* box) { return utf8(box->text()); }

template <typename Names>
QComboBox* choices(const Names& names, const QString& accessible, QWidget* parent) {
    auto* box = new QComboBox(parent);
    for (const std::string_view n : names) box->addItem(qstring(n));
    box->setAccessibleName(accessible);
    return box;
}

// A row of the form: its label names the control for screen readers too.
QWidget* row(QFormLayout* form, const QString& label, QWidget* field) {
    auto* l = new QLabel(label);
    l->setBuddy(field);
    form->addRow(l, field);
    if (field->accessibleName().isEmpty()) field->setAccessibleName(QString(label).remove('&').remove(':'));
    return l;
}

}  // namespace

DesignWindow::DesignWindow(QWidget* owner, Design design, Use use)
    : CompanionWindow(owner), design_(std::move(design)), use_(std::move(use)) {
    setWindowTitle(window_title(u"design"));

    auto* form = new QFormLayout;
    part_ = choices(part_names, QStringLiteral("Solve for"), this);
    goal_ = choices(goal_names, QStringLiteral("Goal"), this);
    kind_ = new QComboBox(this);
    kind_->addItems({"a capacitance (" + qstring(words_of(Kind::capacitive).unit) + ")",
                     "an inductance (" + qstring(words_of(Kind::inductive).unit) + ")"});
    kind_->setAccessibleName(QStringLiteral("Kind of effective value"));
    series_ = choices(series_names, QStringLiteral("Series"), this);
    series_->setCurrentIndex(int(Series::e24));
    target_ = new TextBox(this);
    target_->setText(QStringLiteral("3.8"));
    margin_ = new TextBox(this);
    margin_->setText(QStringLiteral("20"));
    margin_->setAccessibleName(QStringLiteral("Margin (%)"));
    tolerance_ = new TextBox(this);
    other_tolerance_ = new TextBox(this);
    for (TextBox* t : {tolerance_, other_tolerance_})
        t->setPlaceholderText("none, or 0.05 " + qstring(box_unit(capacitance)) + ", 2 %");

    row(form, QStringLiteral("&Solve for:"), part_);
    row(form, QStringLiteral("&Goal:"), goal_);
    target_row_ = row(form, QStringLiteral("&Target:"), target_);
    kind_row_ = row(form, QStringLiteral("&Kind:"), kind_);
    margin_row_ = row(form, QStringLiteral("&Margin (%):"), margin_);
    row(form, QStringLiteral("S&eries:"), series_);
    row(form, QStringLiteral("T&olerance:"), tolerance_);
    row(form, QStringLiteral("Tolerance of the ot&her part:"), other_tolerance_);

    answer_ = new QLabel(this);
    answer_->setWordWrap(true);
    answer_->setTextFormat(Qt::PlainText);
    answer_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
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
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->installEventFilter(this);
    // Room for the header and the four candidates, at any font.
    table_->setMinimumHeight(table_->horizontalHeader()->sizeHint().height() +
                             4 * table_->verticalHeader()->defaultSectionSize() + 2 * table_->frameWidth() + 4);

    // A button for each candidate, under the table: where a screen reader
    // finds and presses it (a button inside a table's cell it does not see).
    uses_ = new QHBoxLayout;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(answer_);
    layout->addWidget(table_, 1);
    layout->addLayout(uses_);

    for (QComboBox* c : {part_, goal_, kind_, series_})
        connect(c, &QComboBox::currentIndexChanged, this, &DesignWindow::refresh);
    for (TextBox* t : {target_, margin_, tolerance_, other_tolerance_}) {
        connect(t, &QLineEdit::textChanged, this, &DesignWindow::refresh);
        connect(t, &TextBox::refused, this,
                [this, t](qsizetype length) { report_refused(this, t->accessibleName(), length); });
    }
    resize(720, 420);
    refresh();
}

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
    const std::string decimal = utf8(QLocale().decimalPoint());
    r.decimal = decimal;
    screen_ = design_(r);

    const bool capacitive_goal = r.goal == Goal::capacitive_to_2fo || r.goal == Goal::capacitive_to_3fo;
    for (QWidget* w : {static_cast<QWidget*>(target_row_), static_cast<QWidget*>(target_)})
        w->setVisible(!capacitive_goal);
    for (QWidget* w : {static_cast<QWidget*>(kind_row_), static_cast<QWidget*>(kind_)})
        w->setVisible(r.goal == Goal::effective);
    for (QWidget* w : {static_cast<QWidget*>(margin_row_), static_cast<QWidget*>(margin_)})
        w->setVisible(capacitive_goal);
    if (!capacitive_goal) target_->setAccessibleName(qstring(screen_.target_name));
    const std::string_view other = part_names[r.part == Part::cs ? 1 : 0];
    tolerance_->setAccessibleName("Tolerance of " + qstring(part_names[std::size_t(r.part)]));
    other_tolerance_->setAccessibleName("Tolerance of " + qstring(other));
    answer_->setText(qstring(screen_.answer));
    answer_->setAccessibleDescription(qstring(screen_.answer));

    model_->clear();
    model_->setColumnCount(int(screen_.columns.size()));
    QStringList headers;
    for (const std::string& c : screen_.columns) headers << qstring(c);
    model_->setHorizontalHeaderLabels(headers);
    model_->setRowCount(int(screen_.candidates.size()));
    const int count = int(screen_.candidates.size());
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
        for (int j = 0; j < int(c.cells.size()); ++j) {
            auto* item = new QStandardItem(qstring(c.cells[std::size_t(j)]));
            item->setData(qstring(c.description), Qt::AccessibleDescriptionRole);
            item->setEditable(false);
            model_->setItem(i, j, item);
        }
    }
    table_->resizeColumnsToContents();
}

void DesignWindow::use_row(int row) {
    if (row < 0 || row >= int(screen_.candidates.size())) return;
    use_(Part(part_->currentIndex()), screen_.candidates[std::size_t(row)]);
}

void DesignWindow::copy_table() {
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
            use_row(table_->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool DesignWindow::event(QEvent* event) {
    if (takes_own_key(event, {copy_key, QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::Key_F3)})) return true;
    return QWidget::event(event);
}

void DesignWindow::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Shift+C copies the candidates as the main window copies its results.
    if (event->keyCombination() == copy_key) {
        copy_table();
        return;
    }
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_F3) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace velmarin
