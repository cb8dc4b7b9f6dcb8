/*
 * Turns list box messages into changes of items_, the selection cur_ and the scroll offsets top_
 * and left_, and paints the rows from them. A handler that alters the entries or the row height
 * ends in changed(), which clamps the offsets, refreshes the scroll bars and asks for a repaint.
 * Taps and arrow keys select through choose(), which tells the parent; LB_SETCURSEL and
 * LB_SELECTSTRING set cur_ without a notification. on_lbutton_down tests alive() between its
 * steps, as the parent may destroy the window while it is being notified.
 */
#include "device/controls/ListBox.h"

#include <algorithm>

#include "device/controls/PaintScope.h"
#include "device/controls/Painting.h"
#include "device/controls/ScrollBars.h"
#include "device/controls/TextMeasure.h"
#include "platform/api/threads.h"

namespace device::controls {

namespace {

constexpr DWORD kDoubleTapMs = 500;
constexpr DWORD kUnsupportedStyles = LBS_MULTIPLESEL | LBS_EXTENDEDSEL | LBS_OWNERDRAWFIXED | 0x0020 /* variable */ |
                                     LBS_MULTICOLUMN | 0x2000 /* no data */;

std::u16string text_in(LPARAM lParam) {
    auto text = reinterpret_cast<LPCWSTR>(lParam);
    return text != nullptr ? std::u16string(text) : std::u16string();
}

}  // namespace

std::unique_ptr<ListBox> ListBox::create(HWND hwnd, const CREATESTRUCT& cs) {
    if (static_cast<DWORD>(cs.style) & kUnsupportedStyles)
        return refuse<ListBox>(u"listbox: multiple selection, owner drawing and columns are not supported");
    return std::make_unique<ListBox>(hwnd, (cs.style & LBS_SORT) != 0, (cs.style & WS_VSCROLL) != 0,
                                     (cs.style & WS_HSCROLL) != 0);
}

std::span<const OwnedRange> ListBox::owned_ranges() {
    static constexpr OwnedRange kRanges[] = {{LB_ADDSTRING, 0x01B0, LB_ERR}};
    return kRanges;
}

std::span<const MessageHandler<ListBox>> ListBox::handlers() {
    using B = ListBox;
    static constexpr MessageHandler<ListBox> kHandlers[] = {
        {LB_ADDSTRING, &B::on_add_string},
        {LB_INSERTSTRING, &B::on_insert_string},
        {LB_DELETESTRING, &B::on_delete_string},
        {LB_RESETCONTENT, &B::on_reset_content},
        {LB_SETCURSEL, &B::on_set_cur_sel},
        {LB_GETCURSEL, &B::on_get_cur_sel},
        {LB_GETSEL, &B::on_get_sel},
        {LB_GETTEXT, &B::on_get_text},
        {LB_GETTEXTLEN, &B::on_get_text_len},
        {LB_GETCOUNT, &B::on_get_count},
        {LB_FINDSTRING, &B::on_find_string},
        {LB_FINDSTRINGEXACT, &B::on_find_string_exact},
        {LB_SELECTSTRING, &B::on_select_string},
        {LB_GETTOPINDEX, &B::on_get_top_index},
        {LB_SETTOPINDEX, &B::on_set_top_index},
        {LB_GETITEMRECT, &B::on_get_item_rect},
        {LB_GETITEMDATA, &B::on_get_item_data},
        {LB_SETITEMDATA, &B::on_set_item_data},
        {LB_GETITEMHEIGHT, &B::on_get_item_height},
        {LB_SETITEMHEIGHT, &B::on_set_item_height},
        {LB_ITEMFROMPOINT, &B::on_item_from_point},
        {WM_PAINT, &B::on_paint},
        {WM_ERASEBKGND, &B::on_erase_background},
        {WM_SIZE, &B::on_size},
        {WM_VSCROLL, &B::on_vscroll},
        {WM_HSCROLL, &B::on_hscroll},
        {LB_GETHORIZONTALEXTENT, &B::on_get_horizontal_extent},
        {LB_SETHORIZONTALEXTENT, &B::on_set_horizontal_extent},
        {WM_LBUTTONDOWN, &B::on_lbutton_down},
        {WM_KEYDOWN, &B::on_key_down},
        {WM_SETFOCUS, &B::on_set_focus},
        {WM_KILLFOCUS, &B::on_kill_focus},
        {WM_GETDLGCODE, &B::on_get_dlg_code},
        {WM_SETREDRAW, &B::on_set_redraw},
        {WM_ENABLE, &B::on_enable},
        {WM_SETFONT, &B::on_set_font},
        {WM_GETFONT, &B::on_get_font},
    };
    return kHandlers;
}


// A height set with LB_SETITEMHEIGHT wins; otherwise it is the font's line plus 3 scaled pixels,
// so a 16 px line at scale 2 gives 22. Paging, hit tests and painting all use this figure and so
// agree on where a row lies.
int ListBox::item_height() const {
    return height_ > 0 ? height_ : TextMeasure(hwnd(), font()).line_height() + 3 * ui_scale();
}

// Counts whole rows: a 110 px client with 20 px rows holds 5. The answer is at least 1, so a box
// lower than one row can still scroll.
int ListBox::rows_per_page() const {
    RECT client;
    GetClientRect(hwnd(), &client);
    return std::max(1, static_cast<int>(client.bottom) / item_height());
}

// Showing or hiding a bar resizes the client area, and the WM_SIZE that
// follows runs this again with fresh figures; this pass then stops.
void ListBox::update_scroll() {
    int page = rows_per_page();
    // The offsets are clamped even while redrawing is off, so they stay within the content: 10
    // entries with 5 rows to a page allow top_ up to 5.
    top_ = std::clamp(top_, 0, std::max(0, items_.count() - page));
    RECT before;
    GetClientRect(hwnd(), &before);
    left_ = std::clamp(left_, 0, std::max(0, extent_ - static_cast<int>(before.right)));
    if (!redraw_) return;
    SCROLLINFO info;
    if (wants_bar_) {
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | ((style() & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
        info.nMax = std::max(items_.count() - 1, 0);
        info.nPage = static_cast<UINT>(page);
        info.nPos = top_;
        SetScrollInfo(hwnd(), SB_VERT, &info, FALSE);
    }
    RECT after;
    GetClientRect(hwnd(), &after);
    if (!wants_sideways_bar_ || after.right != before.right || after.bottom != before.bottom) return;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = std::max(extent_ - 1, 0);
    info.nPage = static_cast<UINT>(after.right);
    info.nPos = left_;
    SetScrollInfo(hwnd(), SB_HORZ, &info, FALSE);
}

// Stores the wished offset as it is, lets update_scroll bring it into range and only then
// compares: asking for 9 when 5 is the last possible top and already shown answers false.
// UpdateWindow paints at once instead of waiting for the message queue.
bool ListBox::scroll_to(int top) {
    int before = top_;
    top_ = top;
    update_scroll();
    if (top_ == before) return false;
    if (redraw_) {
        InvalidateRect(hwnd(), nullptr, TRUE);
        UpdateWindow(hwnd());
    }
    return true;
}

bool ListBox::scroll_across(int left) {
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

// Scrolls no further than needed: an entry above the page becomes its first row, one below it the
// last. With 5 rows, index 9 gives top 9 - 5 + 1 = 5, showing 5 to 9.
void ListBox::ensure_visible(int index) {
    if (!items_.valid(index)) return;
    int page = rows_per_page();
    if (index < top_) scroll_to(index);
    else if (index >= top_ + page) scroll_to(index - page + 1);
}

void ListBox::changed() {
    update_scroll();
    if (redraw_ && !(style() & LBS_NOREDRAW)) InvalidateRect(hwnd(), nullptr, TRUE);
}

void ListBox::notify_parent(WORD code) const {
    if (style() & LBS_NOTIFY) command(code);
}

// An entry that is already selected is still scrolled into view, but LBN_SELCHANGE goes out only
// for a new selection. The notification comes last, since the parent may destroy the window in it.
// With LBS_NOSEL nothing happens at all.
void ListBox::choose(int index) {
    if (!items_.valid(index) || (style() & LBS_NOSEL)) return;
    ensure_visible(index);
    if (index == cur_) return;
    cur_ = index;
    InvalidateRect(hwnd(), nullptr, TRUE);
    notify_parent(LBN_SELCHANGE);
}

// With top_ 5 and 20 px rows, y 47 is entry 5 + 47 / 20 = 7. The empty space below the last entry
// answers -1.
int ListBox::index_at(POINT p) const {
    RECT client;
    GetClientRect(hwnd(), &client);
    if (!contains(client, p)) return -1;
    int index = top_ + p.y / item_height();
    return items_.valid(index) ? index : -1;
}

LRESULT ListBox::on_add_string(WPARAM, LPARAM lParam) {
    int index = items_.add(text_in(lParam));
    // An entry put at or before the selected one pushes it down, so cur_ moves along; -1 is below
    // any index and stays.
    if (cur_ >= index) ++cur_;
    changed();
    return index;
}

LRESULT ListBox::on_insert_string(WPARAM wParam, LPARAM lParam) {
    int index = items_.insert(static_cast<int>(static_cast<std::intptr_t>(wParam)), text_in(lParam));
    if (index < 0) return LB_ERR;
    if (cur_ >= index) ++cur_;
    changed();
    return index;
}

LRESULT ListBox::on_delete_string(WPARAM wParam, LPARAM) {
    int index = static_cast<int>(wParam);
    if (!items_.erase(index)) return LB_ERR;
    // The selection goes with its entry; behind the deleted index it moves up one to stay on the
    // same text.
    if (cur_ == index) cur_ = -1;
    else if (cur_ > index) --cur_;
    changed();
    return items_.count();
}

LRESULT ListBox::on_reset_content(WPARAM, LPARAM) {
    items_.clear();
    cur_ = -1;
    top_ = 0;
    changed();
    return LB_OKAY;
}

LRESULT ListBox::on_set_cur_sel(WPARAM wParam, LPARAM) {
    auto index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    // An index out of range, -1 included, clears the selection, and the answer is LB_ERR even when
    // that was the purpose.
    if (!items_.valid(index)) {
        cur_ = -1;
        InvalidateRect(hwnd(), nullptr, TRUE);
        return LB_ERR;
    }
    // Set before ensure_visible, because a scroll repaints at once and should already show the new
    // selection.
    cur_ = index;
    ensure_visible(index);
    InvalidateRect(hwnd(), nullptr, TRUE);
    return index;
}

LRESULT ListBox::on_get_sel(WPARAM wParam, LPARAM) {
    int index = static_cast<int>(wParam);
    if (!items_.valid(index)) return LB_ERR;
    return index == cur_ ? 1 : 0;
}

LRESULT ListBox::on_get_text(WPARAM wParam, LPARAM lParam) {
    int index = static_cast<int>(wParam);
    auto* buffer = reinterpret_cast<LPWSTR>(lParam);
    if (!items_.valid(index) || buffer == nullptr) return LB_ERR;
    // The caller sizes the buffer from LB_GETTEXTLEN, as on the platform.
    const std::u16string& text = items_.at(index).text;
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return static_cast<LRESULT>(text.size());
}

LRESULT ListBox::on_get_text_len(WPARAM wParam, LPARAM) {
    int index = static_cast<int>(wParam);
    return items_.valid(index) ? static_cast<LRESULT>(items_.at(index).text.size()) : LB_ERR;
}

LRESULT ListBox::on_find_string(WPARAM wParam, LPARAM lParam) {
    int found = items_.find(static_cast<int>(static_cast<std::intptr_t>(wParam)), text_in(lParam), false);
    return found >= 0 ? found : LB_ERR;
}

LRESULT ListBox::on_find_string_exact(WPARAM wParam, LPARAM lParam) {
    int found = items_.find(static_cast<int>(static_cast<std::intptr_t>(wParam)), text_in(lParam), true);
    return found >= 0 ? found : LB_ERR;
}

LRESULT ListBox::on_select_string(WPARAM wParam, LPARAM lParam) {
    LRESULT found = on_find_string(wParam, lParam);
    if (found != LB_ERR) on_set_cur_sel(static_cast<WPARAM>(found), 0);
    return found;
}

LRESULT ListBox::on_set_top_index(WPARAM wParam, LPARAM) {
    int index = static_cast<int>(wParam);
    if (!items_.valid(index)) return LB_ERR;
    // Near the end the clamp keeps the page full, so top_ can end up smaller than index; the
    // answer is still LB_OKAY.
    scroll_to(index);
    return LB_OKAY;
}

LRESULT ListBox::on_get_item_rect(WPARAM wParam, LPARAM lParam) {
    int index = static_cast<int>(wParam);
    auto* out = reinterpret_cast<RECT*>(lParam);
    if (!items_.valid(index) || out == nullptr) return LB_ERR;
    RECT client;
    GetClientRect(hwnd(), &client);
    // Positions count from top_, so an entry scrolled off above has negative coordinates: index 1
    // with top_ 3 and 20 px rows spans -40 to -20.
    int h = item_height();
    *out = RECT{0, (index - top_) * h, client.right, (index - top_ + 1) * h};
    return LB_OKAY;
}

LRESULT ListBox::on_get_item_data(WPARAM wParam, LPARAM) {
    int index = static_cast<int>(wParam);
    return items_.valid(index) ? items_.at(index).data : LB_ERR;
}

LRESULT ListBox::on_set_item_data(WPARAM wParam, LPARAM lParam) {
    int index = static_cast<int>(wParam);
    if (!items_.valid(index)) return LB_ERR;
    items_.at(index).data = lParam;
    return LB_OKAY;
}

LRESULT ListBox::on_set_item_height(WPARAM, LPARAM lParam) {
    // One height serves all entries, so the index in wParam is ignored. Zero is refused, so once a
    // height is set the box does not return to the font's.
    if (lParam <= 0 || lParam > 255) return LB_ERR;
    height_ = static_cast<int>(lParam);
    changed();
    return LB_OKAY;
}

LRESULT ListBox::on_item_from_point(WPARAM, LPARAM lParam) {
    POINT p = point_of(lParam);
    int index = index_at(p);
    if (index >= 0) return MAKELRESULT(static_cast<WORD>(index), 0);
    // Outside the entries: the nearest one, flagged as outside.
    int nearest = std::clamp(top_ + p.y / item_height(), 0, std::max(0, items_.count() - 1));
    // An empty box answers index 0 here, so a caller must look at the high word before using the
    // index.
    return MAKELRESULT(static_cast<WORD>(nearest), 1);
}

// WM_ERASEBKGND only answers 1, so the whole ground is filled here. The inner block destroys ps
// before draw_scroll_bars runs.
LRESULT ListBox::on_paint(WPARAM, LPARAM) {
    {
        PaintScope ps(hwnd(), font());
        HDC dc = ps.dc();
        if (dc == nullptr) return 0;
        const RECT& client = ps.client();
        HBRUSH ground = parent_brush(hwnd(), WM_CTLCOLORLISTBOX, dc);
        if (ground != nullptr) FillRect(dc, &client, ground);
        else fill_sys(dc, client, COLOR_WINDOW);
        bool enabled = IsWindowEnabled(hwnd()) != FALSE;
        // WM_CTLCOLORLISTBOX lets the parent set colours in dc, so the text colour is read after
        // parent_brush.
        COLORREF ink = enabled ? GetTextColor(dc) : sys(COLOR_GRAYTEXT);
        int h = item_height();
        int margin = 2 * ui_scale();
        for (int i = top_; i < items_.count() && (i - top_) * h < client.bottom; ++i) {
            RECT row{0, (i - top_) * h, client.right, (i - top_ + 1) * h};
            bool selected = i == cur_;
            if (selected) fill_sys(dc, row, focused_ ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
            SetTextColor(dc, selected && focused_ ? sys(COLOR_HIGHLIGHTTEXT) : ink);
            // The label box slides left by left_ and reaches as far as the extent: margin 2, left_
            // 30, extent 300 and client 200 give -28 to max(200, 270) - 2 = 268.
            draw_label(dc, items_.at(i).text,
                       RECT{row.left + margin - left_, row.top, std::max(static_cast<int>(row.right), extent_ - left_) - margin, row.bottom});
        }
    }
    draw_scroll_bars(hwnd());
    return 0;
}

LRESULT ListBox::on_size(WPARAM, LPARAM) {
    changed();
    return 0;
}

LRESULT ListBox::on_vscroll(WPARAM wParam, LPARAM) {
    if (scroll_to(scroll_target(hwnd(), SB_VERT, wParam)) && is_line_step(wParam)) spend_line_step();
    return 0;
}

LRESULT ListBox::on_hscroll(WPARAM wParam, LPARAM) {
    if (scroll_across(scroll_target(hwnd(), SB_HORZ, wParam, kSidewaysLinePx * ui_scale())) && is_line_step(wParam))
        spend_line_step();
    return 0;
}

// Without WS_HSCROLL the extent is kept but nothing scrolls, as on the platform.
LRESULT ListBox::on_set_horizontal_extent(WPARAM wParam, LPARAM) {
    // Capped before the narrowing cast, so extent_ stays between 0 and 32767.
    extent_ = static_cast<int>(std::min<WPARAM>(wParam, 0x7FFF));
    changed();
    return 0;
}

LRESULT ListBox::on_lbutton_down(WPARAM, LPARAM lParam) {
    SetFocus(hwnd());
    // Taking the focus sends LBN_SETFOCUS to the parent, so the window may be gone by now.
    if (!alive()) return 0;
    int index = index_at(point_of(lParam));
    if (index < 0) return 0;
    DWORD now = GetTickCount();
    // A double tap is a second tap on the same, still selected entry within 500 ms. last_tap_ then
    // returns to -1, so a third quick tap begins a new pair instead of reporting another. The
    // unsigned difference stays right when the tick count wraps.
    bool double_tap = index == last_tap_ && index == cur_ && now - last_tap_ms_ <= kDoubleTapMs;
    last_tap_ = double_tap ? -1 : index;
    last_tap_ms_ = now;
    choose(index);
    if (double_tap && alive()) notify_parent(LBN_DBLCLK);
    return 0;
}


LRESULT ListBox::on_key_down(WPARAM wParam, LPARAM) {
    if (items_.count() == 0) return 0;
    switch (wParam) {
        // With no selection cur_ is -1 and both keys choose entry 0: max(0, -2) for up, min(count
        // - 1, 0) for down.
        case VK_UP: choose(std::max(0, cur_ - 1)); break;
        case VK_DOWN: choose(std::min(items_.count() - 1, cur_ + 1)); break;
        default: break;
    }
    return 0;
}

LRESULT ListBox::on_set_focus(WPARAM, LPARAM) {
    focused_ = true;
    InvalidateRect(hwnd(), nullptr, TRUE);
    command(LBN_SETFOCUS);
    return 0;
}

LRESULT ListBox::on_kill_focus(WPARAM, LPARAM) {
    focused_ = false;
    InvalidateRect(hwnd(), nullptr, TRUE);
    command(LBN_KILLFOCUS);
    return 0;
}

LRESULT ListBox::on_set_redraw(WPARAM wParam, LPARAM) {
    // While redrawing is off the scroll bars are not updated; turning it on catches up through
    // changed().
    redraw_ = wParam != 0;
    if (redraw_) changed();
    return 0;
}

LRESULT ListBox::on_enable(WPARAM, LPARAM) {
    InvalidateRect(hwnd(), nullptr, TRUE);
    return 0;
}

}  // namespace device::controls
