// Composes the screen from the window surfaces: top-level windows bottom-up
// in z-order (visible ones only), each window under its children, children
// clipped to their parent's client area.
//
// The screen DC (GetDC(0)) has no surface of its own on a real screen: it
// draws straight onto what is shown, and a window repainting beneath wipes
// it. The compositor models that with an overlay: every pixel the screen DC
// changes is kept and composed over everything, until the window under it
// ends a paint (EndPaint) over that pixel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/gdi/Surface.h"

namespace device {
class Device;
}

namespace device::gdi {

class Compositor {
public:
    // The screen as shown (windows, then the overlay), resized to the
    // device's screen. Device lock held.
    void compose(Device& dev, Surface& out);
    // Keeps, inside r, the pixels of `after` that differ from `before`
    // (both screen-sized): what a screen DC operation drew.
    void keep(const Surface& before, const Surface& after, const Rect& r);
    // Forgets the overlay inside a screen rectangle.
    void drop(const Rect& r);
    void clear();

private:
    Surface overlay_;
    std::vector<std::uint8_t> kept_;  // 1 where the overlay holds a pixel
    int kept_count_ = 0;
};

}  // namespace device::gdi

namespace device {

// The composed screen. Any host thread; takes the device lock.
gdi::Surface compose_screen();
// The same into a surface the caller keeps from picture to picture, made
// the screen's size when it is not.
void compose_screen(gdi::Surface& out);
// Writes the composed screen as PNG to a host path (fast deflate, no row
// filters); false when it cannot. Any host thread; takes the device lock.
bool write_screenshot(const std::string& host_path);

}  // namespace device
