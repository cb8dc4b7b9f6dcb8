// pocketsim --window: the device in a window on the host, the mouse as the
// finger, in real time, with the product installed.
//
// The window is a module of its own, "pocketsim-window.so" beside pocketsim,
// and the only part of pocketsim that needs SDL2: pocketsim loads it when a
// window is asked for, so that a scenario run loads neither SDL2 nor the
// many libraries behind it.
#pragma once

#include "device/frontend/runner.h"

namespace pocketsim {

inline constexpr char kWindowModuleFile[] = "pocketsim-window.so";
inline constexpr char kWindowEntry[] = "pocketsim_run_interactive";

// Runs until the window is closed; returns the exit status.
using RunInteractive = int (*)(const Options& options);

}  // namespace pocketsim

extern "C" int pocketsim_run_interactive(const pocketsim::Options& options);
