// List view: the stylus, the keys and the focus.
#include "device/controls/ListView.h"
#include "device/controls/Painting.h"

namespace device::controls {

// Turns stylus, key and focus messages into selection changes, check box toggles and notifications
// to the parent. A touch-down selects at once and leaves a record in press_, which the release
// compares with its own hit test before it reports a click, toggles or activates. Notifications
// run parent code that may destroy the window or delete items, hence the repeated alive() and
// valid() tests.
LRESULT ListView::on_lbutton_down(WPARAM, LPARAM lParam) {
    SetFocus(hwnd());
    if (!alive()) return 0;
    UINT flags = 0;
    int subitem = 0;
    int index = hit(point_of(lParam), &flags, &subitem);
    // Taken before select_only() changes the state: a first tap on item 3 stores was_selected
    // false and only selects it, a second stores true and activates on release.
    press_ = Press{true, index, (flags & LVHT_ONITEMSTATEICON) != 0,
                   valid(index) && (items_[static_cast<std::size_t>(index)].state & LVIS_SELECTED)};
    if (valid(index)) {
        select_only(index);
        mark_ = index;
        ensure_visible(index, true);
    } else {
        for (int i = 0; i < count() && alive(); ++i) set_state(i, 0, LVIS_SELECTED);
    }
    if (alive()) SetCapture(hwnd());
    return 0;
}

// A release completes a tap only on the item its touch-down selected.
LRESULT ListView::on_lbutton_up(WPARAM, LPARAM lParam) {
    if (!press_.active) return 0;
    // Copied because ReleaseCapture() sends WM_CAPTURECHANGED before it returns, and that handler
    // writes to press_.
    Press press = press_;
    press_.active = false;
    if (GetCapture() == hwnd()) ReleaseCapture();
    UINT flags = 0;
    int subitem = 0;
    POINT at = point_of(lParam);
    int index = hit(at, &flags, &subitem);
    // Both are -1 when press and release miss the items, so NM_CLICK still goes out, with iItem
    // -1.
    if (index != press.item) return 0;
    NMITEMACTIVATE click;
    click.iItem = index;
    click.iSubItem = subitem;
    click.ptAction = at;
    notify(&click.hdr, NM_CLICK);
    if (!alive() || !valid(index)) return 0;
    // The box toggles only if press and release both hit it; activation may still follow.
    if (press.on_state && (flags & LVHT_ONITEMSTATEICON)) toggle_check(index);
    if (alive() && (press.was_selected || (ex_style_ & LVS_EX_ONECLICKACTIVATE))) activate(index, at, subitem);
    return 0;
}

LRESULT ListView::on_capture_changed(WPARAM, LPARAM) {
    press_.active = false;
    return 0;
}

void ListView::activate(int index, POINT at, int subitem) {
    NMITEMACTIVATE nm;
    nm.iItem = index;
    nm.iSubItem = subitem;
    nm.ptAction = at;
    if (valid(index)) {
        nm.uNewState = items_[static_cast<std::size_t>(index)].state;
        nm.uOldState = nm.uNewState;
        nm.lParam = items_[static_cast<std::size_t>(index)].param;
    }
    notify(&nm.hdr, LVN_ITEMACTIVATE);
}

void ListView::move_focus(int delta) {
    if (count() == 0) return;
    int current = static_cast<int>(on_get_next_item(static_cast<WPARAM>(-1), LVNI_FOCUSED));
    if (current < 0) current = mark_;
    // With 10 items, moving 4 on from item 8 gives 12, clamped to 9. With neither focus nor mark,
    // any key starts at item 0.
    int next = current < 0 ? 0 : std::clamp(current + delta, 0, count() - 1);
    select_only(next);
    if (!alive()) return;
    mark_ = next;
    ensure_visible(next, false);
}

LRESULT ListView::on_key_down(WPARAM wParam, LPARAM) {
    NMLVKEYDOWN key;
    key.wVKey = static_cast<WORD>(wParam);
    notify(&key.hdr, LVN_KEYDOWN);
    if (!alive()) return 0;
    // Stays 0 in report layout, which turns the left and right keys off. In list layout, with 8
    // rows, left from item 10 lands on item 2, same row, previous column.
    int rows = list_layout() ? rows_per_column(metrics()) : 0;
    int focus = static_cast<int>(on_get_next_item(static_cast<WPARAM>(-1), LVNI_FOCUSED));
    switch (wParam) {
        case VK_UP: move_focus(-1); break;
        case VK_DOWN: move_focus(1); break;
        case VK_LEFT:
            if (rows > 0) move_focus(-rows);
            break;
        case VK_RIGHT:
            if (rows > 0) move_focus(rows);
            break;
        case VK_RETURN:
            if (valid(focus)) activate(focus, POINT{}, 0);
            break;
        case VK_SPACE:
            if (valid(focus) && checkboxes()) toggle_check(focus);
            break;
        default: break;
    }
    return 0;
}

LRESULT ListView::on_set_focus(WPARAM, LPARAM) {
    focused_ = true;
    InvalidateRect(hwnd(), nullptr, TRUE);
    NMHDR nm;
    notify(&nm, NM_SETFOCUS);
    return 0;
}

LRESULT ListView::on_kill_focus(WPARAM, LPARAM) {
    focused_ = false;
    InvalidateRect(hwnd(), nullptr, TRUE);
    NMHDR nm;
    notify(&nm, NM_KILLFOCUS);
    return 0;
}

LRESULT ListView::on_set_redraw(WPARAM wParam, LPARAM) {
    redraw_ = wParam != 0;
    // Brings scroll range and picture up to date once drawing is on again.
    if (redraw_) changed();
    return 0;
}

}  // namespace device::controls
