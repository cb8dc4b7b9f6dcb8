/*
 * Carries out the scenario's reset and fault commands, and boots the device again once its power
 * has failed. Faults are set on the medium reached through a storage lease, while both kinds of
 * boot go through Device. The log line comes before each reboot, so its time stamp is read before
 * the device restarts.
 */
#include "device/frontend/PowerCommands.h"

#include <cstdio>

#include "device/core/Device.h"
#include "device/storage/FileSystem.h"
#include "device/storage/Storage.h"

namespace pocketsim {

namespace {

using device::Device;

void say(const Emit& emit, const std::string& text) {
    std::uint64_t now = 0;
    {
        Device& dev = Device::get();
        // The lock covers only the clock read; emit runs after it is released, so the log callback
        // never runs under the device lock taken here.
        device::Lock lk(dev.mu);
        now = dev.now_ms();
    }
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%7llu ", static_cast<unsigned long long>(now));
    emit(stamp + std::string("device: ") + text);
}

device::Medium* medium(const device::StorageLease& lease) {
    return lease.fs() != nullptr ? &lease.fs()->medium() : nullptr;
}

}  // namespace

bool run_power_command(const scenario::Command& cmd, const Emit& emit) {
    const std::string verb = cmd.verb();
    if (verb == "reset") {
        say(emit, "soft reset: every program ends, the device boots again");
        Device::reboot();
        return true;
    }
    if (verb != "fault") return false;
    // The lease lives to the end of the function because store points into the file system it
    // holds. Without a file system the command still counts as handled and sets no fault.
    device::StorageLease lease;
    device::Medium* store = medium(lease);
    if (store == nullptr) return true;
    const std::string& what = cmd.words[1].text;
    const std::string& how = cmd.words[2].text;
    if (what == "storage") {
        store->SetFull(how == "full");
    } else if (how == "ok") {
        store->CutPowerAfter(0);
    } else {
        long long writes = 0;
        scenario::to_int(cmd.words[3].text, writes);
        store->CutPowerAfter(static_cast<std::uint32_t>(writes));
    }
    return true;
}

bool boot_after_power_cut(const Emit& emit) {
    if (!Device::get().power_failed()) return false;
    say(emit, "the power goes; what the command found does not count; the device boots again");
    Device::reboot();
    return true;
}

}  // namespace pocketsim
