/*
 * Shows the entries of an open combo box in a window of their own and turns stylus, key and scroll
 * input into a chosen index. It keeps no copy of the entries: rows are read from the ComboBox at
 * each use, and a choice goes back through its close_popup(), which destroys this window. The
 * first visible row, the highlight and the pressed row are the state that painting and hit tests
 * share. A free function at the end reports the rows of the visible list in screen coordinates.
 */
#include "device/controls/ComboPopup.h"

#include <algorithm>

#include "device/controls/ComboBox.h"
#include "device/controls/PaintScope.h"
#include "device/controls/Painting.h"
#include "device/controls/ScrollBars.h"

namespace device::controls {

std::unique_ptr<ComboPopup> ComboPopup::create(HWND hwnd, const CREATESTRUCT& cs) {
    // This is the pointer open_popup() passes when it creates the window.
    auto* combo = static_cast<ComboBox*>(cs.lpCreateParams);
    if (combo == nullptr) return refuse<ComboPopup>(u"ComboLBox: only a combo box opens this list");
    return std::make_unique<ComboPopup>(hwnd, combo);
}

std::span<const MessageHandler<ComboPopup>> ComboPopup::handlers() {
    using P = ComboPopup;
    static constexpr MessageHandler<ComboPopup> kHandlers[] = {
        {WM_PAINT, &P::on_paint},
        {WM_ERASEBKGND, &P::on_erase_background},
        {WM_SIZE, &P::on_size},
        {WM_VSCROLL, &P::on_vscroll},
        {WM_LBUTTONDOWN, &P::on_lbutton_down},
        {WM_MOUSEMOVE, &P::on_mouse_move},
        {WM_LBUTTONUP, &P::on_lbutton_up},
    };
    return kHandlers;
}

ComboPopup::ComboPopup(HWND hwnd, ComboBox* combo) : ControlWindow(hwnd), combo_(combo), hot_(combo->current()) {}

void ComboPopup::on_destroy() { forget_scroll_bars(hwnd()); }

void ComboPopup::step(int delta) {
    int count = combo_->items().count();
    if (count == 0) return;
    // With nothing highlighted, the first step lands on row 0 in either direction; after that it
    // stops at both ends.
    int hot = hot_ < 0 ? 0 : std::clamp(hot_ + delta, 0, count - 1);
    if (hot == hot_) return;
    hot_ = hot;
    int page = rows_per_page();
    if (hot_ < top_) top_ = hot_;
    // Scrolls just far enough: with 8 rows shown from 0, moving to row 8 makes row 1 the first.
    if (hot_ >= top_ + page) top_ = hot_ - page + 1;
    update_scroll();
    InvalidateRect(hwnd(), nullptr, TRUE);
}

int ComboPopup::rows_per_page() const {
    RECT client;
    GetClientRect(hwnd(), &client);
    // At least 1, even if the window is lower than a row, so scrolling still has a page to work
    // with.
    return std::max(1, static_cast<int>(client.bottom) / combo_->row_height());
}

int ComboPopup::index_at(POINT p) const {
    RECT client;
    GetClientRect(hwnd(), &client);
    if (!contains(client, p)) return -1;
    // With top_ at 3 and rows of 17 pixels, y = 40 gives 3 + 2 = 5. The space below the last entry
    // gives -1.
    int index = top_ + p.y / combo_->row_height();
    return combo_->items().valid(index) ? index : -1;
}

// Tests the whole window, border and scroll bar included, so a touch on the bar does not count as
// outside.
bool ComboPopup::inside(POINT p) const {
    RECT window;
    GetWindowRect(hwnd(), &window);
    ClientToScreen(hwnd(), &p);
    return contains(window, p);
}

// The list opens with the chosen entry in view.
void ComboPopup::update_scroll() {
    int count = combo_->items().count();
    int page = rows_per_page();
    // Only the first call moves to the selection; later ones keep the user's scroll position.
    if (!placed_) {
        top_ = combo_->current();
        placed_ = true;
    }
    // With 20 entries and 8 rows, top_ stays within 0 to 12: a selection at 15 gives 12, and none
    // (-1) gives 0.
    top_ = std::clamp(top_, 0, std::max(0, count - page));
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = std::max(count - 1, 0);
    info.nPage = static_cast<UINT>(page);
    info.nPos = top_;
    SetScrollInfo(hwnd(), SB_VERT, &info, FALSE);
}

LRESULT ComboPopup::on_size(WPARAM, LPARAM) {
    update_scroll();
    InvalidateRect(hwnd(), nullptr, TRUE);
    return 0;
}

LRESULT ComboPopup::on_vscroll(WPARAM wParam, LPARAM) {
    int before = top_;
    top_ = scroll_target(hwnd(), SB_VERT, wParam);
    update_scroll();
    // Already at the end, so there is nothing to repaint.
    if (top_ == before) return 0;
    InvalidateRect(hwnd(), nullptr, TRUE);
    UpdateWindow(hwnd());
    if (is_line_step(wParam)) spend_line_step();
    return 0;
}

LRESULT ComboPopup::on_paint(WPARAM, LPARAM) {
    {
        // The inner block ends this scope before the scroll bars are drawn.
        PaintScope ps(hwnd(), combo_->font());
        HDC dc = ps.dc();
        if (dc == nullptr) return 0;
        const RECT& client = ps.client();
        fill_sys(dc, client, COLOR_WINDOW);
        int h = combo_->row_height();
        int margin = 2 * ui_scale();
        // A pressed row takes the highlight from the keyboard's row until release.
        int marked = pressed_ >= 0 ? pressed_ : hot_;
        const StringItems& items = combo_->items();
        for (int i = top_; i < items.count() && (i - top_) * h < client.bottom; ++i) {
            RECT row{0, (i - top_) * h, client.right, (i - top_ + 1) * h};
            if (i == marked) fill_sys(dc, row, COLOR_HIGHLIGHT);
            SetTextColor(dc, sys(i == marked ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
            draw_label(dc, items.at(i).text, RECT{row.left + margin, row.top, row.right - margin, row.bottom});
        }
    }
    draw_scroll_bars(hwnd());
    return 0;
}

LRESULT ComboPopup::on_lbutton_down(WPARAM, LPARAM lParam) {
    POINT p = point_of(lParam);
    if (!inside(p)) {
        // This destroys the popup window, so return at once.
        combo_->close_popup(-1);
        return 0;
    }
    // The scroll bar gets the touch first; otherwise it could be taken for a press on a row.
    if (scroll_bar_touch(hwnd(), WM_LBUTTONDOWN, lParam)) return 0;
    pressed_ = index_at(p);
    InvalidateRect(hwnd(), nullptr, TRUE);
    return 0;
}

LRESULT ComboPopup::on_mouse_move(WPARAM, LPARAM lParam) {
    scroll_bar_touch(hwnd(), WM_MOUSEMOVE, lParam);
    return 0;
}

LRESULT ComboPopup::on_lbutton_up(WPARAM, LPARAM lParam) {
    // A thumb drag ends by giving the stylus back; the open list takes it again.
    if (scroll_bar_touch(hwnd(), WM_LBUTTONUP, lParam)) {
        SetCapture(hwnd());
        return 0;
    }
    int pressed = pressed_;
    pressed_ = -1;
    // Only a release on the row that was pressed chooses it; anywhere else the list stays open.
    if (pressed >= 0 && index_at(point_of(lParam)) == pressed) {
        combo_->close_popup(pressed);
        return 0;
    }
    InvalidateRect(hwnd(), nullptr, TRUE);
    return 0;
}

std::vector<OpenMenuItem> ComboPopup::shown_items() const {
    RECT client;
    GetClientRect(hwnd(), &client);
    int h = combo_->row_height();
    std::vector<OpenMenuItem> out;
    const StringItems& items = combo_->items();
    for (int i = 0; i < items.count(); ++i) {
        // Rows out of view keep an empty rectangle, so positions in the result match entry
        // indices. A row cut by the bottom edge is clipped to it.
        RECT row{};
        int top = (i - top_) * h;
        if (i >= top_ && top < client.bottom) row = RECT{0, top, client.right, std::min<int>(top + h, client.bottom)};
        out.push_back(OpenMenuItem{items.at(i).text, row});
    }
    return out;
}

}  // namespace device::controls

namespace device {

bool open_drop_down_items(std::vector<OpenMenuItem>* items) {
    using namespace ce;
    HWND found = nullptr;
    for (HWND w = GetWindow(GetDesktopWindow(), GW_HWNDFIRST); w != nullptr && found == nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        char16_t name[16];
        if (IsWindowVisible(w) && GetClassName(w, name, 16) > 0 && std::u16string(name) == u"ComboLBox") found = w;
    }
    auto* popup = found != nullptr ? reinterpret_cast<controls::ComboPopup*>(GetWindowLong(found, 0)) : nullptr;
    // Without an open list the caller's vector is left untouched.
    if (popup == nullptr) return false;
    *items = popup->shown_items();
    POINT origin{0, 0};
    ClientToScreen(found, &origin);
    for (OpenMenuItem& item : *items) {
        // Empty rectangles are not shifted, so they still mark rows that are out of view.
        if (item.rect.right <= item.rect.left) continue;
        item.rect.left += origin.x;
        item.rect.right += origin.x;
        item.rect.top += origin.y;
        item.rect.bottom += origin.y;
    }
    return true;
}

}  // namespace device
