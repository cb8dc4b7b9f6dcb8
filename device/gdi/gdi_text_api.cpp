// Text through a DC: DrawText, ExtTextOut, measuring and font metrics.
#include <numeric>
#include <string_view>

#include "device/core/CountedText.h"
#include "device/gdi/DcAccess.h"
#include "device/gdi/GdiCall.h"
#include "device/gdi/Raster.h"
#include "device/gdi/Text.h"
#include "device/gdi/TextLayout.h"

using namespace device;
using namespace device::gdi;

namespace {

// Draws and measures text with the font, colours and alignment stored in a DC. DrawText lays text
// out in a rectangle through draw_text_box, whereas ExtTextOut computes the position itself, fills
// backgrounds and then draws the glyphs. Measuring calls only look up the DC and its font and
// never open its surface; drawing calls open a DcAccess and announce the touched area before the
// first pixel. Formats and options outside the supported set are refused, not ignored.
constexpr ce::UINT kDrawTextFormats = ce::DT_CENTER | ce::DT_RIGHT | ce::DT_VCENTER | ce::DT_BOTTOM |
                                      ce::DT_WORDBREAK | ce::DT_SINGLELINE | ce::DT_NOCLIP |
                                      ce::DT_EXTERNALLEADING | ce::DT_CALCRECT | ce::DT_NOPREFIX |
                                      ce::DT_END_ELLIPSIS;

// The pointer is borrowed from the font object. Callers dereference it unchecked, relying on each
// DC having a live font selected; DeleteObject upholds this by refusing selected objects.
const Font* dc_font(const GdiState& state, const DeviceContext& dc) {
    const GdiObject* font = state.object(dc.font, ObjectKind::Font);
    return font != nullptr ? font->font.get() : nullptr;
}

}  // namespace

