// The shell's own windows: the task bar across the top with the start icon,
// the foreground program's title and a clock; the input-panel button; and the
// menu bars of programs across the bottom.
#pragma once

#include "platform/api/types.h"

namespace device {

// The height of the task bar and of a menu bar: 26 pixels, twice that on VGA.
int shell_bar_height();
// Makes the task bar and the input-panel button and puts the desktop under
// the task bar; on the shell's thread.
void create_shell_bars(ce::HINSTANCE instance, ce::HWND desktop);

}  // namespace device
