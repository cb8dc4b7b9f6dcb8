// What every GDI call of the platform API begins with: the calling device
// thread, the device lock (held for the whole call) and the drawing state;
// and the conversions between the API's types and the raster layer's.
#pragma once

#include <optional>

#include "device/core/Device.h"
#include "device/gdi/GdiState.h"
#include "platform/api/gdi.h"

namespace device::gdi {

struct GdiCall {
    GdiCall() : dev(Device::get()), self(require_self()), lock(dev.mu), state(GdiState::get()) {}

    // Records the error for GetLastError; returns false for `return call.fail(...)`.
    bool fail(DWORD error) {
        self->last_error = error;
        return false;
    }

    Device& dev;
    DeviceThread* self;
    Lock lock;
    GdiState& state;
};

// Bitmaps are limited to this many pixels, so that no request can ask for gigabytes.
constexpr long long kMaxBitmapPixels = 16LL * 1024 * 1024;

inline Rect to_rect(const ce::RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }
inline ce::RECT to_api(const Rect& r) { return ce::RECT{r.left, r.top, r.right, r.bottom}; }
inline ce::HGDIOBJ stock_handle(int index) {
    return reinterpret_cast<ce::HGDIOBJ>(GdiState::kStockBase + 4 * static_cast<std::uintptr_t>(index));
}

// What a brush argument paints with. A brush may also be a COLOR_ index + 1.
struct BrushColor {
    bool valid = false;
    std::optional<Color> color;  // none: the null brush
};

inline BrushColor brush_color(const GdiState& state, ce::HBRUSH brush) {
    auto value = reinterpret_cast<std::uintptr_t>(brush);
    if (value >= 1 && value <= static_cast<std::uintptr_t>(GdiState::kSysColorCount))
        return BrushColor{true, GdiState::system_color(static_cast<int>(value) - 1)};
    const GdiObject* obj = state.object(brush, ObjectKind::Brush);
    if (obj == nullptr) return BrushColor{};
    return BrushColor{true, obj->null ? std::nullopt : std::optional<Color>(obj->color)};
}

}  // namespace device::gdi
