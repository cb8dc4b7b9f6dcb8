// The medium under the device's file system and registry: every change of
// the store passes here one step at a time, so that the faults a scenario
// puts on the device act where a real store would fail.
//
// A step is one change that reaches the medium whole or not at all: making
// a file or folder, emptying a file, a block of written bytes, a rename, a
// deletion. A write of many blocks is many steps, so a power cut can fall
// between them and leave the first blocks written, as on a real store.
//
// The faults: a full store refuses every step that needs room (making a
// file or folder, bytes that grow a file, a rename into place) with
// ERROR_DISK_FULL, while reads, deletions and bytes that overwrite a file
// in place go on. A power cut lets a number of steps through and takes the
// power right after the last of them: from then on every step is refused
// with ERROR_NOT_READY and never happens, and the hook hears of it once.
// The storage card is a medium of its own that the store's fullness leaves
// alone. Thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/api/types.h"

namespace device {

class Medium {
public:
    // Bytes a step of a write carries: a page of the flash, and the C
    // runtime's buffer, so a stream's flush of a small file is one step.
    static constexpr std::size_t kBlockBytes = 4096;

    // Asks for one step: ERROR_SUCCESS to go ahead (the caller then makes
    // the change and calls Done), ERROR_DISK_FULL when the step needs room
    // in a full store, ERROR_NOT_READY once the power has gone.
    ce::DWORD Begin(bool needs_room);
    // The step asked for is done. The last step a power cut lets through
    // takes the power; the hook runs then, on this thread, with whatever
    // locks the caller holds: it must not block or take a device lock.
    void Done();

    void SetFull(bool full);
    bool Full() const;
    // The power goes right after the next `steps` steps; 0 takes the cut
    // back. Counting starts now.
    void CutPowerAfter(std::uint32_t steps);
    // Steps still to come before an armed cut; 0 when none is armed.
    std::uint32_t StepsBeforeCut() const;
    // The power goes now, with no hook: nothing more reaches the medium.
    void LosePower();
    bool PowerLost() const;
    // Steps done since the medium was made (for tests and the log).
    std::uint64_t Steps() const;

    void SetPowerLostHook(std::function<void()> hook);

private:
    mutable std::mutex mutex_;
    bool full_ = false;
    bool lost_ = false;
    std::uint32_t cut_after_ = 0;
    std::uint64_t steps_ = 0;
    std::function<void()> hook_;
};

}  // namespace device
