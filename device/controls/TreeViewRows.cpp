// Tree view: the rows shown (the expanded part of the tree, depth first),
// scrolling them, what lies under a point, and painting.
#include <algorithm>
#include <cstring>

#include "device/controls/PaintScope.h"
#include "device/controls/Painting.h"
#include "device/controls/ScrollBars.h"
#include "device/controls/TextMeasure.h"
#include "device/controls/TreeView.h"

namespace device::controls {

namespace {

// Yields 0 without a DC, for empty text or when measuring fails, so rects_of then gives a label
// just two margins wide.
int text_width(HDC dc, const std::u16string& text) {
    SIZE size;
    if (dc == nullptr || text.empty() || !GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size))
        return 0;
    return size.cx;
}

}  // namespace

// Rebuilds the cached list only when it is marked stale. The walk is depth first and skips what
// lies under collapsed items: A holding B and C, followed by D, gives A, B, C, D when A is
// expanded and A, D when it is not. The reference returned is to the cache itself, so a later
// rebuild changes what the caller sees.
const std::vector<TreeView::Node*>& TreeView::rows() const {
    if (!rows_stale_) return rows_;
    rows_.clear();
    auto walk = [&](auto&& self, const Node* parent) -> void {
        for (Node* child : parent->children) {
            rows_.push_back(child);
            if (child->state & TVIS_EXPANDED) self(self, child);
        }
    };
    walk(walk, &root_);
    rows_stale_ = false;
    return rows_;
}

int TreeView::row_of(const Node* n) const {
    const auto& shown = rows();
    auto it = std::find(shown.begin(), shown.end(), n);
    return it != shown.end() ? static_cast<int>(it - shown.begin()) : -1;
}

// Sizes set by the program win over derived ones. At scale 1, with a 14 pixel text line, 16 by 16
// icons and no state images, the row is max(18, 18, 2) = 18 and the indent max(16, 19) = 19.
TreeView::Metrics TreeView::metrics() const {
    Metrics m;
    int s = ui_scale();
    if (line_height_ == 0) line_height_ = TextMeasure(hwnd(), font()).line_height();
    m.margin = 2 * s;
    int state_height = 0;
    if (normal_images_ != nullptr) ImageList_GetIconSize(normal_images_, &m.icon, &m.icon_height);
    if (state_images_ != nullptr) ImageList_GetIconSize(state_images_, &m.state, &state_height);
    m.row = item_height_ > 0 ? item_height_ : std::max({line_height_ + 4 * s, m.icon_height + 2 * s, state_height + 2 * s});
    m.indent = indent_ > 0 ? indent_ : std::max(16 * s, m.icon + 3 * s);
    return m;
}

// Counts whole rows only: a client area 100 pixels high with rows of 18 gives 5. A view lower than
// one row gives 0, which is why the scrolling code raises the page to at least 1.
int TreeView::rows_per_page(const Metrics& m) const {
    RECT client;
    GetClientRect(hwnd(), &client);
    return std::max(0, static_cast<int>(client.bottom) / m.row);
}

bool TreeView::shows_button(const Node* n) const {
    if (!(style() & TVS_HASBUTTONS)) return false;
    if (is_root(n->parent) && !(style() & TVS_LINESATROOT)) return false;
    // An item that announced children but turned out to have none loses its button.
    if (!n->children.empty()) return true;
    // I_CHILDRENCALLBACK is nonzero too, so such an item shows a button without the parent being
    // asked while painting.
    return n->children_flag != 0 && !(n->state & TVIS_EXPANDEDONCE);
}

// Lays the parts out from left to right, shifted by the scroll position. With indent 19, margin 2,
// icon 16, no state images, left_ 0 and one column, the button centre is at 10, the icon spans 21
// to 37 and the label starts at 39; text 50 wide ends it at 93. hit() and paint_row() both take
// their positions from here, so taps land on what is drawn.
TreeView::RowRects TreeView::rects_of(const Node* n, int row, const Metrics& m, HDC measuring) const {
    RECT client;
    GetClientRect(hwnd(), &client);
    // Rows above first_ get negative positions and rows further down may lie past the client area;
    // callers can ask for either.
    int y = (row - first_) * m.row;
    int columns = level(n) + ((style() & TVS_LINESATROOT) ? 1 : 0);
    int x = columns * m.indent - left_;
    RowRects r;
    r.row = RECT{0, y, client.right, y + m.row};
    r.button_x = x - m.indent / 2;
    x += m.margin;
    int state_height = m.state;
    r.state = RECT{x, y + (m.row - state_height) / 2, x + m.state, y + (m.row - state_height) / 2 + state_height};
    if (m.state > 0) x += m.state + m.margin;
    r.icon = RECT{x, y + (m.row - m.icon_height) / 2, x + m.icon, y + (m.row - m.icon_height) / 2 + m.icon_height};
    if (m.icon > 0) x += m.icon + m.margin;
    int width = measuring != nullptr ? text_width(measuring, n->text) : TextMeasure(hwnd(), font()).width(n->text);
    r.label = RECT{x, y, x + width + 2 * m.margin, y + m.row};
    return r;
}

