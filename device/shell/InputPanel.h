// The soft input panel: a small keyboard of the shell's (class
// "SipWndClass") docked above the menu bar across the screen. Its keys type
// into the focus window as a keyboard does, without taking the activation
// or the focus; programs make room for it when they hear WM_SETTINGCHANGE
// with SPI_SETSIPINFO. The input-panel button, the platform's calls
// (SipShowIM, SHSipPreference) and the frontends show and hide it.
#pragma once

#include <string>

#include "platform/api/types.h"

namespace device {

// The panel's height: 80 pixels, twice that on VGA.
int input_panel_height();
// Makes the panel, hidden, on the shell's thread once the bars exist.
void create_input_panel(ce::HINSTANCE instance);

// Shows or hides the panel as SipShowIM does and answers once the shell has
// done it; any device thread (a frontend binds a key to it). False while the
// shell has no panel.
bool show_input_panel(bool shown);
// Shows the panel when it is hidden and hides it when it is up, as a tap on
// the input-panel button does (the button's own path, for a frontend's key);
// answers once the shell has done it. False while the shell has no panel.
bool toggle_input_panel();
bool input_panel_shown();
// The screen rectangle of the panel's key with this name: the character it
// types unshifted ("a", "1", ",", "'"), or "shift", "backspace", "tab",
// "return", "space". False when the panel is hidden or has no such key.
bool input_panel_key(const std::string& name, ce::RECT* rect);

}  // namespace device
