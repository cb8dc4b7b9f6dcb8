// One GDI object behind a handle: pen, brush, font, bitmap, region or icon.
// Objects are shared by the whole device and guarded by the device lock.
#pragma once

#include <memory>

#include "device/gdi/AlphaPlane.h"
#include "device/gdi/Bitmap.h"
#include "device/gdi/Color.h"
#include "device/gdi/Font.h"
#include "device/gdi/Geometry.h"
#include "platform/api/gdi.h"

namespace device::gdi {

enum class ObjectKind { Pen, Brush, Font, Bitmap, Region, Icon };

struct GdiObject {
    explicit GdiObject(ObjectKind k) : kind(k) {}

    ObjectKind kind;
    bool stock = false;
    // DCs the object is selected into; a selected object cannot be deleted.
    int selections = 0;

    // Pen and brush. A null pen or brush draws nothing.
    bool null = false;
    Color color = 0;
    int pen_width = 1;
    int pen_style = ce::PS_SOLID;

    // Font: what the program asked for, and the face that draws it.
    ce::LOGFONT logfont;
    std::shared_ptr<const Font> font;

    // Bitmap.
    std::shared_ptr<Bitmap> bitmap;

    // Region: the one rectangle it covers.
    Rect region;

    // Icon: colours and opacity.
    Surface icon_color;
    AlphaPlane icon_alpha;
};

}  // namespace device::gdi
