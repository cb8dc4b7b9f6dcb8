// The scenario commands of power and storage: a soft reset, a full store, a
// power cut after some writes, and the boot that follows a power cut.
#pragma once

#include <functional>
#include <string>

#include "device/frontend/scenario.h"

namespace pocketsim {

using Emit = std::function<void(const std::string&)>;

// Runs cmd when it is one of these commands (reset, fault storage full|ok,
// fault power after N|ok); false for every other command.
bool run_power_command(const scenario::Command& cmd, const Emit& emit);

// After a command: when the power went while it ran, says so and boots the
// device again as a reset does; true then.
bool boot_after_power_cut(const Emit& emit);

}  // namespace pocketsim
