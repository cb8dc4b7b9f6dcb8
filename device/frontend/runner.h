// Runs a parsed scenario on a freshly booted device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "device/core/Device.h"
#include "device/frontend/ScreenCommands.h"
#include "device/frontend/scenario.h"

namespace pocketsim {

struct Options {
    int screen_width = 240;
    int screen_height = 320;
    int line_step_ms = 4;  // device time a control's line step costs
    std::string out_dir = "out";
    std::string file_name;  // for messages
};

// Plays a scenario's commands one at a time on a device it boots: what a
// scenario run does, and what a live session does with each thing a person
// does, so that a recording of the session plays back as it happened.
// Driver thread (the thread that boots).
class Player {
public:
    Player(const Options& options, std::function<void(const std::string&)> emit);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Boots the device for the script: its screen, and the screen its
    // coordinates were written for. 0, or 2 (the reason emitted) when the
    // script cannot run as written; nothing is booted then.
    int boot(const scenario::Script& script);
    // Runs one command as a scenario run does: its line in the log, the
    // command, the device settled after it.
    void play(const scenario::Command& cmd);
    // While the device keeps pace with the host: waits as `wait` does, for as
    // long as `look` decides (Device::wait_live); the device time waited,
    // which a `wait` line gives back.
    std::uint64_t wait_live(const device::Device::LiveLook& look);
    // When the power went while the device ran (a wait's programs wrote
    // past a `fault power after N`): says so and boots the device again, as
    // play does after a command; true then. The device is another one after.
    bool boot_after_power_cut();
    // Writes the page of a run with steps and shuts the device down: the
    // exit status as run() answers it.
    int finish();

    // The scenario's coordinates, for the points a live session records.
    const ScreenCoords& coords() const;
    // A moving picture is being recorded.
    bool recording_pictures() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Returns 0 when every expectation held, 1 when one failed or a command could
// not be carried out, 2 when the scenario cannot run as written (nothing runs
// then). Each log line goes to emit.
int run(const scenario::Script& script, const Options& options,
        const std::function<void(const std::string&)>& emit);

}  // namespace pocketsim
