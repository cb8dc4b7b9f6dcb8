// Each window draws into a surface of its own, as large as its window
// rectangle (border and scroll bars included); the screen is composed from
// them. A surface is made on first use and follows the window's size from
// then on, keeping the pixels both sizes share; new pixels start as the
// window colour until the window paints them.
//
// Most new pixels are painted over at once (the first paint erases the
// client area), so they are not filled when made: they are kept as
// rectangles owed the window colour, and filled only when something reads
// them or draws over them without covering them whole.
#pragma once

#include <memory>
#include <vector>

#include "device/core/Device.h"
#include "device/gdi/Surface.h"

namespace device {

struct WindowSurface {
    gdi::Surface pixels;

    // Fills the owed pixels of every owed rectangle that meets r, before an
    // operation reads r or draws into it.
    void settle(const gdi::Rect& r);
    void settle_all();
    // An operation is about to write every pixel of r with opaque colour:
    // what r owes is forgotten.
    void cover(const gdi::Rect& r);
    // Pixels not filled yet (tests).
    const std::vector<std::pair<gdi::Rect, gdi::Color>>& owed() const { return owed_; }

private:
    friend std::shared_ptr<WindowSurface> surface_of(Window* w);
    void resize(int width, int height, gdi::Color fill);

    // Disjoint rectangles and the colour each still owes.
    std::vector<std::pair<gdi::Rect, gdi::Color>> owed_;
};

// The window's surface at the window's current size. Device lock held.
std::shared_ptr<WindowSurface> surface_of(Window* w);

// Draws the parts outside the client area that the device itself owns: the
// one-pixel frame of WS_BORDER or WS_DLGFRAME. The strips of WS_VSCROLL and
// WS_HSCROLL are left to whoever draws scroll bars (through GetWindowDC), so
// that composing never paints over them. Device lock held.
void draw_nonclient(const Window* w, gdi::Surface& s);

}  // namespace device
