// The scenario's view of the screen: coordinates scaled from the screen a
// scenario was written for, the places every Pocket PC has (found from the
// shell's own windows, never from numbers), and the checks of windows and
// pixels: expect rect, expect visible, expect pixel and send.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "device/frontend/scenario.h"
#include "platform/api/types.h"

namespace pocketsim {

// Scenario coordinates to screen pixels. Without `coords` they are screen
// pixels already; with it each number is scaled by the device's screen size
// over the size it was written for, in the screen's orientation now (a
// scenario written for 240x320 that turns the screen was written for 320x240
// from then on), and rounded half up, the same way every time.
class ScreenCoords {
public:
    void written_for(long long width, long long height);
    long long x(long long v) const;
    long long y(long long v) const;
    // A scenario's point on the screen; nothing, and why, when a place is not
    // on the screen now (the foreground program has no menu bar, the task
    // bar is hidden).
    std::optional<ce::POINT> point(const scenario::PointSpec& spec, std::string* why) const;

    // The scenario's numbers for a screen pixel, on a screen of that size:
    // those that `point` takes to the pixel, or to the pixel nearest it
    // when the scenario's grid is coarser than the screen's. Any thread; no
    // device call.
    scenario::PointSpec spec_for(ce::POINT p, long long screen_w, long long screen_h) const;

private:
    // Numerator and denominator of one axis's scale, for the screen now.
    void scale(bool horizontal, long long& to, long long& from) const;
    void scale(bool horizontal, long long screen_w, long long screen_h, long long& to, long long& from) const;

    long long width_ = 0;  // 0: no `coords`, coordinates are pixels
    long long height_ = 0;
};

// The window a CLASS (and TITLE) names: the shell's own bars and desktop by
// class, the menu bar of the foreground program ("menu_worker"), else the
// first window of the class in the foreground window's tree, depth first.
// Null when there is none. Driver thread.
ce::HWND find_named_window(const std::string& cls, const std::string* title);

// That, or failing it the first top-level window of the class (and title)
// of any program, visible or not.
ce::HWND find_any_window(const std::string& cls, const std::string* title);

struct ScreenCommandContext {
    // Records a failed expectation or a command that could not be carried out.
    std::function<void(const scenario::Command&, const std::string& expected, const std::string& found)> fail;
    // A line for the log.
    std::function<void(const std::string&)> emit;
};

// Runs cmd when it is one of these commands (expect rect, expect visible,
// expect pixel, send); false for every other command. Driver thread.
bool run_screen_command(const scenario::Command& cmd, const ScreenCoords& coords, const ScreenCommandContext& context);

}  // namespace pocketsim
