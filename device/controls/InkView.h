// The ink note ("richink"): a page of ruled lines with its window text
// written in ink colour and the strokes added with IM_ADDSTROKE, scrolled
// vertically a ruled line at a time.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "device/controls/ScrollView.h"
#include "device/controls/TextLines.h"

namespace device::controls {

class InkView : public ScrollView {
public:
    static std::unique_ptr<InkView> create(HWND hwnd, const CREATESTRUCT& cs);
    static std::span<const MessageHandler<InkView>> handlers();
    static std::span<const OwnedRange> owned_ranges();

    explicit InkView(HWND hwnd) : ScrollView(hwnd, WS_VSCROLL, false) {}

private:
    Extent measure(int client_width_px) override;
    void paint_content(HDC dc, const RECT& client, const RECT& dirty, POINT offset) override;

    LRESULT on_add_stroke(WPARAM, LPARAM);
    LRESULT on_clear_strokes(WPARAM, LPARAM);
    LRESULT on_get_stroke_count(WPARAM, LPARAM) { return static_cast<LRESULT>(strokes_.size()); }

    // Where the written text starts: right of the page's margin rule.
    int text_left_px() const;

    TextLines lines_;
    std::vector<std::vector<POINT>> strokes_;
};

}  // namespace device::controls
