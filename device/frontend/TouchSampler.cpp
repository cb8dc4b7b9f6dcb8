/*
 * Thins the host's mouse moves to one position per interval: move() parks the newest point in
 * held_, sample() releases it once kSampleMs has passed since last_ms_, and down() and up() answer
 * at once and empty held_.
 */
#include "device/frontend/TouchSampler.h"

namespace pocketsim {

std::optional<TouchEvent> TouchSampler::down(int x, int y, ce::DWORD now_ms) {
    touching_ = true;
    held_.reset();
    // The interval also counts from the touch-down: after a down at 100, the first move goes out
    // at 110.
    last_ms_ = now_ms;
    return TouchEvent{device::Touch::Down, x, y};
}

void TouchSampler::move(int x, int y) {
    if (touching_) held_ = TouchEvent{device::Touch::Move, x, y};
}

std::optional<TouchEvent> TouchSampler::up(int x, int y) {
    if (!touching_) return std::nullopt;
    touching_ = false;
    held_.reset();
    return TouchEvent{device::Touch::Up, x, y};
}

std::optional<TouchEvent> TouchSampler::sample(ce::DWORD now_ms) {
    // Unsigned arithmetic keeps the interval right across the tick count's wrap.
    if (!held_ || now_ms - last_ms_ < kSampleMs) return std::nullopt;
    last_ms_ = now_ms;
    std::optional<TouchEvent> due = held_;
    held_.reset();
    return due;
}

std::optional<ce::DWORD> TouchSampler::wait_ms(ce::DWORD now_ms) const {
    if (!held_) return std::nullopt;
    const ce::DWORD since = now_ms - last_ms_;
    // With last_ms_ 100, a call at 104 gives 6 and one at 115 gives 0, where the bare subtraction
    // would wrap.
    return since >= kSampleMs ? 0 : kSampleMs - since;
}

}  // namespace pocketsim
