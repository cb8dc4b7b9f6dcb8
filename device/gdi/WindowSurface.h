// Each window draws into a surface of its own, as large as its window
// rectangle (border and scroll bars included); the screen is composed from
// them. A surface is made on first use and follows the window's size from
// then on, keeping the pixels both sizes share; new pixels start as the
// window colour until the window paints them.
#pragma once

#include <memory>

#include "device/core/Device.h"
#include "device/gdi/Surface.h"

namespace device {

struct WindowSurface {
    gdi::Surface pixels;
};

// The window's surface at the window's current size. Device lock held.
std::shared_ptr<WindowSurface> surface_of(Window* w);

// Draws the parts outside the client area that the device itself owns: the
// one-pixel frame of WS_BORDER or WS_DLGFRAME. The strips of WS_VSCROLL and
// WS_HSCROLL are left to whoever draws scroll bars (through GetWindowDC), so
// that composing never paints over them. Device lock held.
void draw_nonclient(const Window* w, gdi::Surface& s);

}  // namespace device
