// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace velmarin {

// The view across frequency as a screen reader sees it: a window named by
// its title and described by what it plots, with the markers as its
// children, one list item each with what the eye gets. Installed once, as
// the first view is made.
void install_view_accessibility();

}  // namespace velmarin
