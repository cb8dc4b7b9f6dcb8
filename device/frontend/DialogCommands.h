// The scenario commands of dialogs and property sheets: controls named by
// identifier (#ID) in the foreground window's tree, tabs of the open sheet,
// typed text.
#pragma once

#include <functional>
#include <string>

#include "device/frontend/scenario.h"

namespace pocketsim {

struct DialogCommandContext {
    // Records a failed expectation or a command that could not be carried out.
    std::function<void(const scenario::Command&, const std::string& expected, const std::string& found)> fail;
    // A touch down and up at a screen point, the device settled after each.
    std::function<void(long long x, long long y)> tap;
    // Lets the device run until it is quiet.
    std::function<void()> settle;
};

// Runs cmd when it is one of these commands (tap #ID ..., type, tab, expect
// text, expect items, expect state); false for every other command.
bool run_dialog_command(const scenario::Command& cmd, const DialogCommandContext& context);

}  // namespace pocketsim
