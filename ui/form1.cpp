// SPDX-License-Identifier: GPL-3.0-or-later
#include "form1.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QMimeData>

#include <string>

#include "designwindow.h"
#include "failure_message.h"
#include "frequencyview.h"
#include "keys.h"
#include "picture.h"
#include "prepared_qimage.h"
#include "qstring.h"
#include "textbox.h"
#include "ui_form1.h"
#include "window_font.h"
#include "window_places.h"
#include "window_system.h"

namespace velmarin {

namespace {

// Screen readers are to see the window as what it is, a frame; a plain
// QWidget would be shown as a filler.
QAccessibleInterface* accessible_window(const QString&, QObject* object) {
    if (auto* form = qobject_cast<Form1*>(object); form && form->isWindow())
        return new QAccessibleWidget(form, QAccessible::Window);
    return nullptr;
}

}  // namespace

Form1::Form1(QWidget* parent) : QWidget(parent), tool_window(this), ui(std::make_unique<Ui::Form1>()) {
    static const bool accessible_factory_installed = (QAccessible::installFactory(accessible_window), true);
    Q_UNUSED(accessible_factory_installed);

    // Before the controls exist, so that they are laid out once, in it.
    setFont(window_font());
    ui->setupUi(this);
    setWindowTitle(program_name());
    tool_window.proceed();
    places = new WindowPlaces(this);
    message = new FailureMessage(this, [this](QWidget* box) { tool_window.apply_to(box); });

    picture::show_in(ui->Image1);
    // The icon from the pixels the build prepared, which need no image
    // decoder: the specified 32 x 32 icon, and its 64 x 64 drawing for
    // screens at twice the scale, of which Qt takes the sharper. (Every size
    // goes to the window system at start-up; a title bar or a task switcher
    // wants no more.)
    QIcon icon;
    for (const PreparedImage* image : {&images::icon32, &images::icon64})
        icon.addPixmap(QPixmap::fromImage(qimage_of(*image)));
    setWindowIcon(icon);

    for (std::size_t i = 0; i < inputs.size(); ++i) {
        inputs[i] = findChild<TextBox*>(qstring(input_names[i].quantity.box));
        Q_ASSERT_X(inputs[i], "Form1", "the stored design lacks an input box");
    }
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        outputs[i] = findChild<TextBox*>(qstring(result_boxes[i].name));
        Q_ASSERT_X(outputs[i], "Form1", "the stored design lacks a result box");
        outputs[i]->setAccessibleName(qstring(accessible_name(result_boxes[i])));
    }
    follow_boxes();
    for (TextBox* box : findChildren<TextBox*>())
        connect(box, &TextBox::refused, this, [this, box](qsizetype length) {
            message->show(refused_title(), refused_message(box->accessibleName(), length));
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
    press_on_enter(ui->calc);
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

void Form1::follow_boxes() {
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        session.type_input(i, utf8(inputs[i]->text()));
        connect(inputs[i], &QLineEdit::textChanged, this,
                [this, i](const QString& text) { session.type_input(i, utf8(text)); });
    }
    for (std::size_t i = 0; i < outputs.size(); ++i)
        connect(outputs[i], &QLineEdit::textChanged, this,
                [this, i](const QString& text) { session.type_result(i, utf8(text)); });
}

void Form1::calc_clicked() { render(session.calculate(bool(frequency_view_))); }

void Form1::render(const Screen& screen) {
    for (std::size_t i = 0; i < inputs.size(); ++i)
        if (screen.inputs[i]) inputs[i]->setText(qstring(*screen.inputs[i]));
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
    if (screen.message) message->show(window_title(u"cannot calculate"), qstring(*screen.message));
}

void Form1::toggle_frequency_view() {
    if (frequency_view_ && frequency_view_->answer_key()) return;
    if (!frequency_view_) {
        frequency_view_ = std::make_unique<FrequencyView>(
            this, [this](double z0) { return session.touchstone(utf8(QCoreApplication::applicationVersion()), z0); });
        // F2 and F3 are the program's keys in every window of it.
        frequency_view_->addActions({across_frequency, from_a_target});
    }
    frequency_view_->show_screen(session.view());
    places->open_beside(frequency_view_.get());
}

void Form1::toggle_design_window() {
    if (design_window_ && design_window_->answer_key()) return;
    if (!design_window_) {
        design_window_ = std::make_unique<DesignWindow>(
            this, [this](const DesignRequest& request) { return session.design(request); },
            [this](Part part, const Candidate& candidate) {
                render(session.use(part, candidate, bool(frequency_view_)));
            },
            [this](TargetQuantity before, TargetQuantity after, std::string_view text) {
                return session.design_target(before, after, text);
            });
        design_window_->addActions({across_frequency, from_a_target});
        // It follows the inputs it reads.
        for (QLineEdit* box : inputs)
            connect(box, &QLineEdit::textChanged, design_window_.get(), [this] {
                if (design_window_->isVisible()) design_window_->refresh();
            });
    }
    design_window_->refresh();
    places->open_beside(design_window_.get());
}

void Form1::copy_all_results() {
    // Numbers as a spreadsheet of the user's locale reads them from text.
    const Table table = session.copy(utf8(QLocale().decimalPoint()));
    auto* data = new QMimeData;
    data->setText(qstring(table.text));
    data->setHtml(qstring(table.html));
    QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace velmarin
