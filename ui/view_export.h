// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace velmarin {

// What the view gives to other programs: the series branch as a Touchstone
// two-port, copied (Z0 50 Ω) or saved in a file the user names in the file
// dialog, with the reference impedance in a box of the same dialog, read as
// every box reads a number. The file is written whole or not at all, and a
// save that fails says why in words.
class TouchstoneExport : public QObject {
public:
    // Over `view`; `text` gives the Touchstone text for a reference
    // impedance, empty where there is nothing to give.
    TouchstoneExport(QWidget* view, std::function<std::string(double z0)> text);

    std::string text(double z0) const { return text_(z0); }
    // Puts the text for 50 Ω on the clipboard.
    void copy() const;
    // Writes the text for z0 to `path`; false, with why, if it was not.
    bool save(const QString& path, double z0, QString* error = nullptr) const;
    // Asks where, and with which reference impedance, and saves there.
    void ask_to_save();

private:
    QWidget* view_;
    std::function<std::string(double z0)> text_;
};

}  // namespace velmarin
