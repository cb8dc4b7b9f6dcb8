// The rich edit ("RICHEDIT50W"): its window text in lines of the Tahoma
// font, wrapped at the window's width unless it scrolls sideways, scrolled a
// line (a column) at a time.
#pragma once

#include <memory>
#include <span>

#include "device/controls/ScrollView.h"
#include "device/controls/TextLines.h"

namespace device::controls {

class RichEdit : public ScrollView {
public:
    static std::unique_ptr<RichEdit> create(HWND hwnd, const CREATESTRUCT& cs);
    static std::span<const MessageHandler<RichEdit>> handlers();
    static std::span<const OwnedRange> owned_ranges();

    RichEdit(HWND hwnd, DWORD bars, bool wrap) : ScrollView(hwnd, bars, false), wrap_(wrap) {}

private:
    Extent measure(int client_width_px) override;
    void paint_content(HDC dc, const RECT& client, const RECT& dirty, POINT offset) override;

    LRESULT on_scroll(WPARAM, LPARAM);
    LRESULT on_line_scroll(WPARAM, LPARAM);
    LRESULT on_get_line_count(WPARAM, LPARAM) { return lines_.count(); }
    LRESULT on_get_first_visible_line(WPARAM, LPARAM) { return first(SB_VERT); }

    int margin_px() const;

    bool wrap_;
    TextLines lines_;
};

}  // namespace device::controls
