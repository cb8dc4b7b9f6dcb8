// BeginPaint/EndPaint around a control's WM_PAINT, with the control's font
// and colours selected.
#pragma once

#include "platform/api/controls.h"

namespace device::controls {

using namespace ce;

class PaintScope {
public:
    PaintScope(HWND hwnd, HFONT font);
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    HDC dc() const { return dc_; }
    const RECT& dirty() const { return ps_.rcPaint; }
    const RECT& client() const { return client_; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_;
    HDC dc_;
    HGDIOBJ old_font_ = nullptr;
    RECT client_;
};

}  // namespace device::controls
