// The soft input panel: the small keyboard the shell docks above the menu
// bar, and what programs learn of it to make room for it.
#pragma once

#include "platform/api/types.h"

namespace ce {

// SIPINFO fdwFlags.
constexpr DWORD SIPF_OFF = 0x00000000;
constexpr DWORD SIPF_ON = 0x00000001;     // the panel is shown
constexpr DWORD SIPF_DOCKED = 0x00000002;  // docked at the bottom, not floating
constexpr DWORD SIPF_LOCKED = 0x00000004;  // the user cannot show or hide it

// The wParam of the WM_SETTINGCHANGE that every top-level window hears when
// the panel is shown, hidden or moved.
constexpr UINT SPI_SETSIPINFO = 224;

struct SIPINFO {
    DWORD cbSize = sizeof(SIPINFO);
    DWORD fdwFlags = 0;
    RECT rcVisibleDesktop{};  // the work area the panel leaves free (all of it while the panel is down)
    RECT rcSipRect{};         // where the panel lies (or would lie) on the screen
    DWORD dwImDataSize = 0;
    void* pvImData = nullptr;
};

// Shows (SIPF_ON) or hides (SIPF_OFF) the panel, from any thread. When that
// changes its state every top-level window hears WM_SETTINGCHANGE with
// SPI_SETSIPINFO, topmost first, without the caller waiting for them. FALSE
// with ERROR_INVALID_PARAMETER for other flags, ERROR_NOT_READY while the
// shell has no panel.
BOOL SipShowIM(DWORD flags);
// Fills info (cbSize set by the caller) with the panel's state and where it
// lies and what it leaves free. FALSE with ERROR_INVALID_PARAMETER for a
// null info or a wrong cbSize, ERROR_NOT_READY while the shell has no panel.
BOOL SipGetInfo(SIPINFO* info);

enum SIPSTATE : int {
    SIP_UP = 0,         // the window wants the panel up
    SIP_DOWN = 1,       // down, unless a SIP_UP follows before the shell gets to it
    SIP_FORCEDOWN = 2,  // down at once
    SIP_UNCHANGED = 3,  // leave it as it is
    SIP_INPUTDIALOG = 4,
};

// A program's wish for the panel while hwnd has the focus. SIP_UP and
// SIP_DOWN reach the shell after the call returns, the latest wish winning,
// so that a focus moving from one text field to the next does not flicker
// the panel; SIP_FORCEDOWN hides it before the call returns. FALSE with
// ERROR_INVALID_WINDOW_HANDLE for a dead hwnd, ERROR_NOT_SUPPORTED for
// SIP_INPUTDIALOG and ERROR_INVALID_PARAMETER for any other state.
BOOL SHSipPreference(HWND hwnd, SIPSTATE state);

}  // namespace ce
