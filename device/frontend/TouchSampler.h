// The live device's feed of the stylus. The host's mouse reports at its own
// rate, often many times between two readings of the device's touch screen,
// and every position handed on would be a stylus move of its own: a drag
// would scroll further the faster the mouse reports. The touch screen is read
// at a fixed rate instead, and the live session hands the device at most one
// position per reading, the latest; the stylus going down and coming up pass
// at once.
#pragma once

#include <optional>

#include "device/core/Input.h"
#include "platform/api/types.h"

namespace pocketsim {

struct TouchEvent {
    device::Touch kind;
    int x;
    int y;

    friend bool operator==(const TouchEvent&, const TouchEvent&) = default;
};

class TouchSampler {
public:
    // Device milliseconds between two readings of the touch screen.
    static constexpr ce::DWORD kSampleMs = 10;

    // The host's mouse, in order, at device time now_ms (GetTickCount); each
    // answers what to hand the device at once, if anything.
    std::optional<TouchEvent> down(int x, int y, ce::DWORD now_ms);
    // A move is held until the next reading; a later one replaces it. Moves
    // while the stylus is up are not the touch screen's.
    void move(int x, int y);
    // The stylus comes up where the mouse was released; a move still held is
    // dropped, as the release carries the latest position.
    std::optional<TouchEvent> up(int x, int y);
    // The move held, once a reading is due at now_ms.
    std::optional<TouchEvent> sample(ce::DWORD now_ms);
    // Device milliseconds from now_ms until the held move is due (0: due
    // now); none while no move is held.
    std::optional<ce::DWORD> wait_ms(ce::DWORD now_ms) const;

    bool touching() const { return touching_; }

private:
    bool touching_ = false;
    std::optional<TouchEvent> held_;
    ce::DWORD last_ms_ = 0;  // the last position handed on
};

}  // namespace pocketsim
