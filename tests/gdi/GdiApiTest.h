// A booted device per test, windows that paint a solid colour, and the
// composed screen to look at. The shell's own windows stay: tests place
// their windows clear of its bars and compare with the screen as booted.
#pragma once

#include <gtest/gtest.h>

#include "PixelHelpers.h"
#include "device/core/Device.h"
#include "device/gdi/Compositor.h"
#include "platform/api/gdi.h"
#include "platform/api/window.h"

namespace gdi_test {

// The smallest rectangle holding every pixel of colour c; empty when none.
device::gdi::Rect bounds_of(const device::gdi::Surface& s, device::gdi::Color c);
// The smallest rectangle holding every pixel that differs between the two.
device::gdi::Rect changed_bounds(const device::gdi::Surface& before, const device::gdi::Surface& after);
// The part of a surface inside r, as a surface of its own.
device::gdi::Surface crop(const device::gdi::Surface& s, const device::gdi::Rect& r);

class GdiApiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the driver thread's queued messages (its windows' WM_PAINT) and
    // lets every other device thread run until the device is quiet.
    static void pump();
    // A window of the driver thread that fills its client area with `color`
    // on WM_PAINT. For a child, rect is in the parent's client coordinates.
    static ce::HWND solid_window(ce::COLORREF color, ce::RECT rect, ce::DWORD style = ce::WS_VISIBLE,
                                 ce::HWND parent = nullptr);
    static device::gdi::Surface screen() { return device::compose_screen(); }
    // The screen's colour at a point, as the platform writes colours.
    static ce::COLORREF screen_at(int x, int y);
    ce::COLORREF baseline_at(int x, int y) const {
        return device::gdi::colorref_from_color(baseline_.pixel(x, y));
    }

    // Screen pixels that changed since boot, within the stage: the part of the
    // screen clear of the shell's bars, where the tests put their windows.
    device::gdi::Rect changed_on_stage() const;
    static constexpr device::gdi::Rect kStage{0, 32, 240, 260};

    device::gdi::Surface baseline_;  // the screen once the device is up
};

}  // namespace gdi_test
