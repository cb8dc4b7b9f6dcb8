// pocketsim --window: the device in a window on the host, the mouse as the
// finger, in real time, with the product installed.
#pragma once

#include "device/frontend/runner.h"

namespace pocketsim {

// Runs until the window is closed; returns the exit status.
int run_interactive(const Options& options);

}  // namespace pocketsim
