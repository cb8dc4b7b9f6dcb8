#include "device/controls/RichEdit.h"

#include <algorithm>

#include "device/controls/Painting.h"
#include "device/controls/ScrollBars.h"
#include "device/controls/TextMeasure.h"

namespace device::controls {

std::unique_ptr<RichEdit> RichEdit::create(HWND hwnd, const CREATESTRUCT& cs) {
    auto style = static_cast<DWORD>(cs.style);
    bool wrap = !(style & (WS_HSCROLL | ES_AUTOHSCROLL));
    return std::make_unique<RichEdit>(hwnd, style & (WS_VSCROLL | WS_HSCROLL), wrap);
}

std::span<const MessageHandler<RichEdit>> RichEdit::handlers() {
    using R = RichEdit;
    static const std::vector<MessageHandler<R>> kHandlers = handlers_with<R>({
        {EM_SCROLL, &R::on_scroll},
        {EM_LINESCROLL, &R::on_line_scroll},
        {EM_GETLINECOUNT, &R::on_get_line_count},
        {EM_GETFIRSTVISIBLELINE, &R::on_get_first_visible_line},
    });
    return kHandlers;
}

// The edit messages and the rich edit's own block after WM_USER.
std::span<const OwnedRange> RichEdit::owned_ranges() {
    static const OwnedRange kRanges[] = {{0x00B0, 0x00DF, 0}, {WM_USER, WM_USER + 0xFF, 0}};
    return kRanges;
}

int RichEdit::margin_px() const { return 2 * ui_scale(); }

ScrollView::Extent RichEdit::measure(int client_width_px) {
    TextMeasure m(hwnd(), font());
    Extent e;
    e.line_px = m.line_height();
    e.column_px = e.line_px;
    if (m.dc() == nullptr) return e;
    lines_.layout(m.dc(), window_text(hwnd()), wrap_ ? client_width_px - 2 * margin_px() : 0);
    e.lines = std::max(1, lines_.count());
    e.columns = std::max(1, (lines_.widest_px() + 2 * margin_px() + e.column_px - 1) / e.column_px);
    return e;
}

void RichEdit::paint_content(HDC dc, const RECT& client, const RECT& dirty, POINT offset) {
    const Extent& e = extent();
    int first_line = std::max(0, (offset.y + static_cast<int>(dirty.top)) / e.line_px);
    for (int i = first_line; i < lines_.count(); ++i) {
        int y = i * e.line_px - offset.y;
        if (y >= dirty.bottom || y >= client.bottom) break;
        const std::u16string& text = lines_.line(i);
        if (!text.empty())
            ExtTextOut(dc, margin_px() - offset.x, y, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    }
}

LRESULT RichEdit::on_scroll(WPARAM wParam, LPARAM) {
    WORD request = LOWORD(wParam);
    if (request > SB_PAGEDOWN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int before = first(SB_VERT);
    SendMessage(hwnd(), WM_VSCROLL, MAKEWPARAM(request, 0), 0);
    int moved = first(SB_VERT) - before;
    return MAKELRESULT(static_cast<WORD>(static_cast<short>(moved)), TRUE);
}

// Moves by any number of lines and columns in one go; the view repaints once.
LRESULT RichEdit::on_line_scroll(WPARAM wParam, LPARAM lParam) {
    scroll_to(SB_HORZ, first(SB_HORZ) + static_cast<int>(static_cast<std::intptr_t>(wParam)));
    scroll_to(SB_VERT, first(SB_VERT) + static_cast<int>(lParam));
    return TRUE;
}

}  // namespace device::controls
