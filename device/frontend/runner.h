// Runs a parsed scenario on a freshly booted device.
#pragma once

#include <functional>
#include <string>

#include "device/frontend/scenario.h"

namespace pocketsim {

struct Options {
    int screen_width = 240;
    int screen_height = 320;
    int line_step_ms = 4;  // device time a control's line step costs
    std::string out_dir = "out";
    std::string file_name;  // for messages
};

// Returns 0 when every expectation held, 1 when one failed or a command could
// not be carried out, 2 when the scenario cannot run as written (nothing runs
// then). Each log line goes to emit.
int run(const scenario::Script& script, const Options& options,
        const std::function<void(const std::string&)>& emit);

}  // namespace pocketsim
