// Tree view: the stylus, the keys and the focus.
#include <algorithm>

#include "device/controls/Painting.h"
#include "device/controls/ScrollBars.h"
#include "device/controls/TreeView.h"
#include "platform/api/threads.h"

namespace device::controls {

namespace {

// A second touch-down on the same item within this time is a double tap.
constexpr DWORD kDoubleTapMs = 500;

}  // namespace

// The id and time of each touch-down that hits an item are kept, so a second one on that item
// within kDoubleTapMs becomes a double tap: downs at 1000 and 1500 ms pair up, 1000 and 1501 do
// not. The unsigned subtraction stays right when the tick count wraps.
LRESULT TreeView::on_lbutton_down(WPARAM, LPARAM lParam) {
    // Moving the focus sends messages at once, and a handler may destroy this window, so alive()
    // is tested before any member is used.
    SetFocus(hwnd());
    if (!alive()) return 0;
    UINT flags = 0;
    Node* n = hit(point_of(lParam), &flags);
    if (n == nullptr) return 0;
    DWORD now = GetTickCount();
    bool double_tap = n->id == last_tap_ && now - last_tap_ms_ <= kDoubleTapMs;
    last_tap_ = n->id;
    last_tap_ms_ = now;
    if (flags & TVHT_ONITEMBUTTON) {
        expand(n, TVE_TOGGLE, true);
        last_tap_ = 0;
        return 0;
    }
    if (!(flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT | TVHT_ONITEMINDENT))) return 0;
    // Copied because the parent may delete the item while it handles the double tap; n may be used
    // again only if the id is still in nodes_.
    std::uintptr_t id = n->id;
    if (double_tap) {
        last_tap_ = 0;
        NMHDR nm;
        if (notify(&nm, NM_DBLCLK) == 0 && alive() && nodes_.contains(id)) expand(n, TVE_TOGGLE, true);
        return 0;
    }
    select(n, TVC_BYMOUSE);
    if (!alive()) return 0;
    pressed_ = true;
    SetCapture(hwnd());
    return 0;
}

// NM_CLICK goes out only when the matching touch-down got as far as taking the capture and nothing
// has taken it since.
LRESULT TreeView::on_lbutton_up(WPARAM, LPARAM) {
    if (!pressed_) return 0;
    // Cleared before the release, because ReleaseCapture sends WM_CAPTURECHANGED to this window
    // before it returns.
    pressed_ = false;
    if (GetCapture() == hwnd()) ReleaseCapture();
    NMHDR nm;
    notify(&nm, NM_CLICK);
    return 0;
}

LRESULT TreeView::on_capture_changed(WPARAM, LPARAM) {
    pressed_ = false;
    return 0;
}

// The parent hears of the key first and may change the tree or destroy the window, so the rows and
// the caret are read only afterwards.
LRESULT TreeView::on_key_down(WPARAM wParam, LPARAM) {
    NMTVKEYDOWN key;
    key.wVKey = static_cast<WORD>(wParam);
    notify(&key.hdr, TVN_KEYDOWN);
    if (!alive()) return 0;
    const auto& shown = rows();
    if (shown.empty()) return 0;
    // Without a visible caret the row is -1, so Down computes row 0 and Up is sent there
    // explicitly; the clamp in select_row stops both keys at the ends.
    int row = caret_ != nullptr ? row_of(caret_) : -1;
    auto select_row = [&](int r) {
        r = std::clamp(r, 0, static_cast<int>(rows().size()) - 1);
        select(rows()[static_cast<std::size_t>(r)], TVC_BYKEYBOARD);
    };
    switch (wParam) {
        case VK_UP: select_row(row < 0 ? 0 : row - 1); break;
        case VK_DOWN: select_row(row + 1); break;
        case VK_RIGHT:
            if (caret_ == nullptr) break;
            if (!(caret_->state & TVIS_EXPANDED)) expand(caret_, TVE_EXPAND, true);
            else if (!caret_->children.empty()) select(caret_->children.front(), TVC_BYKEYBOARD);
            break;
        case VK_LEFT:
            if (caret_ == nullptr) break;
            if (caret_->state & TVIS_EXPANDED) expand(caret_, TVE_COLLAPSE, true);
            else if (!is_root(caret_->parent)) select(caret_->parent, TVC_BYKEYBOARD);
            break;
        case VK_RETURN: {
            NMHDR nm;
            notify(&nm, NM_RETURN);
            break;
        }
        default: break;
    }
    return 0;
}

LRESULT TreeView::on_set_focus(WPARAM, LPARAM) {
    focused_ = true;
    InvalidateRect(hwnd(), nullptr, TRUE);
    NMHDR nm;
    notify(&nm, NM_SETFOCUS);
    return 0;
}

LRESULT TreeView::on_kill_focus(WPARAM, LPARAM) {
    focused_ = false;
    InvalidateRect(hwnd(), nullptr, TRUE);
    NMHDR nm;
    notify(&nm, NM_KILLFOCUS);
    return 0;
}

// While redraw is off, update_scroll still clamps the positions but leaves the bars alone; turning
// it on runs changed() to catch up.
LRESULT TreeView::on_set_redraw(WPARAM wParam, LPARAM) {
    redraw_ = wParam != 0;
    if (redraw_) changed();
    return 0;
}

}  // namespace device::controls
