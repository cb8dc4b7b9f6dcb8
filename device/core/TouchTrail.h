// The path of the last touch, kept so that pictures can show what was done:
// the frontends draw it over a copy of the screen, in a layer of their own,
// never into the device's screen.
#pragma once

#include <cstddef>
#include <vector>

#include "device/core/Input.h"
#include "platform/api/types.h"

namespace device {

struct TouchTrail {
    // A long drag in the window makes many moves: past this many points every
    // second one in the middle goes, which keeps the path's shape.
    static constexpr std::size_t kMaxPoints = 2048;

    // Screen points: where the finger came down, each move, where it rose.
    std::vector<ce::POINT> points;
    bool finger_down = false;
    // The tap-and-hold recogniser answered a hold for this touch, at the
    // point where the finger came down.
    bool held = false;
    ce::POINT hold_point{};
    // Touch-downs since boot: a picture that starts now can tell the touches
    // after it from the one before.
    unsigned long long touches = 0;

    bool empty() const { return points.empty(); }
    // A touch-down starts a new trail; a move or a release without a finger
    // on the screen belongs to no touch and is left out.
    void add(Touch kind, ce::POINT p);
    void mark_hold(ce::POINT p);
    // Forgets the touch (the screen turned under it), keeping the count.
    void clear();
};

// A copy of the last touch's trail. Any host thread; takes the device lock.
TouchTrail last_touch_trail();

}  // namespace device
