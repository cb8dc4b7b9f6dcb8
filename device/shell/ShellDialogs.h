// The shell's full-screen windows: what SHInitDialog and the property sheet
// share when they size a window to the screen.
#pragma once

#include "platform/api/types.h"

namespace device {

// Moves a top-level window to the screen's width, from under the task bar
// down to the top of its menu bar (to the screen's bottom when it has none or
// when above_menu_bar is false), and no lower than the input panel's top
// while the panel is up. Caller's thread; any program's window.
void fit_to_screen(ce::HWND hwnd, bool above_menu_bar);

}  // namespace device