namespace ce {

int DrawText(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format) {
    GdiCall call;
    const std::optional<std::u16string_view> s = counted_text(text, count);
    if (!s || rect == nullptr) return call.fail(ERROR_INVALID_PARAMETER);
    if ((format & ~kDrawTextFormats) != 0) return call.fail(ERROR_NOT_SUPPORTED);
    DeviceContext* state = call.state.dc(hdc);
    if (state == nullptr) return call.fail(ERROR_INVALID_HANDLE);
    const Font& font = *dc_font(call.state, *state);
    Rect r = to_rect(*rect);
    // Measuring runs the same layout against an empty surface, so it agrees with later drawing. It
    // is the only path that writes the adjusted rectangle back to the caller.
    if (format & DT_CALCRECT) {
        Surface none;
        const int height = draw_text_box(none, ClipRect{}, font, *s, r, format, 0);
        *rect = to_api(r);
        return height;
    }
    DcAccess dc(call.state, call.self, hdc);
    if (!dc) return 0;
    // Without clipping, text may leave the rectangle, so the rectangle cannot bound the touched
    // area.
    if (format & DT_NOCLIP) dc.writing_anywhere();
    else dc.writing(r);
    // Transparent mode passes no background colour, leaving the pixels between glyphs alone.
    const std::optional<Color> bg =
        state->bk_mode == OPAQUE ? std::optional<Color>(state->bk_color) : std::nullopt;
    return draw_text_box(dc.surface(), dc.clip(), font, *s, r, format, state->text_color, bg);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                const int* dx) {
    GdiCall call;
    if (text == nullptr && count != 0) return call.fail(ERROR_INVALID_PARAMETER);
    if ((options & ~(ETO_OPAQUE | ETO_CLIPPED)) != 0) return call.fail(ERROR_NOT_SUPPORTED);
    if ((options & (ETO_OPAQUE | ETO_CLIPPED)) != 0 && rect == nullptr) return call.fail(ERROR_INVALID_PARAMETER);
    DcAccess dc(call.state, call.self, hdc);
    if (!dc) return FALSE;
    const DeviceContext& state = dc.dc();
    const Font& font = *dc_font(call.state, state);
    // A null text gets here only with count 0, so the empty literal is never read beyond its end.
    const std::u16string_view s(text != nullptr ? text : u"", count);

    // Caller-supplied advances replace the font's own, one per UTF-16 unit, so dx must hold count
    // entries.
    const int width = dx != nullptr ? std::accumulate(dx, dx + count, 0) : text_extent(font, s).cx;
    const int height = font.metrics().height;
    // TA_CENTER includes the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM. Each therefore
    // serves as the mask for its axis, and the masked value must be compared for equality.
    constexpr UINT kHorizontal = TA_CENTER;
    constexpr UINT kVertical = TA_BASELINE;
    // Alignment is folded into x and y here, so that from now on they mark the top left of the
    // text cell. A centred text 101 wide moves left by 50.
    if ((state.text_align & kHorizontal) == TA_CENTER) x -= width / 2;
    else if ((state.text_align & kHorizontal) == TA_RIGHT) x -= width;
    if ((state.text_align & kVertical) == TA_BASELINE) y -= font.metrics().ascent;
    else if ((state.text_align & kVertical) == TA_BOTTOM) y -= height;

    // Glyphs may reach past their cell (italics, overhangs): allow an em either side.
    const int slack = font.metrics().em + 1;
    Rect touched{offset_saturated(x, -slack), offset_saturated(y, -slack), offset_saturated(x, width + slack),
                 offset_saturated(y, height + slack)};
    if (options & ETO_OPAQUE) {
        // The opaque rectangle may lie away from the text, so the announced area grows to span
        // both.
        const Rect r = to_rect(*rect);
        touched = Rect{std::min(touched.left, r.left), std::min(touched.top, r.top),
                       std::max(touched.right, r.right), std::max(touched.bottom, r.bottom)};
    }
    dc.writing(touched);
    ClipRect clip = dc.clip();
    // Filled before the clip is narrowed and before the glyphs, which would otherwise be painted
    // over.
    if (options & ETO_OPAQUE) fill_rect(dc.surface(), clip, to_rect(*rect), state.bk_color);
    // clip.rect is in surface coordinates, so the logical rectangle is converted first. Only this
    // local copy of the DC's clip is narrowed.
    if (options & ETO_CLIPPED) clip.rect = clip.rect.intersect(clip.to_surface(to_rect(*rect)));
    if (state.bk_mode == OPAQUE && count > 0)
        fill_rect(dc.surface(), clip, Rect{x, y, x + width, y + height}, state.bk_color);
    if (dx == nullptr) {
        draw_text(dc.surface(), clip, font, Point{x, y}, s, state.text_color);
        return TRUE;
    }
    int pen = x;
    // next_code_point advances i, so a surrogate pair is drawn as one piece and the pen then moves
    // by both of its entries. With dx of 10, 4, 6 and a pair in the last two units, the pieces
    // start at x and x + 10, and the pen ends at x + 20.
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t start = i;
        next_code_point(s, i);
        draw_text(dc.surface(), clip, font, Point{pen, y}, s.substr(start, i - start), state.text_color);
        for (std::size_t k = start; k < i; ++k) pen += dx[k];
    }
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC hdc, LPCWSTR text, int count, SIZE* size) {
    // With no fit pointer the limit of 0 is never consulted.
    return GetTextExtentExPoint(hdc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentExPoint(HDC hdc, LPCWSTR text, int count, int maxExtent, int* fit, int* dx, SIZE* size) {
    GdiCall call;
    if (count < 0 || (text == nullptr && count > 0) || size == nullptr) return call.fail(ERROR_INVALID_PARAMETER);
    const DeviceContext* dc = call.state.dc(hdc);
    if (dc == nullptr) return call.fail(ERROR_INVALID_HANDLE);
    const Font& font = *dc_font(call.state, *dc);
    const std::u16string_view s(text != nullptr ? text : u"", static_cast<std::size_t>(count));
    const std::vector<int> offsets = text_offsets(font, s);
    const Size extent = text_extent(font, s);
    *size = SIZE{extent.cx, extent.cy};
    // One offset per UTF-16 unit is copied, so dx needs room for count values.
    if (dx != nullptr) std::copy(offsets.begin(), offsets.end(), dx);
    if (fit != nullptr) {
        // Counts the leading units whose offset stays within the limit: offsets 10, 20, 30 with a
        // limit of 25 give 2. The test against count ends the loop when everything fits.
        int n = 0;
        while (n < count && offsets[static_cast<std::size_t>(n)] <= maxExtent) ++n;
        *fit = n;
    }
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    GdiCall call;
    if (tm == nullptr) return call.fail(ERROR_INVALID_PARAMETER);
    const DeviceContext* dc = call.state.dc(hdc);
    if (dc == nullptr) return call.fail(ERROR_INVALID_HANDLE);
    const Font& font = *dc_font(call.state, *dc);
    const FontMetrics& m = font.metrics();
    *tm = TEXTMETRIC{};
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internal_leading;
    tm->tmAveCharWidth = m.average_char_width;
    tm->tmMaxCharWidth = m.max_char_width;
    // Comes from the font's spec, so a font created with FW_DONTCARE reports normal weight.
    tm->tmWeight = font.spec().weight;
    tm->tmDigitizedAspectX = call.state.dpi();
    tm->tmDigitizedAspectY = call.state.dpi();
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = font.spec().italic;
    tm->tmUnderlined = font.spec().underline;
    tm->tmStruckOut = font.spec().strikeout;
    // The low bit set means a variable pitch, as the platform defines it.
    tm->tmPitchAndFamily = static_cast<BYTE>(VARIABLE_PITCH & 1) | (font.is_builtin() ? 0 : 0x04) | FF_SWISS;
    tm->tmCharSet = ANSI_CHARSET;
    return TRUE;
}

}  // namespace ce
