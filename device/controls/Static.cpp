/*
 * Shows a text, an image or a plain rectangle or frame, chosen by the type bits of the window
 * style. create refuses the kinds that on_paint has no branch for. The handlers that change the
 * image, text or enabled state just store or forward the change and invalidate; on_paint then
 * reads the current style, window text and image handles afresh. Shapes are drawn straight from
 * kShapes, while text and images first get a ground from the parent's brush.
 */
#include "device/controls/Static.h"

#include <algorithm>
#include <string>

#include "device/controls/PaintScope.h"
#include "device/controls/Painting.h"

namespace device::controls {

namespace {

constexpr DWORD kBlackRect = 0x04;
constexpr DWORD kWhiteFrame = 0x09;
constexpr DWORD kSimple = 0x0B;

// The rectangles and frames of kinds 4 to 9: black, grey and white fills, then frames.
struct Shape {
    int color;
    bool filled;
};
// Indexed by kind minus kBlackRect, so the order must follow the style values: kind 4 takes entry
// 0, a filled rectangle, and kind 7 takes entry 3, the first frame.
constexpr Shape kShapes[] = {
    {COLOR_WINDOWFRAME, true}, {COLOR_BTNSHADOW, true}, {COLOR_WINDOW, true},
    {COLOR_WINDOWFRAME, false}, {COLOR_BTNSHADOW, false}, {COLOR_WINDOW, false},
};

bool text_kind(DWORD kind) {
    return kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_LEFTNOWORDWRAP || kind == kSimple;
}

}  // namespace

std::unique_ptr<Static> Static::create(HWND hwnd, const CREATESTRUCT& cs) {
    DWORD kind = static_cast<DWORD>(cs.style) & SS_TYPEMASK;
    bool shape = kind >= kBlackRect && kind <= kWhiteFrame;
    if (!text_kind(kind) && !shape && kind != SS_ICON && kind != SS_BITMAP)
        return refuse<Static>(u"static: owner-drawn and etched kinds are not supported");
    return std::make_unique<Static>(hwnd);
}

std::span<const OwnedRange> Static::owned_ranges() {
    static constexpr OwnedRange kRanges[] = {{STM_SETICON, 0x0175, 0}};
    return kRanges;
}

std::span<const MessageHandler<Static>> Static::handlers() {
    using S = Static;
    static constexpr MessageHandler<Static> kHandlers[] = {
        {STM_SETIMAGE, &S::on_set_image},
        {STM_GETIMAGE, &S::on_get_image},
        {STM_SETICON, &S::on_set_icon},
        {STM_GETICON, &S::on_get_icon},
        {WM_PAINT, &S::on_paint},
        {WM_ERASEBKGND, &S::on_erase_background},
        {WM_LBUTTONUP, &S::on_lbutton_up},
        {WM_SETTEXT, &S::on_set_text},
        {WM_ENABLE, &S::on_enable},
        {WM_GETDLGCODE, &S::on_get_dlg_code},
        {WM_SETFONT, &S::on_set_font},
        {WM_GETFONT, &S::on_get_font},
    };
    return kHandlers;
}

// Swaps in the new handle and returns the previous one without deleting it, so disposing of the
// old image is left to the caller. A return of 0 can mean either that no image was set before or
// that the type is unsupported; the latter also sets the last error.
LRESULT Static::on_set_image(WPARAM wParam, LPARAM lParam) {
    LRESULT old;
    if (wParam == IMAGE_BITMAP) {
        old = reinterpret_cast<LRESULT>(bitmap_);
        bitmap_ = reinterpret_cast<HBITMAP>(lParam);
    } else if (wParam == IMAGE_ICON) {
        old = reinterpret_cast<LRESULT>(icon_);
        icon_ = reinterpret_cast<HICON>(lParam);
    } else {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    InvalidateRect(hwnd(), nullptr, TRUE);
    return old;
}

LRESULT Static::on_get_image(WPARAM wParam, LPARAM) {
    if (wParam == IMAGE_BITMAP) return reinterpret_cast<LRESULT>(bitmap_);
    if (wParam == IMAGE_ICON) return reinterpret_cast<LRESULT>(icon_);
    SetLastError(ERROR_NOT_SUPPORTED);
    return 0;
}

LRESULT Static::on_set_icon(WPARAM wParam, LPARAM) { return on_set_image(IMAGE_ICON, static_cast<LPARAM>(wParam)); }

LRESULT Static::on_lbutton_up(WPARAM, LPARAM) {
    if (style() & SS_NOTIFY) command(STN_CLICKED);
    return 0;
}

LRESULT Static::on_set_text(WPARAM wParam, LPARAM lParam) {
    // The default procedure stores the text first, because on_paint fetches it with GetWindowText.
    LRESULT result = DefWindowProc(hwnd(), WM_SETTEXT, wParam, lParam);
    InvalidateRect(hwnd(), nullptr, TRUE);
    return result;
}

LRESULT Static::on_enable(WPARAM, LPARAM) {
    // The text colour depends on the enabled state, so a change needs a repaint.
    InvalidateRect(hwnd(), nullptr, TRUE);
    return 0;
}

void Static::paint_image(HDC dc, const RECT& client) const {
    bool centred = (style() & SS_CENTERIMAGE) != 0;
    if (kind() == SS_ICON && icon_ != nullptr) {
        int size = GetSystemMetrics(SM_CXICON);
        int x = centred ? (client.right - size) / 2 : 0;
        int y = centred ? (client.bottom - size) / 2 : 0;
        DrawIconEx(dc, x, y, icon_, 0, 0, 0, nullptr, DI_NORMAL);
        return;
    }
    // An SS_ICON control that has no icon also gets here and draws its bitmap if one was set.
    BITMAP info;
    if (bitmap_ == nullptr || GetObject(bitmap_, sizeof info, &info) == 0) return;
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, bitmap_);
    // SelectObject fails for a bitmap already selected into another DC; then nothing is drawn, but
    // the memory DC is still deleted.
    if (old != nullptr) {
        // A bitmap larger than the client gets a negative origin and is cropped on both sides:
        // width 140 in a client of 100 starts at -20.
        int x = centred ? (client.right - info.bmWidth) / 2 : 0;
        int y = centred ? (client.bottom - info.bmHeight) / 2 : 0;
        BitBlt(dc, x, y, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
        // The bitmap must leave the memory DC before the DC goes, or its holder could not select
        // it elsewhere or delete it.
        SelectObject(source, old);
    }
    DeleteDC(source);
}

LRESULT Static::on_paint(WPARAM, LPARAM) {
    PaintScope ps(hwnd(), font());
    HDC dc = ps.dc();
    if (dc == nullptr) return 0;
    // A copy, since DrawText takes a pointer to a RECT it may modify.
    RECT client = ps.client();
    DWORD k = kind();
    if (k >= kBlackRect && k <= kWhiteFrame) {
        const Shape& shape = kShapes[k - kBlackRect];
        if (shape.filled) fill_sys(dc, client, shape.color);
        else frame(dc, client, sys(shape.color));
        return 0;
    }
    // The parent receives the DC with this message and may set its text colour, so the grey for a
    // disabled control is applied later and wins.
    HBRUSH ground = parent_brush(hwnd(), WM_CTLCOLORSTATIC, dc);
    if (ground != nullptr) FillRect(dc, &client, ground);
    else fill_sys(dc, client, COLOR_STATIC);
    if (k == SS_ICON || k == SS_BITMAP) {
        paint_image(dc, client);
        return 0;
    }
    char16_t buffer[1024];
    // The buffer holds the terminator too, so a text beyond 1023 characters is shown cut.
    int n = std::max(0, GetWindowText(hwnd(), buffer, 1024));
    if (n == 0) return 0;
    if (!IsWindowEnabled(hwnd())) SetTextColor(dc, sys(COLOR_GRAYTEXT));
    UINT format = (style() & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    if (k == SS_CENTER) format |= DT_CENTER | DT_WORDBREAK;
    else if (k == SS_RIGHT) format |= DT_RIGHT | DT_WORDBREAK;
    else if (k == SS_LEFT) format |= DT_WORDBREAK;
    else format |= DT_SINGLELINE;
    // DT_VCENTER works only together with DT_SINGLELINE, so vertical centring gives up word
    // wrapping: a centred text ends up with DT_CENTER, DT_SINGLELINE and DT_VCENTER.
    if (style() & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, buffer, n, &client, format);
    return 0;
}

}  // namespace device::controls
