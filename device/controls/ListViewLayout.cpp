// List view: where items lie, how far the view is scrolled, and what lies
// under a point.
#include <algorithm>

#include "device/controls/ListView.h"
#include "device/controls/Painting.h"
#include "device/controls/ScrollBars.h"
#include "device/controls/TextMeasure.h"

namespace device::controls {

namespace {

// Rounds to the nearest whole number, halves away from zero. Negative values are mirrored because
// integer division cuts towards zero. With by = 20, 9 gives 0, 10 gives 1 and -10 gives -1; a
// divisor of zero or less gives 0.
int divide_rounded(int value, int by) { return by <= 0 ? 0 : (value >= 0 ? (value + by / 2) / by : -((-value + by / 2) / by)); }

}  // namespace

// The large images serve the icon view only, and only when they were set. In every other case the
// small list is returned, which may be null, so callers test the result.
HIMAGELIST ListView::icon_list() const {
    if (view() == LVS_ICON && images_[LVSIL_NORMAL] != nullptr) return images_[LVSIL_NORMAL];
    return images_[LVSIL_SMALL];
}

// Measured on first use and kept; 0 means not measured yet, so a change of font shows here only
// after the field is back at 0.
int ListView::line_height() const {
    if (line_height_ == 0) line_height_ = TextMeasure(hwnd(), font()).line_height();
    return line_height_;
}

ListView::Metrics ListView::metrics() const {
    Metrics m;
    int s = ui_scale();
    int line = line_height();
    m.margin = 2 * s;
    if (images_[LVSIL_STATE] != nullptr) {
        ImageList_GetIconSize(images_[LVSIL_STATE], &m.state, &m.state_height);
    } else if (checkboxes()) {
        m.state = 11 * s;
        m.state_height = m.state;
    }
    if (HIMAGELIST icons = icon_list(); icons != nullptr) ImageList_GetIconSize(icons, &m.icon, &m.icon_height);
    // The tallest of text, icon and state image sets the row, each with its own padding. At scale
    // 1 a 13 pixel line, a 16 pixel icon and an 11 pixel box give max(17, 18, 13) = 18. The
    // padding also keeps m.row above zero, which the divisions by it need.
    m.row = std::max({line + 4 * s, m.icon_height + 2 * s, m.state_height + 2 * s});
    if (view() == LVS_REPORT && !(style() & LVS_NOCOLUMNHEADER)) m.header = line + 6 * s;
    if (list_layout()) {
        if (list_column_width_ > 0) {
            m.column = list_column_width_;
        } else {
            // A negative label_width_ means the widest label is unknown. Measuring runs over all
            // items, and metrics() is called for each paint and hit test, so the result is kept.
            // Whoever changes a label must make the field negative again, or the columns keep
            // their old width.
            if (label_width_ < 0) {
                TextMeasure measure(hwnd(), font());
                label_width_ = 0;
                for (const Item& item : items_) label_width_ = std::max(label_width_, measure.width(item.texts.front()));
            }
            int parts = (m.state > 0 ? m.state + m.margin : 0) + (m.icon > 0 ? m.icon + m.margin : 0);
            // The three margins are the one before the images and the two around the label text in
            // paint_item. With margin 2, a 16 pixel icon, no state image and a 50 pixel label this
            // is 50 + 18 + 6 = 74; short labels still get 40 at scale 1.
            m.column = std::max(40 * s, label_width_ + parts + 3 * m.margin);
        }
    }
    return m;
}

// Only works out the width and leaves the column as it is. The column index isn't checked, so it
// must be a valid one. The text of every item is measured, so the cost grows with the list.
int ListView::auto_column_width(int column, bool with_header) const {
    Metrics m = metrics();
    TextMeasure measure(hwnd(), font());
    int subitem = columns_[static_cast<std::size_t>(column)].subitem;
    int width = 0;
    for (int i = 0; i < count(); ++i) width = std::max(width, measure.width(text_of(i, subitem)));
    width += 3 * m.margin;
    // The first column also holds the state image and the icon, which rects_of places before the
    // label.
    if (column == 0) width += (m.state > 0 ? m.state + m.margin : 0) + (m.icon > 0 ? m.icon + m.margin : 0);
    if (with_header) width = std::max(width, measure.width(columns_[static_cast<std::size_t>(column)].text) + 6 * m.margin);
    return width;
}

// The room left once the needed scroll bars are in place, whichever bars are there at the moment:
// those present are first added back to the client area, then the needed ones are taken off. The
// answer therefore doesn't flip as bars come and go.
SIZE ListView::view_size(const Metrics& m) const {
    RECT client;
    GetClientRect(hwnd(), &client);
    DWORD st = style();
    int bar = GetSystemMetrics(SM_CXVSCROLL);
    SIZE full{client.right + ((st & WS_VSCROLL) ? bar : 0), client.bottom + ((st & WS_HSCROLL) ? bar : 0)};
    if (st & LVS_NOSCROLL) return full;
    if (list_layout()) {
        // Items run down and then across, so only the sideways bar can be needed. With 25 items
        // and 10 rows there are 3 columns; if 2 fit, the bar's height is taken off. The lower view
        // can only mean more columns, so the decision stands.
        int rows = std::max(1, static_cast<int>(full.cy) / m.row);
        int columns = (count() + rows - 1) / rows;
        if (columns > std::max(1, static_cast<int>(full.cx) / m.column)) full.cy -= bar;
        return full;
    }
    // Each bar narrows the room the other direction has, so a second look
    // follows when the first bar turned out to be needed.
    int width = column_left(static_cast<int>(columns_.size()));
    // At least one row is counted as fitting, so a single item doesn't ask for a bar however low
    // the view is.
    auto rows_exceed = [&](int height) { return count() > std::max(1, (height - m.header) / m.row); };
    bool vertical = rows_exceed(static_cast<int>(full.cy));
    bool sideways = width > static_cast<int>(full.cx) - (vertical ? bar : 0);
    // With height 100, header 20 and rows of 16, five items just fit; a sideways bar of 13 leaves
    // (87 - 20) / 16 = 4 rows, and now the vertical bar is needed too. No third look follows,
    // since less width cannot make the sideways bar unnecessary.
    if (sideways && !vertical) vertical = rows_exceed(static_cast<int>(full.cy) - bar);
    if (vertical) full.cx -= bar;
    if (sideways) full.cy -= bar;
    return full;
}

// Kept at 1 or more because callers divide by it to turn an item index into a column and a row.
int ListView::rows_per_column(const Metrics& m) const { return std::max(1, static_cast<int>(view_size(m).cy) / m.row); }

// Gives 0 when the headings leave no room for a whole row; callers that scroll by this figure
// raise it to 1 themselves.
int ListView::rows_per_page(const Metrics& m) const {
    return std::max(0, (static_cast<int>(view_size(m).cy) - m.header) / m.row);
}

int ListView::page_count(const Metrics& m) const {
    if (!list_layout()) return rows_per_page(m);
    return rows_per_column(m) * std::max(1, static_cast<int>(view_size(m).cx) / m.column);
}

// The view keeps its first row (column) where the last page stays full, and
// tells its scroll bar: one line per item in report layout, one per column
// in list layout. In report layout the sideways bar counts pixels of the
// columns' total width, its page the view's width.
void ListView::update_scroll() {
    Metrics m = metrics();
    SIZE shown = view_size(m);
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    SCROLLINFO across;
    across.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    if (list_layout()) {
        int rows = rows_per_column(m);
        int columns = (count() + rows - 1) / rows;
        int fit = std::max(1, static_cast<int>(shown.cx) / m.column);
        // In list layout first_ counts columns, in report layout items. With 3 columns of which 2
        // fit, it can be at most 1.
        first_ = std::clamp(first_, 0, std::max(0, columns - fit));
        info.nMax = std::max(columns - 1, 0);
        info.nPage = static_cast<UINT>(fit);
    } else {
        int rows = std::max(1, rows_per_page(m));
        first_ = std::clamp(first_, 0, std::max(0, count() - rows));
        // The range is inclusive, so the furthest position the bar allows is nMax - nPage + 1 =
        // count - rows, the same limit first_ was just clamped to.
        info.nMax = std::max(count() - 1, 0);
        info.nPage = static_cast<UINT>(rows);
        int width = column_left(static_cast<int>(columns_.size()));
        left_ = std::clamp(left_, 0, std::max(0, width - static_cast<int>(shown.cx)));
        across.nMax = std::max(width - 1, 0);
        across.nPage = static_cast<UINT>(shown.cx);
        across.nPos = left_;
    }
    info.nPos = first_;
    // Both positions are already clamped here, so first_ and left_ hold good even while drawing is
    // off.
    if (!redraw_) return;  // the bar hears of it when drawing is turned back on
    DWORD st = style();
    if (st & LVS_NOSCROLL) {
        if (st & (WS_VSCROLL | WS_HSCROLL)) ShowScrollBar(hwnd(), SB_BOTH, FALSE);
        return;
    }
    if (list_layout()) {
        // A vertical bar may be left over from report layout, and list layout has no use for it.
        if (st & WS_VSCROLL) ShowScrollBar(hwnd(), SB_VERT, FALSE);
        SetScrollInfo(hwnd(), SB_HORZ, &info, FALSE);
        return;
    }
    // Showing or hiding a bar resizes the client area, and the WM_SIZE that
    // follows runs this again with fresh figures; this pass then stops.
    RECT before;
    GetClientRect(hwnd(), &before);
    SetScrollInfo(hwnd(), SB_VERT, &info, FALSE);
    RECT after;
    GetClientRect(hwnd(), &after);
    if (after.right != before.right || after.bottom != before.bottom) return;
    SetScrollInfo(hwnd(), SB_HORZ, &across, FALSE);
}

// Any target will do, as update_scroll brings it into range. The result tells whether the view
// moved after that: asking to go past the end when already there returns false and draws nothing.
// UpdateWindow paints at once, without waiting for the next WM_PAINT from the queue.
bool ListView::scroll_to(int first) {
    int before = first_;
    first_ = first;
    update_scroll();  // clamps
    if (first_ == before) return false;
    if (redraw_) {
        InvalidateRect(hwnd(), nullptr, TRUE);
        UpdateWindow(hwnd());
    }
    return true;
}

bool ListView::scroll_across(int left) {
    // List layout moves sideways through first_, in whole columns, so left_ has no part in it.
    if (list_layout()) return false;
    int before = left_;
    left_ = left;
    update_scroll();  // clamps
    if (left_ == before) return false;
    if (redraw_) {
        InvalidateRect(hwnd(), nullptr, TRUE);
        UpdateWindow(hwnd());
    }
    return true;
}

void ListView::ensure_visible(int index, bool partial_ok) {
    if (!valid(index)) return;
    Metrics m = metrics();
    SIZE shown = view_size(m);
    // The line (row or column) of the item, how many whole lines show, and
    // whether a part of one more line shows after them.
    int line = index;
    // With at least one line counted, an item in a view lower than one row still lands at the top.
    int whole = std::max(1, rows_per_page(m));
    bool partial = (static_cast<int>(shown.cy) - m.header) % m.row != 0;
    if (list_layout()) {
        line = index / rows_per_column(m);
        whole = std::max(1, static_cast<int>(shown.cx) / m.column);
        partial = shown.cx % m.column != 0;
    }
    if (line < first_) {
        scroll_to(line);
    } else if (line >= first_ + whole) {
        // The line right after the whole ones is cut off but visible, which is enough for a caller
        // that accepts a part.
        if (partial_ok && partial && line == first_ + whole) return;
        scroll_to(line - whole + 1);
    }
}

int ListView::first_item() const {
    // Turns the first column into an item index: column 2 with 10 rows starts at item 20. The
    // count is the upper limit, so loops from here to count() end at once when nothing is left.
    return list_layout() ? std::min(count(), first_ * rows_per_column(metrics())) : first_;
}

// Measured from the start of the first column, before left_ is taken off. A column past the last
// gives the width of all, which is why callers pass columns_.size() for the total.
int ListView::column_left(int column) const {
    int x = 0;
    for (int c = 0; c < column && c < static_cast<int>(columns_.size()); ++c) x += columns_[static_cast<std::size_t>(c)].cx;
    return x;
}

int ListView::total_width(const Metrics& m) const {
    if (list_layout() || columns_.empty()) return view_size(m).cx;
    return column_left(static_cast<int>(columns_.size()));
}

// The rectangles are in client coordinates with the scroll position already applied, so items
// before the view get negative ones. The index must be valid, since the item is read without a
// check.
ListView::ItemRects ListView::rects_of(int index, const Metrics& m) const {
    int x0 = 0;
    int y = 0;
    int right = 0;
    ItemRects r;
    if (list_layout()) {
        int rows = rows_per_column(m);
        // With 10 rows and first_ 1, item 23 is in column 2, row 3: one column width from the left
        // and three rows down.
        x0 = (index / rows - first_) * m.column;
        y = (index % rows) * m.row;
        right = x0 + m.column;
        r.bounds = RECT{x0, y, right, y + m.row};
    } else {
        x0 = -left_;
        y = m.header + (index - first_) * m.row;
        int first_width = columns_.empty() ? static_cast<int>(view_size(m).cx) : columns_.front().cx;
        right = x0 + first_width;
        r.bounds = RECT{x0, y, x0 + std::max(first_width, total_width(m)), y + m.row};
    }
    // Indents step by the width of an icon, so they have no effect when m.icon is 0.
    int x = x0 + m.margin + items_[static_cast<std::size_t>(index)].indent * m.icon;
    r.state = RECT{x, y + (m.row - m.state_height) / 2, x + m.state, y + (m.row - m.state_height) / 2 + m.state_height};
    if (m.state > 0) x += m.state + m.margin;
    r.icon = RECT{x, y + (m.row - m.icon_height) / 2, x + m.icon, y + (m.row - m.icon_height) / 2 + m.icon_height};
    if (m.icon > 0) x += m.icon + m.margin;
    // In a column too narrow for the images, x may already lie past the right edge; the label then
    // becomes empty and not inverted.
    r.label = RECT{x, y, std::max(x, right), y + m.row};
    return r;
}

// Returns the item under the point or -1. The flags stay at LVHT_NOWHERE for -1, but the subitem
// may have been set by then, so it means something only together with an item.
int ListView::hit(POINT p, UINT* flags, int* subitem) const {
    *flags = LVHT_NOWHERE;
    *subitem = 0;
    Metrics m = metrics();
    SIZE shown = view_size(m);
    if (p.x < 0 || p.y < 0 || p.x >= shown.cx || p.y >= shown.cy) return -1;
    int index;
    if (list_layout()) {
        int rows = rows_per_column(m);
        int row = p.y / m.row;
        // The strip below the last whole row belongs to no item. Without this test, row 10 of a 10
        // row view would count as the first item of the next column.
        if (row >= rows) return -1;
        index = (first_ + p.x / m.column) * rows + row;
    } else {
        if (p.y < m.header) return -1;
        index = first_ + (p.y - m.header) / m.row;
    }
    if (!valid(index)) return -1;
    // The images are tried before the label. Whatever lies left of the label's right edge and on
    // no image, such as the margin and the indent, counts as the label.
    ItemRects r = rects_of(index, m);
    if (m.state > 0 && contains(r.state, p)) {
        *flags = LVHT_ONITEMSTATEICON;
    } else if (m.icon > 0 && contains(r.icon, p)) {
        *flags = LVHT_ONITEMICON;
    } else if (p.x < r.label.right) {
        *flags = LVHT_ONITEMLABEL;
    } else if (!list_layout() && p.x < r.bounds.right) {
        // Beyond the first column a row answers only with full-row selection.
        for (int c = 1; c < static_cast<int>(columns_.size()); ++c)
            if (p.x >= column_left(c) - left_) *subitem = c;
        if (!(ex_style_ & LVS_EX_FULLROWSELECT)) {
            *flags = LVHT_NOWHERE;
            return -1;
        }
        *flags = LVHT_ONITEMLABEL;
    } else {
        return -1;
    }
    return index;
}

void ListView::invalidate_item(int index) {
    if (!redraw_ || !valid(index)) return;
    Metrics m = metrics();
    RECT r = rects_of(index, m).bounds;
    // The strip to the right of the last column is redrawn along with the row.
    if (!list_layout()) r.right = std::max(r.right, static_cast<LONG>(view_size(m).cx));
    InvalidateRect(hwnd(), &r, TRUE);
}

LRESULT ListView::on_size(WPARAM, LPARAM) {
    changed();
    return 0;
}

LRESULT ListView::on_vscroll(WPARAM wParam, LPARAM) {
    if (list_layout()) return 0;
    if (scroll_to(scroll_target(hwnd(), SB_VERT, wParam)) && is_line_step(wParam)) spend_line_step();
    return 0;
}

LRESULT ListView::on_hscroll(WPARAM wParam, LPARAM) {
    // Positions are columns in list layout but pixels in report layout, where a line step
    // therefore needs a length of its own.
    bool moved = list_layout() ? scroll_to(scroll_target(hwnd(), SB_HORZ, wParam))
                               : scroll_across(scroll_target(hwnd(), SB_HORZ, wParam, kSidewaysLinePx * ui_scale()));
    if (moved && is_line_step(wParam)) spend_line_step();
    return 0;
}

LRESULT ListView::on_scroll(WPARAM wParam, LPARAM lParam) {
    Metrics m = metrics();
    // The distance is signed but travels in an unsigned parameter; the casts bring back the
    // negative values that scroll left.
    int dx = static_cast<int>(static_cast<std::intptr_t>(wParam));
    if (list_layout()) {
        scroll_to(first_ + divide_rounded(dx, m.column));
    } else {
        scroll_across(left_ + dx);
        // Rows move whole, so the pixels are rounded: with rows of 18, a distance of 26 moves one
        // row and 27 moves two. Sideways the report layout moves by the exact pixels.
        scroll_to(first_ + divide_rounded(static_cast<int>(lParam), m.row));
    }
    return TRUE;
}

LRESULT ListView::on_ensure_visible(WPARAM wParam, LPARAM lParam) {
    if (!valid(static_cast<int>(wParam))) return FALSE;
    ensure_visible(static_cast<int>(wParam), lParam != 0);
    return TRUE;
}

LRESULT ListView::on_get_top_index(WPARAM, LPARAM) { return first_item(); }

LRESULT ListView::on_get_count_per_page(WPARAM, LPARAM) { return page_count(metrics()); }

LRESULT ListView::on_get_item_rect(WPARAM wParam, LPARAM lParam) {
    auto* out = reinterpret_cast<RECT*>(lParam);
    int index = static_cast<int>(wParam);
    if (out == nullptr || !valid(index)) return FALSE;
    ItemRects r = rects_of(index, metrics());
    // The caller puts the code of the wanted part in left, the same field the result then
    // overwrites. An unknown code leaves the rectangle untouched.
    switch (out->left) {
        case LVIR_BOUNDS: *out = r.bounds; break;
        case LVIR_ICON: *out = r.icon; break;
        case LVIR_LABEL: *out = r.label; break;
        // Without full-row selection this runs from the icon to the end of the label, leaving out
        // the state image.
        case LVIR_SELECTBOUNDS:
            *out = (ex_style_ & LVS_EX_FULLROWSELECT) ? r.bounds : RECT{r.icon.left, r.bounds.top, r.label.right, r.bounds.bottom};
            break;
        default: return FALSE;
    }
    return TRUE;
}

LRESULT ListView::on_get_subitem_rect(WPARAM wParam, LPARAM lParam) {
    auto* out = reinterpret_cast<RECT*>(lParam);
    int index = static_cast<int>(wParam);
    if (out == nullptr || !valid(index) || list_layout()) return FALSE;
    // On entry top holds the column. For column 0 the rectangle goes on unchanged, so the part
    // code in left still counts; for other columns the whole cell is given.
    int column = out->top;
    if (column == 0) return on_get_item_rect(wParam, lParam);
    if (column < 0 || column >= static_cast<int>(columns_.size())) return FALSE;
    ItemRects r = rects_of(index, metrics());
    int left = column_left(column) - left_;
    *out = RECT{left, r.bounds.top, left + columns_[static_cast<std::size_t>(column)].cx, r.bounds.bottom};
    return TRUE;
}

LRESULT ListView::on_hit_test(WPARAM, LPARAM lParam) {
    auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
    if (info == nullptr) return -1;
    int subitem = 0;
    info->iItem = hit(info->pt, &info->flags, &subitem);
    info->iSubItem = 0;
    return info->iItem;
}

LRESULT ListView::on_subitem_hit_test(WPARAM, LPARAM lParam) {
    auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
    if (info == nullptr) return -1;
    // hit() turns down points beyond the first column unless the full-row style is set, so the
    // style is lent for this one call and put back straight after.
    DWORD saved = ex_style_;
    // Every column of a row counts here, full-row selection or not.
    ex_style_ |= LVS_EX_FULLROWSELECT;
    info->iItem = hit(info->pt, &info->flags, &info->iSubItem);
    ex_style_ = saved;
    return info->iItem;
}

}  // namespace device::controls
