// What the views that scroll their content by lines share (the rich edit,
// the ink note and the HTML view): the position in lines and columns, the
// scroll requests with their device-time cost, the scroll bars, painting
// around the content, and the stylus and keys.
//
// A view measures its content in scroll units: lines of line_px down and
// columns of column_px across. The scroll bars it manages show the first
// line (column) as their position, the content's units as their range and
// the units that fit whole as their page.
#pragma once

#include <span>
#include <vector>

#include "device/controls/ControlWindow.h"
#include "platform/api/views.h"

namespace device::controls {

class ScrollView : public ControlWindow {
public:
    void font_changed() override { content_changed(); }

protected:
    struct Extent {
        int lines = 1;
        int line_px = 1;
        int columns = 1;
        int column_px = 1;
    };

    // bars: the WS_VSCROLL / WS_HSCROLL bars the view manages; keep_bars
    // shows them even when the content fits.
    ScrollView(HWND hwnd, DWORD bars, bool keep_bars) : ControlWindow(hwnd), bars_(bars), keep_bars_(keep_bars) {}

    // Lays the content out for a client area of that width and answers its size.
    virtual Extent measure(int client_width_px) = 0;
    // Paints the content whose point (offset.x, offset.y) shows at the client
    // area's top-left; the dirty part is already filled with the window colour.
    virtual void paint_content(HDC dc, const RECT& client, const RECT& dirty, POINT offset) = 0;
    // Runs after WM_SETTEXT stored the new window text.
    virtual void text_changed() {}

    // Measures again, tells the bars and repaints.
    void content_changed();
    const Extent& extent() const { return extent_; }
    int first(int bar) const { return first_[bar]; }
    // Units that fit whole in the client area along the bar's direction, at least 1.
    int visible(int bar) const;
    // Moves the first line (column) within the range and repaints at once;
    // false when it did not move.
    bool scroll_to(int bar, int pos);

    LRESULT on_paint(WPARAM, LPARAM);
    LRESULT on_erase_background(WPARAM, LPARAM) { return 1; }
    LRESULT on_size(WPARAM, LPARAM);
    LRESULT on_vscroll(WPARAM wParam, LPARAM) { return on_scroll_request(SB_VERT, wParam); }
    LRESULT on_hscroll(WPARAM wParam, LPARAM) { return on_scroll_request(SB_HORZ, wParam); }
    LRESULT on_lbutton_down(WPARAM, LPARAM);
    LRESULT on_key_down(WPARAM, LPARAM);
    LRESULT on_get_dlg_code(WPARAM, LPARAM) { return DLGC_WANTARROWS; }
    LRESULT on_set_text(WPARAM, LPARAM);

    // The messages every view answers, with a view's own after them; each
    // view class builds its table from this once.
    template <class T>
    static std::vector<MessageHandler<T>> handlers_with(std::initializer_list<MessageHandler<T>> own) {
        std::vector<MessageHandler<T>> table = {
            {WM_PAINT, &T::on_paint},
            {WM_ERASEBKGND, &T::on_erase_background},
            {WM_SIZE, &T::on_size},
            {WM_VSCROLL, &T::on_vscroll},
            {WM_HSCROLL, &T::on_hscroll},
            {WM_LBUTTONDOWN, &T::on_lbutton_down},
            {WM_KEYDOWN, &T::on_key_down},
            {WM_GETDLGCODE, &T::on_get_dlg_code},
            {WM_SETTEXT, &T::on_set_text},
            {WM_SETFONT, &T::on_set_font},
            {WM_GETFONT, &T::on_get_font},
        };
        table.insert(table.end(), own);
        return table;
    }

private:
    LRESULT on_scroll_request(int bar, WPARAM request);
    int units(int bar) const { return bar == SB_VERT ? extent_.lines : extent_.columns; }
    int unit_px(int bar) const { return bar == SB_VERT ? extent_.line_px : extent_.column_px; }
    int last_first(int bar) const;
    int target(int bar, WPARAM request) const;
    bool manages(int bar) const { return (bars_ & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0; }
    void update_bars();

    DWORD bars_;
    bool keep_bars_;
    Extent extent_;
    int first_[2] = {0, 0};  // by SB_HORZ, SB_VERT
};

}  // namespace device::controls
