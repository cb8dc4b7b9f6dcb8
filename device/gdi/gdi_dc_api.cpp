// Device contexts: getting and releasing them, painting, memory DCs, device
// capabilities, clipping, the viewport origin and the text and background
// settings.
#include "device/core/WindowManager.h"
#include "device/gdi/DcAccess.h"
#include "device/gdi/GdiCall.h"

using namespace device;
using namespace device::gdi;

namespace {

// A new DC starts with the stock pen, brush and font, so drawing has valid objects before the
// program selects its own. Only a memory DC needs a bitmap, as it has no window or screen to draw
// on.
DeviceContext new_dc(DcKind kind, ce::HWND hwnd) {
    DeviceContext dc;
    dc.kind = kind;
    dc.hwnd = hwnd;
    dc.pen = stock_handle(ce::BLACK_PEN);
    dc.brush = stock_handle(ce::WHITE_BRUSH);
    dc.font = stock_handle(ce::SYSTEM_FONT);
    if (kind == DcKind::Memory) dc.bitmap = reinterpret_cast<ce::HGDIOBJ>(GdiState::kDefaultBitmap);
    return dc;
}

// A null window gives a DC for the screen whichever kind was asked for. The DC stores only the
// window's handle, not a pointer to the window.
ce::HDC window_dc(ce::HWND hwnd, DcKind kind) {
    GdiCall call;
    if (hwnd == nullptr) return call.state.add_dc(new_dc(DcKind::Screen, nullptr));
    if (call.dev.window_or_error(hwnd, call.self) == nullptr) return nullptr;
    return call.state.add_dc(new_dc(kind, hwnd));
}

// A clip is one rectangle here, so a region is either empty or simple.
int region_type(const Rect& r) { return r.empty() ? ce::NULLREGION : ce::SIMPLEREGION; }

// The clip box in logical coordinates; nothing for a DC that cannot draw.
std::optional<Rect> clip_box(GdiCall& call, ce::HDC hdc) {
    DcAccess access(call.state, call.self, hdc);
    if (!access) return std::nullopt;
    const ClipRect c = access.clip();
    const Rect r = c.rect.intersect(access.surface().bounds());
    // Moves the box from surface to logical coordinates by taking the origin off: with origin
    // (3,5), {10,10,20,20} becomes {7,5,17,15}.
    return offset_rect(r, Point{-c.origin.x, -c.origin.y});
}

// Stores a setting and returns the one before it, converting between the API's type T and the
// field's own type. For an unknown DC it sets the error and returns `failed`. The value is stored
// unchecked, so setters with a limited range test it first.
template <typename T, typename Field>
T swap_setting(ce::HDC hdc, Field DeviceContext::*field, T value, T failed) {
    GdiCall call;
    DeviceContext* dc = call.state.dc(hdc);
    if (dc == nullptr) {
        call.fail(ce::ERROR_INVALID_HANDLE);
        return failed;
    }
    T old = static_cast<T>(dc->*field);
    dc->*field = static_cast<Field>(value);
    return old;
}

// The reading half of swap_setting, with the same failure rule; each caller picks a `failed` value
// that cannot be mistaken for a setting.
template <typename T, typename Field>
T read_setting(ce::HDC hdc, Field DeviceContext::*field, T failed) {
    GdiCall call;
    DeviceContext* dc = call.state.dc(hdc);
    if (dc == nullptr) {
        call.fail(ce::ERROR_INVALID_HANDLE);
        return failed;
    }
    return static_cast<T>(dc->*field);
}

}  // namespace

