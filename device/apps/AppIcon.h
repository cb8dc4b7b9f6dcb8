// A program's icon drawn in code: a square of 0xAARRGGBB pixels, clear until
// painted, published as the ICON_TEMPLATE of an RT_ICON resource. Shapes are
// given on a grid of 32 units whatever the size, so one painting makes both
// the large (32 px) and the small (16 px) icon.
#pragma once

#include <vector>

#include "platform/api/resources.h"

namespace device {

class AppIcon {
public:
    using Painter = void (*)(AppIcon& icon);
    AppIcon(int size_px, Painter paint);
    AppIcon(const AppIcon&) = delete;
    AppIcon& operator=(const AppIcon&) = delete;

    // The resource data; valid as long as the icon.
    const ce::ICON_TEMPLATE* icon() const { return &template_; }

    // Colours are 0xAARRGGBB; coordinates are grid units.
    void rect(double left, double top, double right, double bottom, ce::DWORD argb);
    void disc(double cx, double cy, double radius, ce::DWORD argb);
    void ring(double cx, double cy, double outer, double inner, ce::DWORD argb);
    // A stroke of the given width between two points, with round ends.
    void line(double x0, double y0, double x1, double y1, double width, ce::DWORD argb);
    // A one-unit outline just inside the rectangle.
    void frame(double left, double top, double right, double bottom, ce::DWORD argb);

private:
    // Paints every pixel whose centre, in grid units, satisfies inside.
    template <class Inside>
    void cover(Inside inside, ce::DWORD argb);

    int size_;
    std::vector<ce::DWORD> pixels_;
    ce::ICON_TEMPLATE template_;
};

}  // namespace device
