// The trail of a touch drawn over a picture of the screen, so that a reader
// sees what the finger did: an orange line along its path, a green ring where
// it came down, a red ring where it rose (a translucent fingertip at the last
// point while it is still down) and a blue ring around the point of a hold
// the recogniser answered. Every mark at a touched point is an outline or
// translucent, so that what the finger touched (a check box, a name) still
// shows through. The frontends draw it over a copy of the composed screen:
// the device's own screen never holds it.
#pragma once

#include "device/core/TouchTrail.h"
#include "device/gdi/Surface.h"

namespace device::gdi {

struct TrailColors {
    static constexpr Color kPath = rgb(255, 128, 0);
    static constexpr Color kDown = rgb(0, 170, 0);
    static constexpr Color kUp = rgb(220, 0, 0);
    static constexpr Color kHold = rgb(0, 100, 255);
};

// Sizes are for a 240-pixel-wide screen and grow with larger screens.
struct TrailSizes {
    int scale = 1;
    float path_radius() const { return 1.5f * scale; }
    float down_radius() const { return 4.0f * scale; }
    float down_width() const { return 2.0f * scale; }
    float up_radius() const { return 8.0f * scale; }
    float fingertip_radius() const { return 9.0f * scale; }
    float hold_radius() const { return 14.0f * scale; }
    float ring_width() const { return 2.5f * scale; }
    static TrailSizes for_picture(const Surface& picture);
};

void draw_touch_trail(Surface& picture, const TouchTrail& trail);

}  // namespace device::gdi
