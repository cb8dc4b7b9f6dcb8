/*
 * Keeps a row of tabs with at most one selected, lays them out and lets messages or taps change
 * the selection. No layout is stored: painting, hit testing and TCM_GETITEMRECT all call
 * tab_rects, which measures the texts anew. cur_ and pressed_ are indices into tabs_, with -1 for
 * none, so inserting or deleting has to shift cur_. A tap goes from button down through the
 * release to select_by_user, which asks the parent first, whereas TCM_SETCURSEL selects without
 * any notification.
 */
#include "device/controls/TabControl.h"

#include <algorithm>

#include "device/controls/PaintScope.h"
#include "device/controls/Painting.h"
#include "device/controls/TextMeasure.h"

namespace device::controls {

namespace {

// The light ground behind the tabs and of the tabs not selected.
const COLORREF kRowGround = RGB(222, 226, 234);

}  // namespace

std::unique_ptr<TabControl> TabControl::create(HWND hwnd, const CREATESTRUCT& cs) {
    auto st = static_cast<DWORD>(cs.style);
    if (st & (TCS_BUTTONS | TCS_MULTILINE | TCS_OWNERDRAWFIXED))
        return refuse<TabControl>(u"SysTabControl32: only one row of plain tabs is supported");
    return std::make_unique<TabControl>(hwnd);
}

std::span<const OwnedRange> TabControl::owned_ranges() {
    static constexpr OwnedRange kRanges[] = {{TCM_FIRST, TCM_FIRST + 0x7F, 0}};
    return kRanges;
}

std::span<const MessageHandler<TabControl>> TabControl::handlers() {
    using T = TabControl;
    static constexpr MessageHandler<TabControl> kHandlers[] = {
        {TCM_GETITEMCOUNT, &T::on_get_item_count},
        {TCM_INSERTITEMW, &T::on_insert_item},
        {TCM_SETITEMW, &T::on_set_item},
        {TCM_GETITEMW, &T::on_get_item},
        {TCM_DELETEITEM, &T::on_delete_item},
        {TCM_DELETEALLITEMS, &T::on_delete_all_items},
        {TCM_GETITEMRECT, &T::on_get_item_rect},
        {TCM_GETCURSEL, &T::on_get_cur_sel},
        {TCM_SETCURSEL, &T::on_set_cur_sel},
        {TCM_HITTEST, &T::on_hit_test},
        {TCM_ADJUSTRECT, &T::on_adjust_rect},
        {WM_PAINT, &T::on_paint},
        {WM_ERASEBKGND, &T::on_erase_background},
        {WM_LBUTTONDOWN, &T::on_lbutton_down},
        {WM_LBUTTONUP, &T::on_lbutton_up},
        {WM_SIZE, &T::on_size},
        {WM_SETFONT, &T::on_set_font},
        {WM_GETFONT, &T::on_get_font},
    };
    return kHandlers;
}

int TabControl::row_height() const { return TextMeasure(hwnd(), font()).line_height() + 8 * ui_scale(); }

// Works from the current client size, font and texts, so its result goes stale when any of them
// changes.
std::vector<RECT> TabControl::tab_rects() const {
    RECT client;
    GetClientRect(hwnd(), &client);
    int h = row_height();
    int top = at_bottom() ? client.bottom - h : 0;
    int margin = 8 * ui_scale();
    std::vector<int> widths;
    long long total = 0;
    {
        TextMeasure measure(hwnd(), font());
        for (const Tab& t : tabs_) {
            widths.push_back(measure.width(t.text) + 2 * margin);
            total += widths.back();
        }
    }
    // Tabs wider together than the control share its width in proportion.
    int room = std::max(0, static_cast<int>(client.right) - 1);
    std::vector<RECT> out;
    int x = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // Rounding down keeps the sum within room. Widths 100, 60 and 80 in a room of 119 become
        // 49, 29 and 39, together 117. The division cannot be by zero, since total exceeds a room
        // of at least 0, and the 64-bit product avoids overflow.
        int w = total > room ? static_cast<int>(static_cast<long long>(widths[i]) * room / total) : widths[i];
        out.push_back(RECT{x, top, x + w, top + h});
        x += w;
    }
    return out;
}

int TabControl::hit(POINT p) const {
    std::vector<RECT> rects = tab_rects();
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (contains(rects[i], p)) return static_cast<int>(i);
    return -1;
}

