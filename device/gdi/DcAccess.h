// One drawing operation's view of a DC: which surface it draws into, where
// its logical origin lies there and what it may touch. Made with the device
// lock held, and kept only while it is held.
//
// Surfaces that are not simply pixels are brought up to date around the
// operation: a DIB section loads the rectangles the operation reads or
// writes from the program's buffer and stores what it wrote back when the
// access ends; a window surface fills the window colour it still owes where
// the operation reads or draws (unless it covers the pixels whole); the
// screen DC draws onto a freshly composed screen, and what changed goes to
// the compositor's overlay when the access ends.
#pragma once

#include <memory>

#include "device/core/Device.h"
#include "device/gdi/Bitmap.h"
#include "device/gdi/ClipRect.h"
#include "device/gdi/DeviceContext.h"
#include "device/gdi/GdiState.h"
#include "device/gdi/WindowSurface.h"

namespace device::gdi {

class DcAccess {
public:
    // Fails (false) with ERROR_INVALID_HANDLE for a dead DC or a DC whose window has died.
    DcAccess(GdiState& state, DeviceThread* self, ce::HDC hdc);
    ~DcAccess();
    DcAccess(const DcAccess&) = delete;
    DcAccess& operator=(const DcAccess&) = delete;

    explicit operator bool() const { return dc_ != nullptr; }
    DeviceContext& dc() { return *dc_; }
    Surface& surface() { return *surface_; }
    // Where the operation may draw (the DC's area and clip, surface
    // coordinates) and where logical (0, 0) lies.
    ClipRect clip() const;
    // The DC's area before the program's clip, in surface coordinates.
    Rect area() const { return area_; }
    // The selected bitmap of a memory DC.
    Bitmap* bitmap() { return bitmap_.get(); }

    // Announces that the operation will write inside the logical rectangle
    // (or anywhere in the clip).
    void writing(const Rect& logical);
    void writing_anywhere();
    // Announces that the operation will write every pixel of the logical
    // rectangle inside the clip with an opaque colour, reading none.
    void covering(const Rect& logical);
    // Announces that the operation will read surface pixels in the rectangle.
    void reading(const Rect& surface_rect);

private:
    void write_surface_rect(const Rect& r, bool covered);

    GdiState& state_;
    DeviceContext* dc_ = nullptr;
    Surface* surface_ = nullptr;
    std::shared_ptr<WindowSurface> window_surface_;
    std::shared_ptr<Bitmap> bitmap_;
    Surface screen_;  // the screen DC's composed screen
    Surface screen_before_;
    Rect area_;
    Point origin_;
    Rect written_;
    bool wrote_ = false;
};

}  // namespace device::gdi