namespace ce {

HDC GetDC(HWND hwnd) { return window_dc(hwnd, DcKind::Client); }

HDC GetWindowDC(HWND hwnd) { return window_dc(hwnd, DcKind::Window); }

// Refuses memory DCs, which go to DeleteDC, and paint DCs, which go to EndPaint. The window must
// be the one the DC was made for, so a screen DC is released with a null window. The handles are
// only compared; the window is not looked up.
int ReleaseDC(HWND hwnd, HDC hdc) {
    GdiCall call;
    DeviceContext* dc = call.state.dc(hdc);
    if (dc == nullptr || dc->kind == DcKind::Memory || dc->paint || dc->hwnd != hwnd) {
        call.fail(ERROR_INVALID_HANDLE);
        return 0;
    }
    call.state.remove_dc(hdc);
    return 1;
}

// Takes over the window's pending update: copies its rectangle, clears the pending state, makes a
// paint DC and, if an erase was due, sends WM_ERASEBKGND. Without a pending update it still
// succeeds, with an empty rcPaint.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    HDC hdc;
    bool erase;
    {
        GdiCall call;
        if (ps == nullptr) {
            call.fail(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        Window* w = call.dev.window_or_error(hwnd, call.self);
        if (w == nullptr) return nullptr;
        const RECT update = w->has_update ? w->update : RECT{};
        // Both values are read before the lines below clear the state they come from.
        erase = w->has_update && w->erase_pending;
        device::set_update_pending(w, false);
        w->erase_pending = false;
        DeviceContext dc = new_dc(DcKind::Client, hwnd);
        dc.paint = true;
        // The DC keeps its own copy for EndPaint, so a program that changes rcPaint does not alter
        // what is dropped there.
        dc.paint_rect = to_rect(update);
        hdc = call.state.add_dc(dc);
        *ps = PAINTSTRUCT{};
        ps->hdc = hdc;
        ps->rcPaint = update;
    }
    // Sent after the block has ended the GdiCall, since the window's procedure runs here and may
    // make GDI calls of its own. A result of 0 means the background was not erased, so fErase
    // tells the program to do it; with no erase due it stays FALSE.
    if (erase) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) == 0;
    return hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    GdiCall call;
    DeviceContext* dc = ps != nullptr ? call.state.dc(ps->hdc) : nullptr;
    if (dc == nullptr || !dc->paint || dc->hwnd != hwnd) return call.fail(ERROR_INVALID_HANDLE);
    // What the screen DC drew over the painted part is gone now, as it would
    // be on a screen without window surfaces.
    if (Window* w = call.dev.window(hwnd)) {
        // The painted rectangle is in client coordinates and is moved by the client origin: with
        // origin (10,40), {0,0,50,20} becomes {10,40,60,60}. If the window is gone this is
        // skipped, but the DC is still removed.
        const POINT o = client_origin(w);
        call.state.compositor().drop(offset_rect(dc->paint_rect, Point{o.x, o.y}));
    }
    call.state.remove_dc(ps->hdc);
    return TRUE;
}

// The given DC is only checked, and null is accepted; no setting is copied from it. The new DC
// starts with the default bitmap.
HDC CreateCompatibleDC(HDC hdc) {
    GdiCall call;
    if (hdc != nullptr && call.state.dc(hdc) == nullptr) {
        call.fail(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return call.state.add_dc(new_dc(DcKind::Memory, nullptr));
}

// Only memory DCs are deleted here; window, screen and paint DCs are refused and stay valid.
BOOL DeleteDC(HDC hdc) {
    GdiCall call;
    DeviceContext* dc = call.state.dc(hdc);
    if (dc == nullptr || dc->kind != DcKind::Memory) return call.fail(ERROR_INVALID_HANDLE);
    call.state.remove_dc(hdc);
    return TRUE;
}

// The DC only has to exist: the answers describe the device's screen, so a memory DC gets the same
// ones.
int GetDeviceCaps(HDC hdc, int index) {
    GdiCall call;
    if (call.state.dc(hdc) == nullptr) return call.fail(ERROR_INVALID_HANDLE);
    switch (index) {
        case HORZRES: return call.dev.config.screen_width;
        case VERTRES: return call.dev.config.screen_height;
        case BITSPIXEL: return 24;
        case PLANES: return 1;
        case LOGPIXELSX:
        case LOGPIXELSY: return call.state.dpi();
        default: return call.fail(ERROR_NOT_SUPPORTED);
    }
}

int SelectClipRgn(HDC hdc, HRGN rgn) {
    GdiCall call;
    DeviceContext* dc = call.state.dc(hdc);
    if (dc == nullptr) return call.fail(ERROR_INVALID_HANDLE);
    if (rgn == nullptr) {
        // No clip at all, which differs from an empty clip: that one lets nothing be drawn.
        dc->clip.reset();
    } else {
        const GdiObject* region = call.state.object(rgn, ObjectKind::Region);
        if (region == nullptr) return call.fail(ERROR_INVALID_HANDLE);
        // The clip gets its own copy of the region, taken as it is, without the viewport offset
        // that IntersectClipRect adds. A bad region handle has returned before this, leaving the
        // old clip in place.
        dc->clip = region->region;
    }
    // Computed after the change, so the result describes the new clip.
    std::optional<Rect> box = clip_box(call, hdc);
    return box ? region_type(*box) : RGN_ERROR;
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    GdiCall call;
    DeviceContext* dc = call.state.dc(hdc);
    if (dc == nullptr) return call.fail(ERROR_INVALID_HANDLE);
    // The arguments are logical while the stored clip is not, so the viewport origin is added:
    // with origin (10,20), {0,0,30,30} becomes {10,20,40,50}.
    const Rect r = offset_rect(Rect{left, top, right, bottom}, dc->viewport);
    // Without an earlier clip the rectangle itself becomes the clip; an empty or inverted one is
    // stored as the plain empty rectangle.
    dc->clip = dc->clip ? dc->clip->intersect(r) : (r.empty() ? Rect{} : r);
    std::optional<Rect> box = clip_box(call, hdc);
    return box ? region_type(*box) : RGN_ERROR;
}

int GetClipBox(HDC hdc, RECT* rect) {
    GdiCall call;
    if (rect == nullptr) return call.fail(ERROR_INVALID_PARAMETER);
    // clip_box looks the DC up itself; on failure the caller's rectangle is left untouched.
    std::optional<Rect> box = clip_box(call, hdc);
    if (!box) return RGN_ERROR;
    *rect = to_api(*box);
    return region_type(*box);
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
    GdiCall call;
    DeviceContext* dc = call.state.dc(hdc);
    if (dc == nullptr) return call.fail(ERROR_INVALID_HANDLE);
    if (old != nullptr) *old = POINT{dc->viewport.x, dc->viewport.y};
    // Replaces the origin instead of adding to it. The stored clip does not move along, so its
    // logical position, as GetClipBox reports it, changes.
    dc->viewport = Point{x, y};
    return TRUE;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
    Color c = swap_setting<Color>(hdc, &DeviceContext::text_color, color_from_colorref(color), kInvalidColor);
    // The internal failure value is turned into CLR_INVALID before any conversion, as it is not a
    // colour to convert.
    return c == kInvalidColor ? CLR_INVALID : colorref_from_color(c);
}

COLORREF GetTextColor(HDC hdc) {
    Color c = read_setting<Color>(hdc, &DeviceContext::text_color, kInvalidColor);
    return c == kInvalidColor ? CLR_INVALID : colorref_from_color(c);
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
    Color c = swap_setting<Color>(hdc, &DeviceContext::bk_color, color_from_colorref(color), kInvalidColor);
    return c == kInvalidColor ? CLR_INVALID : colorref_from_color(c);
}

COLORREF GetBkColor(HDC hdc) {
    Color c = read_setting<Color>(hdc, &DeviceContext::bk_color, kInvalidColor);
    return c == kInvalidColor ? CLR_INVALID : colorref_from_color(c);
}

int SetBkMode(HDC hdc, int mode) {
    // Tested before the DC is looked up, so a bad mode is reported even for a bad handle. Neither
    // mode is 0, which leaves 0 free to mean failure.
    if (mode != TRANSPARENT && mode != OPAQUE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return swap_setting<int>(hdc, &DeviceContext::bk_mode, mode, 0);
}

int GetBkMode(HDC hdc) { return read_setting<int>(hdc, &DeviceContext::bk_mode, 0); }

UINT SetTextAlign(HDC hdc, UINT align) {
    // These two values contain the bits of the other horizontal and vertical alignments: TA_RIGHT
    // (2) lies within TA_CENTER (6), and TA_BOTTOM (8) within TA_BASELINE (24).
    constexpr UINT kKnown = TA_CENTER | TA_BASELINE;
    if ((align & ~kKnown) != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);  // updating the current position is not offered
        return static_cast<UINT>(-1);
    }
    return swap_setting<UINT>(hdc, &DeviceContext::text_align, align, static_cast<UINT>(-1));
}

UINT GetTextAlign(HDC hdc) {
    // Failure is all bits set, because 0 is a real setting: left and top.
    return read_setting<UINT>(hdc, &DeviceContext::text_align, static_cast<UINT>(-1));
}

}  // namespace ce