bool TabControl::set_item(Tab& tab, const TCITEM& item) {
    // Images are refused before any field is written, so a failed call leaves the tab unchanged.
    if (item.mask & TCIF_IMAGE) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    if (item.mask & TCIF_TEXT) tab.text = item.pszText != nullptr ? item.pszText : u"";
    if (item.mask & TCIF_PARAM) tab.param = item.lParam;
    return true;
}

LRESULT TabControl::on_insert_item(WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<const TCITEM*>(lParam);
    if (item == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    Tab tab;
    if (!set_item(tab, *item)) return -1;
    // An index out of range is moved to the nearest end instead of failing: -1 inserts first, and
    // one past the count appends.
    int index = std::clamp(static_cast<int>(wParam), 0, count());
    tabs_.insert(tabs_.begin() + index, std::move(tab));
    // Keeps the same tab selected: with cur_ at 2, an insertion at 2 moves it to 3. With nothing
    // selected cur_ stays -1, so the first tab inserted is not selected by itself.
    if (cur_ >= index) ++cur_;
    InvalidateRect(hwnd(), nullptr, FALSE);
    return index;
}

LRESULT TabControl::on_set_item(WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<const TCITEM*>(lParam);
    int index = static_cast<int>(wParam);
    if (item == nullptr || !valid(index)) return FALSE;
    // The change is made on a copy and stored once set_item accepts it.
    Tab changed = tabs_[static_cast<std::size_t>(index)];
    if (!set_item(changed, *item)) return FALSE;
    tabs_[static_cast<std::size_t>(index)] = std::move(changed);
    InvalidateRect(hwnd(), nullptr, FALSE);
    return TRUE;
}

LRESULT TabControl::on_get_item(WPARAM wParam, LPARAM lParam) {
    auto* item = reinterpret_cast<TCITEM*>(lParam);
    int index = static_cast<int>(wParam);
    if (item == nullptr || !valid(index)) return FALSE;
    const Tab& tab = tabs_[static_cast<std::size_t>(index)];
    if ((item->mask & TCIF_TEXT) && item->pszText != nullptr && item->cchTextMax > 0) {
        // cchTextMax counts the terminator, so a longer text is cut to fit: "General" with a limit
        // of 4 comes back as "Gen".
        std::size_t n = std::min(tab.text.size(), static_cast<std::size_t>(item->cchTextMax - 1));
        std::copy_n(tab.text.data(), n, item->pszText);
        item->pszText[n] = 0;
    }
    if (item->mask & TCIF_PARAM) item->lParam = tab.param;
    return TRUE;
}

LRESULT TabControl::on_delete_item(WPARAM wParam, LPARAM) {
    int index = static_cast<int>(wParam);
    if (!valid(index)) return FALSE;
    tabs_.erase(tabs_.begin() + index);
    // Deleting the selected tab leaves none selected; no neighbour takes over and the parent is
    // not notified. Deleting an earlier one shifts the index, from 3 to 2 for instance.
    if (cur_ == index) cur_ = -1;
    else if (cur_ > index) --cur_;
    InvalidateRect(hwnd(), nullptr, FALSE);
    return TRUE;
}

LRESULT TabControl::on_delete_all_items(WPARAM, LPARAM) {
    tabs_.clear();
    cur_ = -1;
    InvalidateRect(hwnd(), nullptr, FALSE);
    return TRUE;
}

LRESULT TabControl::on_get_item_rect(WPARAM wParam, LPARAM lParam) {
    auto* out = reinterpret_cast<RECT*>(lParam);
    int index = static_cast<int>(wParam);
    if (out == nullptr || !valid(index)) return FALSE;
    *out = tab_rects()[static_cast<std::size_t>(index)];
    return TRUE;
}

LRESULT TabControl::on_set_cur_sel(WPARAM wParam, LPARAM) {
    int index = static_cast<int>(wParam);
    if (!valid(index)) return -1;
    // The result is the former selection, so -1 comes back both for an invalid index and when
    // nothing was selected before.
    int previous = cur_;
    cur_ = index;
    InvalidateRect(hwnd(), nullptr, FALSE);
    return previous;
}

LRESULT TabControl::on_hit_test(WPARAM, LPARAM lParam) {
    auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
    if (info == nullptr) return -1;
    int index = hit(info->pt);
    info->flags = index >= 0 ? TCHT_ONITEM : TCHT_NOWHERE;
    return index;
}

// The display area is the window less the row of tabs.
LRESULT TabControl::on_adjust_rect(WPARAM wParam, LPARAM lParam) {
    auto* r = reinterpret_cast<RECT*>(lParam);
    if (r == nullptr) return 0;
    int h = row_height();
    // FALSE turns a window rectangle into its display area, any other value does the reverse.
    // Shrinking stops at an empty rectangle: with a row of 20, top 0 and bottom 10 give top 10.
    // Growing has no such limit, so the reverse does not restore a rectangle that was clamped.
    if (wParam == FALSE) {
        if (at_bottom()) r->bottom = std::max(r->top, r->bottom - h);
        else r->top = std::min(r->bottom, r->top + h);
    } else {
        if (at_bottom()) r->bottom += h;
        else r->top -= h;
    }
    return 0;
}

bool TabControl::select_by_user(int index) {
    NMHDR header;
    // A nonzero answer refuses the change. The parent's handler may also destroy the control, so
    // alive() is checked before any member is touched again.
    if (notify(&header, TCN_SELCHANGING) != 0 || !alive()) return false;
    // Set between the two notifications: a parent asking for TCM_GETCURSEL sees the old tab during
    // TCN_SELCHANGING and the new one during TCN_SELCHANGE.
    cur_ = index;
    InvalidateRect(hwnd(), nullptr, FALSE);
    notify(&header, TCN_SELCHANGE);
    return true;
}

LRESULT TabControl::on_lbutton_down(WPARAM, LPARAM lParam) {
    pressed_ = hit(point_of(lParam));
    if (pressed_ >= 0) SetCapture(hwnd());
    return 0;
}

// A release on the tab the stylus went down on selects it.
LRESULT TabControl::on_lbutton_up(WPARAM, LPARAM lParam) {
    int pressed = pressed_;
    pressed_ = -1;
    if (GetCapture() == hwnd()) ReleaseCapture();
    // Tapping the tab already selected notifies nobody. This stays the last step because the
    // notifications can end the control's life.
    if (pressed >= 0 && pressed != cur_ && hit(point_of(lParam)) == pressed) select_by_user(pressed);
    return 0;
}

LRESULT TabControl::on_size(WPARAM, LPARAM) {
    // Tabs at the bottom move with the height, and crowded tabs change width, so the whole control
    // is redrawn.
    InvalidateRect(hwnd(), nullptr, FALSE);
    return 0;
}

// The selected tab is white and open towards the page it belongs to; the
// others are light and closed.
LRESULT TabControl::on_paint(WPARAM, LPARAM) {
    PaintScope ps(hwnd(), font());
    HDC dc = ps.dc();
    if (dc == nullptr) return 0;
    const RECT& client = ps.client();
    fill(dc, client, kRowGround);
    std::vector<RECT> rects = tab_rects();
    COLORREF edge = sys(COLOR_BTNSHADOW);
    int page_edge = at_bottom() ? (rects.empty() ? 0 : static_cast<int>(rects[0].top)) : row_height() - 1;
    // Drawn before the tabs so that the selected tab's face can cover its stretch of the line.
    // With tabs on top and a row of 28, the line is at 27 and the face reaches down through 27.
    hline(dc, 0, page_edge, client.right, edge);
    int margin = 8 * ui_scale();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        RECT r = rects[i];
        bool selected = static_cast<int>(i) == cur_;
        if (selected) {
            RECT face = at_bottom() ? RECT{r.left, r.top, r.right, r.bottom - 2 * ui_scale()}
                                    : RECT{r.left, r.top + 2 * ui_scale(), r.right, r.bottom};
            fill_sys(dc, face, COLOR_WINDOW);
            vline(dc, face.left, face.top, face.bottom - face.top, edge);
            vline(dc, face.right - 1, face.top, face.bottom - face.top, edge);
            // The side towards the page gets no line, just the outer one.
            hline(dc, face.left, at_bottom() ? face.bottom - 1 : face.top, face.right - face.left, edge);
        } else {
            vline(dc, r.right - 1, r.top + 3 * ui_scale(), r.bottom - r.top - 6 * ui_scale(), edge);
        }
        SetTextColor(dc, sys(COLOR_WINDOWTEXT));
        // A tab is measured with a full margin on each side but its label is inset by half of one,
        // which leaves spare room when the tabs are squeezed.
        draw_label(dc, tabs_[i].text, RECT{r.left + margin / 2, r.top, r.right - margin / 2, r.bottom}, DT_CENTER);
    }
    return 0;
}

}  // namespace device::controls
