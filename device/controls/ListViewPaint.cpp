// List view: painting the headings, the items and the scroll bars; in report
// layout everything but the heading band's ground moves with the sideways
// position.
#include <algorithm>

#include "device/controls/ListView.h"
#include "device/controls/PaintScope.h"
#include "device/controls/Painting.h"
#include "device/controls/ScrollBars.h"

namespace device::controls {

namespace {

// Only the two lowest bits hold the alignment; other format bits are masked off so that they don't
// disturb the choice.
UINT align_of(int fmt) {
    switch (fmt & 3) {
        case LVCFMT_RIGHT: return DT_RIGHT;
        case LVCFMT_CENTER: return DT_CENTER;
        default: return DT_LEFT;
    }
}

// Right and bottom edges lie outside, so rectangles that only touch, such as 0 to 10 and 10 to 20,
// do not overlap.
bool overlaps(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Measures with the font selected in the DC; an empty text or a failed measurement counts as 0.
int text_width(HDC dc, const std::u16string& text) {
    SIZE size;
    if (text.empty() || !GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size)) return 0;
    return size.cx;
}

}  // namespace

LRESULT ListView::on_paint(WPARAM, LPARAM) {
    {
        // The inner block ends the scope, and with it the BeginPaint/EndPaint pair, before the
        // scroll bars are drawn.
        PaintScope ps(hwnd(), font());
        HDC dc = ps.dc();
        if (dc == nullptr) return 0;
        Metrics m = metrics();
        const RECT& client = ps.client();
        fill(dc, ps.dirty(), bk_color_);
        if (m.header > 0) paint_headers(dc, m, client);
        int first = first_item();
        int last = count();
        // The extra 1 takes in the row cut by the lower edge: height 110, header 20 and rows of 16
        // give 5 whole rows and a sixth in part.
        if (!list_layout())
            last = std::min(count(), first_ + (static_cast<int>(client.bottom) - m.header) / m.row + 1);
        for (int i = first; i < last; ++i) {
            RECT bounds = rects_of(i, m).bounds;
            // Items fill one column after another, so all items after the first one beyond the
            // right edge lie beyond it too.
            if (list_layout() && bounds.left >= client.right) break;
            if (overlaps(bounds, ps.dirty())) paint_item(dc, i, m);
        }
        if (!list_layout() && (ex_style_ & LVS_EX_GRIDLINES)) {
            COLORREF grid = sys(COLOR_BTNFACE);
            // Each line takes the last pixel row of an item, and the lines go on below the last
            // item. With header 20 and rows of 16 they lie at 35, 51 and so on.
            for (int y = m.header + m.row - 1; y < client.bottom; y += m.row) hline(dc, 0, y, client.right, grid);
            for (std::size_t c = 1; c <= columns_.size(); ++c)
                vline(dc, column_left(static_cast<int>(c)) - left_ - 1, m.header, client.bottom - m.header, grid);
        }
    }
    draw_scroll_bars(hwnd());
    return 0;
}

void ListView::paint_headers(HDC dc, const Metrics& m, const RECT& client) const {
    fill_sys(dc, RECT{0, 0, client.right, m.header}, COLOR_BTNFACE);
    SetTextColor(dc, sys(COLOR_BTNTEXT));
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        int left = column_left(static_cast<int>(c)) - left_;
        int right = left + columns_[c].cx;
        vline(dc, right - 1, 0, m.header, sys(COLOR_BTNSHADOW));
        // The text keeps the same distance from the column's edges as the cells in paint_item, so
        // headings and cells line up.
        draw_label(dc, columns_[c].text, RECT{left + 2 * m.margin, 0, right - 2 * m.margin, m.header},
                   align_of(columns_[c].fmt));
    }
    hline(dc, 0, m.header - 1, client.right, sys(COLOR_BTNSHADOW));
}

// The ground is painted first, then the images and texts, which are drawn transparently over it.
void ListView::paint_item(HDC dc, int index, const Metrics& m) const {
    const Item& item = items_[static_cast<std::size_t>(index)];
    ItemRects r = rects_of(index, m);
    bool full_row = !list_layout() && (ex_style_ & LVS_EX_FULLROWSELECT);
    bool highlighted = (item.state & LVIS_SELECTED) && (focused_ || (style() & LVS_SHOWSELALWAYS));
    // Without the focus a kept selection shows grey, as on the device.
    COLORREF label_color = text_color_;
    if (highlighted) {
        int text = text_width(dc, item.texts.front());
        // The band starts at the label, so the images keep the plain ground. Without full-row
        // selection it hugs the text: 40 pixels with margin 2 make a band of 44, cut at the
        // label's end.
        RECT band = full_row ? RECT{r.label.left, r.bounds.top, r.bounds.right, r.bounds.bottom}
                             : RECT{r.label.left, r.bounds.top,
                                    std::min(r.label.right, r.label.left + text + 2 * m.margin), r.bounds.bottom};
        fill_sys(dc, band, focused_ ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        label_color = focused_ ? sys(COLOR_HIGHLIGHTTEXT) : sys(COLOR_WINDOWTEXT);
    } else if (text_bk_color_ != bk_color_) {
        fill(dc, r.label, text_bk_color_);
    }
    // The state image number counts from 1, with 0 for none. A state of 0x2000 gives 2: image 1 of
    // the state list, or a ticked box.
    UINT state_image = (item.state & LVIS_STATEIMAGEMASK) >> 12;
    if (images_[LVSIL_STATE] != nullptr) {
        if (state_image > 0)
            ImageList_Draw(images_[LVSIL_STATE], static_cast<int>(state_image) - 1, dc, r.state.left, r.state.top,
                           ILD_TRANSPARENT);
    } else if (checkboxes()) {
        draw_check_box(dc, r.state, state_image == 2, IsWindowEnabled(hwnd()) != FALSE);
    }
    if (HIMAGELIST icons = icon_list(); icons != nullptr && item.image >= 0)
        ImageList_Draw(icons, item.image, dc, r.icon.left, r.icon.top, ILD_TRANSPARENT);
    SetTextColor(dc, label_color);
    draw_label(dc, item.texts.front(), RECT{r.label.left + m.margin, r.label.top, r.label.right - m.margin, r.label.bottom});
    if (list_layout()) return;
    // Without full-row selection the band ends with the label, so the other columns keep the
    // ordinary text colour.
    SetTextColor(dc, highlighted && full_row ? label_color : text_color_);
    for (std::size_t c = 1; c < columns_.size(); ++c) {
        int left = column_left(static_cast<int>(c)) - left_;
        RECT cell{left + 2 * m.margin, r.bounds.top, left + columns_[c].cx - 2 * m.margin, r.bounds.bottom};
        // The text is found by the column's subitem, not its position, so columns can show the
        // subitems in any order.
        draw_label(dc, text_of(index, columns_[c].subitem), cell, align_of(columns_[c].fmt));
    }
}

}  // namespace device::controls
