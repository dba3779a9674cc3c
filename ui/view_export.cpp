// SPDX-License-Identifier: GPL-3.0-or-later
#include "view_export.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <utility>

#include "qstring.h"
#include "textbox.h"
#include "touchstone.h"
#include "whole_file.h"
#include "window_system.h"

namespace velmarin {

// Takes text from a callback and puts it on the clipboard or into a file. Each use goes through
// text(), which runs the callback again, so what is copied or saved is what it gives at that
// moment, and an empty string stands for nothing to give. ask_to_save() only builds and opens the
// dialog: the saving comes later, when fileSelected fires and its handler reads the impedance box
// and calls save(), which leaves the writing to write_whole_file().
TouchstoneExport::TouchstoneExport(QWidget* view, std::function<std::string(double z0)> text)
    : QObject(view), view_(view), text_(std::move(text)) {}

void TouchstoneExport::copy() const {
    const std::string t = text(50);
    // With an empty text the clipboard keeps what it held.
    if (!t.empty()) QGuiApplication::clipboard()->setText(qstring(t));
}

bool TouchstoneExport::save(const QString& path, double z0, QString* error) const {
    const std::string t = text(z0);
    const QByteArray bytes(t.data(), qsizetype(t.size()));
    // An empty text never reaches write_whole_file(), so it cannot replace an existing file with
    // an empty one.
    const QString why =
        bytes.isEmpty() ? QStringLiteral("there is nothing drawn to save.") : write_whole_file(path, bytes);
    if (error) *error = why;
    return why.isEmpty();
}

void TouchstoneExport::ask_to_save() {
    // The 50 here only serves to learn whether there is anything to save; save() makes the text
    // anew for the impedance chosen.
    if (text(50).empty()) return;
    // The usual file dialog, with a box for the reference impedance: Qt's
    // own, as a desktop's native one takes no box of a program's.
    auto* dialog = new QFileDialog(view_, QStringLiteral("Save as Touchstone"), QString(),
                                   QStringLiteral("Touchstone two-port (*.s2p)"));
    dialog->setObjectName(QStringLiteral("save_touchstone"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(QStringLiteral("s2p"));
    // Set before the name box and the grid are looked for below, since both belong to the dialog
    // Qt draws itself.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Its boxes take what every box takes, and refuse more in the same words.
    for (QLineEdit* name : dialog->findChildren<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        auto* guard = new LengthGuard(name, true);
        connect(guard, &LengthGuard::refused, dialog,
                [dialog](qsizetype length) { report_refused(dialog, QStringLiteral("File name"), length); });
    }
    auto* impedance = new TextBox(dialog);
    impedance->setText(QStringLiteral("50"));
    impedance->setObjectName(qstring(reference_impedance.box));
    impedance->setAccessibleName(qstring(reference_impedance.caption));
    connect(impedance, &TextBox::refused, dialog,
            [dialog, impedance](qsizetype length) { report_refused(dialog, impedance->accessibleName(), length); });
    if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
        // rowCount() is one past the last row in use, so the label and box go beneath what the
        // dialog already has.
        const int row = grid->rowCount();
        auto* label =
            new QLabel(QStringLiteral("&") + qstring(reference_impedance.caption) + QStringLiteral(":"), dialog);
        label->setBuddy(impedance);
        grid->addWidget(label, row, 0);
        grid->addWidget(impedance, row, 1);
    }
    connect(dialog, &QFileDialog::fileSelected, this, [this, impedance](const QString& path) {
        const Reading z0 = read_reference_impedance(utf8(impedance->text()));
        // Starts as the reading's own complaint, which is what the warning shows where no number
        // was read; where one was, save() overwrites it with its reason.
        QString error = qstring(z0.problem);
        if (z0.value && save(path, *z0.value, &error)) return;
        QMessageBox::warning(view_, window_title(u"not saved"),
                             QStringLiteral("%1 was not saved: %2").arg(QDir::toNativeSeparators(path), error));
    });
    dialog->open();
}

}  // namespace velmarin
