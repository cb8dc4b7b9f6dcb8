// What the interactive window shows and what F2 keeps of it.
#pragma once

#include <string>

#include "device/gdi/Surface.h"

namespace pocketsim {

// The composed screen; while the finger is down, the trail of its touch
// lies over it. Into a picture the caller keeps from frame to frame (made
// the screen's size when it is not). Driver thread.
void window_picture(bool finger_down, device::gdi::Surface& out);

// Writes the picture as the first free "shot-NNN.png" (001 to 999) in a
// host folder: its path, or empty when none is free or it cannot be written.
std::string write_window_shot(const device::gdi::Surface& picture, const std::string& folder);

}  // namespace pocketsim
