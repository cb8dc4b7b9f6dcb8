// What the live device shows and the names of the screenshots F2 takes.
#pragma once

#include <string>

#include "device/gdi/Surface.h"

namespace pocketsim {

// The composed screen; while the finger is down, the trail of its touch
// lies over it. Into a picture the caller keeps from frame to frame (made
// the screen's size when it is not). Driver thread.
void window_picture(bool finger_down, device::gdi::Surface& out);

// The name of the next screenshot F2 takes: "shot-NNN" (001 to 999), the
// first whose PNG file the host folder does not hold; empty when none is free.
std::string next_shot_name(const std::string& folder);

}  // namespace pocketsim
