// The touch screen and the keys: the device routes injected input to windows
// as the platform does. Called on a device thread (the driver).
#pragma once

#include "platform/api/types.h"

namespace device {

enum class Touch { Down, Move, Up };

// Routes a touch event at a screen point: to the capture window, else the
// deepest visible enabled window under the point; a touch-down first
// activates that window's program (WA_CLICKACTIVE).
void inject_touch(Touch kind, int x, int y);
// A key press and release to the open popup menu, else the foreground
// thread's focus window (else the foreground window).
void inject_key(ce::UINT vk);
// A typed character as WM_CHAR to the open popup menu, else the foreground
// thread's focus window (else the foreground window).
void inject_char(char16_t c);
// One key of a keyboard that knows its character, as the input panel and
// the host's keyboard send it: WM_KEYDOWN of vk, which TranslateMessage turns
// into WM_CHAR of c, then WM_KEYUP; to the open popup menu, else the
// foreground thread's focus window (else the foreground window). c 0 sends
// the key alone, as inject_key does. Any device thread.
void inject_keystroke(ce::UINT vk, char16_t c);
// A character typed as the platform's keyboards type it: inject_keystroke
// with its key (a letter's or digit's own, VK_SPACE, else 0 as the input
// panel sends a character without a key).
void inject_text(char16_t c);
// The foreground thread's focus window (null: none), for the driver: GetFocus
// answers only for the calling thread.
ce::HWND foreground_focus();
// Turns the screen: width and height swap, and every top-level window hears
// WM_SETTINGCHANGE with 0x3002, topmost first (the shell lays itself out
// before the programs do).
void rotate_screen();

}  // namespace device
