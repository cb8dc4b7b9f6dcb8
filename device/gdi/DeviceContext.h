// The state of one DC. A window DC finds its window by handle at each use, so
// that a DC of a window that has died fails instead of drawing into freed
// memory; a memory DC draws into its selected bitmap; the screen DC draws
// over the composed screen (see Compositor). Guarded by the device lock.
#pragma once

#include <optional>

#include "device/gdi/Color.h"
#include "device/gdi/Geometry.h"
#include "platform/api/gdi.h"

namespace device::gdi {

enum class DcKind {
    Client,  // GetDC(hwnd) and BeginPaint: the client area
    Window,  // GetWindowDC: the whole window rectangle
    Screen,  // GetDC(0)
    Memory,  // CreateCompatibleDC
};

struct DeviceContext {
    DcKind kind = DcKind::Memory;
    ce::HWND hwnd = nullptr;
    // BeginPaint's DC draws only inside the update rectangle (client coordinates).
    bool paint = false;
    Rect paint_rect;

    ce::HGDIOBJ pen = nullptr;
    ce::HGDIOBJ brush = nullptr;
    ce::HGDIOBJ font = nullptr;
    ce::HGDIOBJ bitmap = nullptr;  // memory DCs only

    Color text_color = 0x000000;
    Color bk_color = 0xFFFFFF;
    int bk_mode = ce::OPAQUE;
    ce::UINT text_align = ce::TA_LEFT | ce::TA_TOP;
    Point position;  // MoveToEx / LineTo, logical
    Point viewport;  // where logical (0, 0) lies in the DC's own coordinates
    // The program's clip, in the DC's own coordinates (not moved by the viewport).
    std::optional<Rect> clip;
};

}  // namespace device::gdi