// The result is cached until content_width_ is negative again, as every shown row has to be
// measured. One DC serves the whole loop, which spares rects_of from making one per row.
int TreeView::content_width(const Metrics& m) const {
    if (content_width_ >= 0) return content_width_;
    TextMeasure measure(hwnd(), font());
    const auto& shown = rows();
    // Rows are laid out where they show, so the scrolled-off pixels are added back.
    int widest = 0;
    for (std::size_t row = 0; row < shown.size(); ++row) {
        RowRects r = rects_of(shown[row], static_cast<int>(row), m, measure.dc());
        widest = std::max(widest, static_cast<int>(r.label.right) + left_);
    }
    content_width_ = widest;
    return content_width_;
}

// The vertical bar counts rows, the sideways one pixels of the widest row
// shown. Showing or hiding a bar resizes the client area, and the WM_SIZE
// that follows runs this again with fresh figures; this pass then stops.
void TreeView::update_scroll() {
    Metrics m = metrics();
    int count = static_cast<int>(rows().size());
    int page = std::max(1, rows_per_page(m));
    // With 20 rows and a page of 5 the last valid first row is 15. Both positions are clamped
    // before the redraw test, so they stay in range even while the bars are not updated.
    first_ = std::clamp(first_, 0, std::max(0, count - page));
    RECT before;
    GetClientRect(hwnd(), &before);
    int width = content_width(m);
    left_ = std::clamp(left_, 0, std::max(0, width - static_cast<int>(before.right)));
    if (!redraw_) return;
    if (style() & TVS_NOSCROLL) {
        if (style() & (WS_VSCROLL | WS_HSCROLL)) ShowScrollBar(hwnd(), SB_BOTH, FALSE);
        return;
    }
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range is inclusive, hence one less than the count; the same holds for the pixel width
    // below.
    info.nMax = std::max(count - 1, 0);
    info.nPage = static_cast<UINT>(page);
    info.nPos = first_;
    SetScrollInfo(hwnd(), SB_VERT, &info, FALSE);
    RECT after;
    GetClientRect(hwnd(), &after);
    // A changed client size means the nested pass has already set both bars, and the width and
    // position held here are out of date.
    if (after.right != before.right || after.bottom != before.bottom) return;
    info.nMax = std::max(width - 1, 0);
    info.nPage = static_cast<UINT>(after.right);
    info.nPos = left_;
    SetScrollInfo(hwnd(), SB_HORZ, &info, FALSE);
}

// Takes any row number, since update_scroll clamps it; the result compares the clamped position,
// so asking to go past the end when already there returns false and paints nothing.
bool TreeView::scroll_to(int first) {
    int before = first_;
    first_ = first;
    update_scroll();
    if (first_ == before) return false;
    if (redraw_) {
        InvalidateRect(hwnd(), nullptr, TRUE);
        UpdateWindow(hwnd());
    }
    return true;
}

bool TreeView::scroll_across(int left) {
    int before = left_;
    left_ = left;
    update_scroll();
    if (left_ == before) return false;
    if (redraw_) {
        InvalidateRect(hwnd(), nullptr, TRUE);
        UpdateWindow(hwnd());
    }
    return true;
}

