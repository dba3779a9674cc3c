// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

namespace velmarin {

// The window's one font: Arial, or a family with its metrics, bold, at the
// pixel size the geometry was designed for (9.75 pt at 96 dpi), so that
// every caption fits on every platform and scale.
QFont window_font();

}  // namespace velmarin
