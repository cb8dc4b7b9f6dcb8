// pocketsim --window: the live device in a window on the host, the mouse as
// the finger, the keyboard as the device's keys and typed text. The window
// is a face of the live session (LiveSession.h): it draws the session's
// pictures and forwards input, nothing more.
//
// The window is a module of its own, "pocketsim-window.so" beside pocketsim,
// and the only part of pocketsim that needs SDL2: pocketsim loads it when a
// window is asked for, so that a scenario run loads neither SDL2 nor the
// many libraries behind it.
#pragma once

#include "device/frontend/LiveSession.h"

namespace pocketsim {

inline constexpr char kWindowModuleFile[] = "pocketsim-window.so";
inline constexpr char kWindowEntry[] = "pocketsim_run_interactive";

// Runs until the window is closed or the session ends; returns the exit
// status: 2 at once, with a message, when no window can be shown here.
using RunInteractive = int (*)(const LiveSettings& settings);

}  // namespace pocketsim

extern "C" int pocketsim_run_interactive(const pocketsim::LiveSettings& settings);