// Collects the collapsed and expanded ancestors from the item upwards, then opens them from the
// outermost down. The caller must pass an item that is in the tree.
bool TreeView::ensure_visible(Node* n) {
    bool expanded = false;
    std::uintptr_t id = n->id;
    std::vector<Node*> chain;
    for (Node* p = n->parent; p != nullptr && !is_root(p); p = p->parent) chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->state & TVIS_EXPANDED) continue;
        expand(*it, TVE_EXPAND, false);
        expanded = true;
        // Expanding can notify the parent, which may destroy the window or delete the item, so n
        // is not touched again until both are checked.
        if (!alive() || !nodes_.contains(id)) return expanded;
    }
    int row = row_of(n);
    if (row < 0) return expanded;
    int page = std::max(1, rows_per_page(metrics()));
    // Scrolls no further than needed: with first_ 3 and a page of 5, row 12 becomes the bottom row
    // by moving first_ to 8.
    if (row < first_) scroll_to(row);
    else if (row >= first_ + page) scroll_to(row - page + 1);
    return expanded;
}

// Outside the client area the flags can combine, such as above and to the left, and no item is
// returned. Inside, exactly one flag is set.
TreeView::Node* TreeView::hit(POINT p, UINT* flags) const {
    RECT client;
    GetClientRect(hwnd(), &client);
    *flags = 0;
    if (p.y < 0) *flags |= TVHT_ABOVE;
    if (p.y >= client.bottom) *flags |= TVHT_BELOW;
    if (p.x < 0) *flags |= TVHT_TOLEFT;
    if (p.x >= client.right) *flags |= TVHT_TORIGHT;
    if (*flags != 0) return nullptr;
    Metrics m = metrics();
    // Pixels become a row by whole division: with rows of 18 and first_ 3, y = 40 falls in row 5.
    int row = first_ + p.y / m.row;
    const auto& shown = rows();
    if (row >= static_cast<int>(shown.size())) {
        *flags = TVHT_NOWHERE;
        return nullptr;
    }
    Node* n = shown[static_cast<std::size_t>(row)];
    RowRects r = rects_of(n, row, m);
    // Taking the margin back gives the end of the indent columns. The button answers across its
    // whole column, not just the drawn box: with its centre at 10 and an indent of 19, from 1 up
    // to but not including 19.
    if (p.x < r.state.left - m.margin) {
        bool on_button = shows_button(n) && p.x >= r.button_x - m.indent / 2 && p.x < r.button_x + m.indent / 2;
        *flags = on_button ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    } else if (m.state > 0 && contains(r.state, p)) {
        *flags = TVHT_ONITEMSTATEICON;
    } else if (p.x < r.label.left) {
        *flags = TVHT_ONITEMICON;
    } else if (p.x < r.label.right) {
        *flags = TVHT_ONITEMLABEL;
    } else {
        *flags = TVHT_ONITEMRIGHT;
    }
    return n;
}

LRESULT TreeView::on_size(WPARAM, LPARAM) {
    changed();
    return 0;
}

LRESULT TreeView::on_vscroll(WPARAM wParam, LPARAM) {
    // A line step is spent only if the view really moved; at either end scroll_to returns false
    // and nothing is spent.
    if (scroll_to(scroll_target(hwnd(), SB_VERT, wParam)) && is_line_step(wParam)) spend_line_step();
    return 0;
}

LRESULT TreeView::on_hscroll(WPARAM wParam, LPARAM) {
    if (scroll_across(scroll_target(hwnd(), SB_HORZ, wParam, kSidewaysLinePx * ui_scale())) && is_line_step(wParam))
        spend_line_step();
    return 0;
}

LRESULT TreeView::on_hit_test(WPARAM, LPARAM lParam) {
    auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
    if (info == nullptr) return 0;
    info->hItem = handle(hit(info->pt, &info->flags));
    return reinterpret_cast<LRESULT>(info->hItem);
}

LRESULT TreeView::on_get_item_rect(WPARAM wParam, LPARAM lParam) {
    auto* rect = reinterpret_cast<RECT*>(lParam);
    if (rect == nullptr) return FALSE;
    // The rectangle arrives holding the item's handle.
    HTREEITEM item = nullptr;
    std::memcpy(&item, static_cast<const void*>(rect), sizeof item);
    Node* n = node(item);
    int row = n != nullptr ? row_of(n) : -1;
    // An unknown handle or an item under a collapsed ancestor fails and leaves the caller's
    // rectangle as it was. A row merely scrolled out of view succeeds, with coordinates outside
    // the client area.
    if (row < 0) return FALSE;
    RowRects r = rects_of(n, row, metrics());
    *rect = wParam != 0 ? r.label : r.row;
    return TRUE;
}

LRESULT TreeView::on_get_visible_count(WPARAM, LPARAM) { return rows_per_page(metrics()); }

