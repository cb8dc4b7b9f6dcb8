/*
 * Composes the screen first and then draws the touch trail over it; separately, probes a folder
 * for a free screenshot name.
 */
#include "device/frontend/WindowPicture.h"

#include <cstdio>
#include <filesystem>

#include "device/core/TouchTrail.h"
#include "device/gdi/Compositor.h"
#include "device/gdi/TrailLayer.h"

namespace pocketsim {

namespace {
constexpr int kMaxShots = 999;
}

void window_picture(bool finger_down, device::gdi::Surface& out) {
    device::compose_screen(out);
    if (finger_down) device::gdi::draw_touch_trail(out, device::last_touch_trail());
}

// Reserves nothing: the same name comes back until its file exists.
std::string next_shot_name(const std::string& folder) {
    std::error_code ec;
    for (int n = 1; n <= kMaxShots; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "shot-%03d", n);
        const std::filesystem::path path = std::filesystem::path(folder) / (std::string(name) + ".png");
        // Looks at a link itself, not its target, so a dangling shot-001.png counts as taken and
        // shot-002 is tried.
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return name;
    }
    return "";
}

}  // namespace pocketsim
