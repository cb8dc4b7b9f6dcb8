// The live device's help: the gestures, the keys and what is installed,
// drawn over the picture a face shows (never into the device's screen) in
// the device's own font, at twice the size on a VGA screen.
#pragma once

#include <string>
#include <vector>

#include "device/gdi/Surface.h"

namespace pocketsim {

struct DeviceState {
    bool product_installed = false;
    bool engine_running = false;

    friend bool operator==(const DeviceState&, const DeviceState&) = default;
};

// Whether the product is installed and its engine runs, as the device holds
// it now. Driver thread, or any thread while the device is still.
DeviceState current_device_state();

// "Zemrick installed, engine running", and the like.
std::string describe(const DeviceState& state);

// The help's lines, each a heading or not: what the overlay draws.
struct HelpLine {
    std::string text;
    bool heading = false;
};
std::vector<HelpLine> help_lines(const DeviceState& state);

// Darkens the picture and draws the help over it, each line wrapped to the
// picture's width: the y below the last line. Any thread that no device
// thread draws text beside (the live session draws it while the device is
// still).
int draw_help(device::gdi::Surface& picture, const DeviceState& state);

}  // namespace pocketsim
