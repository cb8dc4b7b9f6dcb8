#include "device/gdi/WindowSurface.h"

#include <algorithm>

#include "device/gdi/GdiState.h"
#include "device/gdi/Raster.h"

namespace device {

std::shared_ptr<WindowSurface> surface_of(Window* w) {
    const int width = std::max<int>(0, w->rect.right - w->rect.left);
    const int height = std::max<int>(0, w->rect.bottom - w->rect.top);
    const gdi::Color fill = *gdi::GdiState::system_color(ce::COLOR_WINDOW);
    if (w->surface == nullptr) {
        w->surface = std::make_shared<WindowSurface>();
        w->surface->pixels = gdi::Surface(width, height, fill);
    } else if (w->surface->pixels.width() != width || w->surface->pixels.height() != height) {
        w->surface->pixels.resize(width, height, fill);
    }
    return w->surface;
}

void draw_nonclient(const Window* w, gdi::Surface& s) {
    if (!(w->style & (ce::WS_BORDER | ce::WS_DLGFRAME))) return;
    const gdi::Pen frame{*gdi::GdiState::system_color(ce::COLOR_WINDOWFRAME), 1, gdi::PenTip::square};
    gdi::draw_rectangle(s, gdi::ClipRect::whole(s), s.bounds(), frame, std::nullopt);
}

}  // namespace device
