// The rich edit ("RICHEDIT50W"): its window text in lines of the Tahoma
// font, wrapped at the window's width unless it scrolls sideways, scrolled a
// line (a column) at a time. Typed characters go in at an insertion point
// that a tap places, shown as a caret while the view has the focus.
#pragma once

#include <memory>
#include <span>
#include <string>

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
    void text_changed() override { caret_ = 0; }
    void touched(POINT client) override;

    // Replaces the text from..to with what, leaves the caret after it, keeps
    // the caret's line in view and tells the parent.
    void edit(std::size_t from, std::size_t to, const std::u16string& what);
    // The caret's left edge in content coordinates (x from the text's margin).
    POINT caret_point() const;

    LRESULT on_char(WPARAM, LPARAM);
    LRESULT on_set_focus(WPARAM, LPARAM);
    LRESULT on_kill_focus(WPARAM, LPARAM);

    LRESULT on_scroll(WPARAM, LPARAM);
    LRESULT on_line_scroll(WPARAM, LPARAM);
    LRESULT on_get_line_count(WPARAM, LPARAM) { return lines_.count(); }
    LRESULT on_get_first_visible_line(WPARAM, LPARAM) { return first(SB_VERT); }

    int margin_px() const;

    bool wrap_;
    TextLines lines_;
    std::size_t caret_ = 0;  // the insertion point, an index into the window text
    bool focused_ = false;
};

}  // namespace device::controls