LRESULT TreeView::on_paint(WPARAM, LPARAM) {
    {
        // The inner block ends the PaintScope before the scroll bars are drawn.
        PaintScope ps(hwnd(), font());
        HDC dc = ps.dc();
        if (dc == nullptr) return 0;
        // WM_ERASEBKGND is answered without painting, so the background has to be filled here.
        fill(dc, ps.dirty(), bk_color_);
        Metrics m = metrics();
        const auto& shown = rows();
        // The extra row covers one cut off at the bottom edge: 100 pixels with rows of 18 hold 5
        // whole rows and part of a sixth.
        int last = std::min(static_cast<int>(shown.size()), first_ + static_cast<int>(ps.client().bottom) / m.row + 1);
        for (int row = first_; row < last; ++row) paint_row(dc, shown[static_cast<std::size_t>(row)], row, m);
    }
    draw_scroll_bars(hwnd());
    return 0;
}

void TreeView::paint_row(HDC dc, const Node* n, int row, const Metrics& m) const {
    RowRects r = rects_of(n, row, m, dc);
    int mid = (r.row.top + r.row.bottom) / 2;
    // Top-level items have a column for lines only with TVS_LINESATROOT; without it their button_x
    // falls left of the tree.
    bool at_root_column = !is_root(n->parent) || (style() & TVS_LINESATROOT);
    if ((style() & TVS_HASLINES) && at_root_column) {
        COLORREF line = sys(COLOR_BTNSHADOW);
        auto has_next = [](const Node* x) { return x->parent->children.back() != x; };
        bool first_at_root = is_root(n->parent) && n->parent->children.front() == n;
        // The very first item has nothing above it, so its line starts at the middle. An item's
        // line runs to the row's bottom only if a sibling follows: in a row from 36 to 54, a last
        // child's line stops at 45.
        int top = first_at_root ? mid : r.row.top;
        dotted_vline(dc, r.button_x, top, (has_next(n) ? r.row.bottom : mid) - top, line);
        dotted_hline(dc, r.button_x, mid, m.indent / 2, line);
        // The lines of the ancestors that have more children below this row.
        int x = r.button_x;
        // Each step up the tree moves one indent to the left, matching the column where that
        // ancestor's own button lies.
        for (const Node* a = n->parent; a != nullptr && !is_root(a); a = a->parent) {
            x -= m.indent;
            if (has_next(a) && (!is_root(a->parent) || (style() & TVS_LINESATROOT)))
                dotted_vline(dc, x, r.row.top, m.row, line);
        }
    }
    if (shows_button(n)) draw_expand_button(dc, r.button_x, mid, (n->state & TVIS_EXPANDED) != 0);
    // The state image index sits in bits 12 to 15, so 0x2000 selects image 2; index 0 means no
    // state image.
    UINT state_image = (n->state & TVIS_STATEIMAGEMASK) >> 12;
    if (state_images_ != nullptr && state_image > 0)
        ImageList_Draw(state_images_, static_cast<int>(state_image), dc, r.state.left, r.state.top, ILD_TRANSPARENT);
    bool selected = (n->state & TVIS_SELECTED) != 0;
    int image = selected ? n->selected_image : n->image;
    if (normal_images_ != nullptr && image >= 0)
        ImageList_Draw(normal_images_, image, dc, r.icon.left, r.icon.top, ILD_TRANSPARENT);
    COLORREF ink = text_color_;
    // Without the focus a selection is marked only under TVS_SHOWSELALWAYS, and then in the button
    // face colour. The selected image is used either way.
    if (selected && (focused_ || (style() & TVS_SHOWSELALWAYS))) {
        // Even with full row selection the band begins at the label, leaving lines, button and
        // icons on the plain background.
        RECT band = (style() & TVS_FULLROWSELECT) ? RECT{r.label.left, r.row.top, r.row.right, r.row.bottom} : r.label;
        fill_sys(dc, band, focused_ ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
        ink = focused_ ? sys(COLOR_HIGHLIGHTTEXT) : sys(COLOR_WINDOWTEXT);
    }
    SetTextColor(dc, ink);
    if (n->state & TVIS_BOLD) {
        // Bold items are drawn twice, a pixel apart, rather than with a second font.
        draw_label(dc, n->text, RECT{r.label.left + m.margin + 1, r.label.top, r.label.right + 1, r.label.bottom});
    }
    draw_label(dc, n->text, RECT{r.label.left + m.margin, r.label.top, r.label.right, r.label.bottom});
}

}  // namespace device::controls
