/*
 * Admits or refuses changes to the store by its fault flags, and counts those the caller reports
 * as made. Begin asks, the caller makes the change, and Done counts it and fires an armed power
 * cut. One mutex guards flags, counters and hook.
 */
#include "device/storage/Medium.h"

#include <utility>

namespace device {

ce::DWORD Medium::Begin(bool needs_room) {
    std::lock_guard lock(mutex_);
    if (lost_) return ce::ERROR_NOT_READY;
    if (needs_room && full_) return ce::ERROR_DISK_FULL;
    return ce::ERROR_SUCCESS;
}

void Medium::Done() {
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        ++steps_;
        // With cut_after_ at 2, the first Done lowers it to 1 and returns, and the second brings
        // it to 0 and takes the power. A 0 beforehand means no cut is armed.
        if (cut_after_ == 0 || --cut_after_ != 0) return;
        lost_ = true;
        hook = hook_;
    }
    // Outside the lock: the hook may ask the medium how things stand.
    if (hook) hook();
}

void Medium::SetFull(bool full) {
    std::lock_guard lock(mutex_);
    full_ = full;
}

bool Medium::Full() const {
    std::lock_guard lock(mutex_);
    return full_;
}

void Medium::CutPowerAfter(std::uint32_t steps) {
    std::lock_guard lock(mutex_);
    cut_after_ = steps;
}

std::uint32_t Medium::StepsBeforeCut() const {
    std::lock_guard lock(mutex_);
    return cut_after_;
}

void Medium::LosePower() {
    std::lock_guard lock(mutex_);
    lost_ = true;
    cut_after_ = 0;
}

bool Medium::PowerLost() const {
    std::lock_guard lock(mutex_);
    return lost_;
}

std::uint64_t Medium::Steps() const {
    std::lock_guard lock(mutex_);
    return steps_;
}

void Medium::SetPowerLostHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    hook_ = std::move(hook);
}

}  // namespace device
