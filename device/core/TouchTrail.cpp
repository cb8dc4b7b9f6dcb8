/*
 * Records one touch at a time: a touch-down opens a trail, moves extend it and a release closes
 * it, leaving its points readable until the next touch-down or clear.
 */
#include "device/core/TouchTrail.h"

#include "device/core/Device.h"

namespace device {

void TouchTrail::add(Touch kind, ce::POINT p) {
    if (kind == Touch::Down) {
        clear();
        ++touches;
        finger_down = true;
    } else if (!finger_down) {
        return;
    }
    if (points.size() >= kMaxPoints) {
        // The first point (where the finger came down) stays.
        std::size_t kept = 1;
        // Keeps indices 0, 2, 4 and so on: 2048 points shrink to 1024, and the new one becomes the
        // 1025th.
        for (std::size_t i = 2; i < points.size(); i += 2) points[kept++] = points[i];
        points.resize(kept);
    }
    points.push_back(p);
    if (kind == Touch::Up) finger_down = false;
}

void TouchTrail::clear() {
    // The assignment below also resets finger_down, so the rest of a touch under way is ignored.
    const unsigned long long count = touches;
    *this = TouchTrail{};
    touches = count;
}

void TouchTrail::mark_hold(ce::POINT p) {
    if (!finger_down) return;
    held = true;
    hold_point = p;
}

TouchTrail last_touch_trail() {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    return dev.touch_trail;
}

}  // namespace device
