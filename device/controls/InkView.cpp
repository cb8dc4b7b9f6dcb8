/*
 * Keeps ink strokes in page pixels beside the laid-out window text and draws both on a ruled page.
 * measure lays the text out into lines_ and works out the page length; paint_content then draws
 * from lines_ and extent(), so it needs a measure pass first. Adding or clearing strokes changes
 * strokes_ and calls content_changed, since the lowest point of a stroke can lengthen the page.
 */
#include "device/controls/InkView.h"

#include <algorithm>

#include "device/controls/Painting.h"
#include "device/controls/TextMeasure.h"

namespace device::controls {

namespace {

const COLORREF kInk = RGB(0, 40, 160);
const COLORREF kRule = RGB(190, 210, 240);
const COLORREF kMarginRule = RGB(230, 150, 150);

}  // namespace

std::unique_ptr<InkView> InkView::create(HWND hwnd, const CREATESTRUCT&) { return std::make_unique<InkView>(hwnd); }

std::span<const MessageHandler<InkView>> InkView::handlers() {
    using I = InkView;
    static const std::vector<MessageHandler<I>> kHandlers = handlers_with<I>({
        {IM_ADDSTROKE, &I::on_add_stroke},
        {IM_CLEARSTROKES, &I::on_clear_strokes},
        {IM_GETSTROKECOUNT, &I::on_get_stroke_count},
    });
    return kHandlers;
}

std::span<const OwnedRange> InkView::owned_ranges() {
    static const OwnedRange kRanges[] = {{WM_USER, WM_USER + 0xFF, 0}};
    return kRanges;
}

int InkView::text_left_px() const { return 20 * ui_scale(); }

ScrollView::Extent InkView::measure(int client_width_px) {
    TextMeasure m(hwnd(), font());
    Extent e;
    e.line_px = m.line_height() + 6 * ui_scale();
    e.column_px = e.line_px;
    if (m.dc() == nullptr) return e;
    lines_.layout(m.dc(), window_text(hwnd()), std::max(1, client_width_px - text_left_px() - 4 * ui_scale()));
    int lowest_px = 0;
    for (const auto& stroke : strokes_)
        for (const POINT& p : stroke) lowest_px = std::max(lowest_px, static_cast<int>(p.y));
    // The page is as long as the text or the lowest stroke needs, plus one spare line: with 30 px
    // lines a point at y 95 gives 95 / 30 + 1 = 4, so 5 lines.
    int used = std::max(lines_.count(), lowest_px / e.line_px + 1);
    e.lines = used + 1;
    return e;
}

void InkView::paint_content(HDC dc, const RECT& client, const RECT& dirty, POINT offset) {
    const Extent& e = extent();
    int s = ui_scale();
    vline(dc, text_left_px() - 4 * s, dirty.top, dirty.bottom - dirty.top, kMarginRule);
    SetTextColor(dc, kInk);
    // Begins at the row under the dirty top: offset 50, dirty top 20 and 30 px lines give row 70 /
    // 30 = 2. The rules go on below the last text line.
    int first_line = std::max(0, (offset.y + static_cast<int>(dirty.top)) / e.line_px);
    for (int i = first_line;; ++i) {
        int top = i * e.line_px - offset.y;
        if (top >= dirty.bottom || top >= client.bottom) break;
        hline(dc, 0, top + e.line_px - 1, client.right, kRule);
        if (i < lines_.count() && !lines_.line(i).empty()) {
            const std::u16string& text = lines_.line(i);
            ExtTextOut(dc, text_left_px(), top + 3 * s, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr);
        }
    }
    HPEN pen = CreatePen(PS_SOLID, 2 * s, kInk);
    HGDIOBJ old = SelectObject(dc, pen);
    for (const auto& stroke : strokes_) {
        std::vector<POINT> shown(stroke);
        // Strokes are stored in page coordinates, so a copy is shifted by the scroll offset for
        // drawing.
        for (POINT& p : shown) p = POINT{p.x - offset.x, p.y - offset.y};
        Polyline(dc, shown.data(), static_cast<int>(shown.size()));
    }
    SelectObject(dc, old);
    DeleteObject(pen);
}

LRESULT InkView::on_add_stroke(WPARAM, LPARAM lParam) {
    auto* stroke = reinterpret_cast<const INKSTROKE*>(lParam);
    if (stroke == nullptr || stroke->points == nullptr || stroke->count < 2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // The points are copied, so the caller's array is needed only during the call.
    strokes_.emplace_back(stroke->points, stroke->points + stroke->count);
    content_changed();
    return static_cast<LRESULT>(strokes_.size() - 1);
}

LRESULT InkView::on_clear_strokes(WPARAM, LPARAM) {
    strokes_.clear();
    content_changed();
    return TRUE;
}

}  // namespace device::controls
