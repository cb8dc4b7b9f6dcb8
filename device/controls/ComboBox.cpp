/*
 * Keeps the entries and the selected index of a drop-down list, draws the closed field and opens a
 * separate popup window for the list. The popup receives this object at creation, reads the
 * entries from it and hands a choice back through close_popup(), which updates the selection and
 * notifies the parent. A non-null popup_ means the list is open; key handling, painting and dialog
 * codes branch on it. Selection changes made by message are silent, while those made by the user
 * raise CBN_SELCHANGE.
 */
#include "device/controls/ComboBox.h"

#include <algorithm>

#include "device/controls/ComboPopup.h"
#include "device/controls/PaintScope.h"
#include "device/controls/Painting.h"
#include "device/controls/TextMeasure.h"

namespace device::controls {

namespace {

// Longer lists keep this height and scroll.
constexpr int kMostRowsShown = 8;

// A null pointer counts as empty text, since a string cannot be constructed from null.
std::u16string text_in(LPARAM lParam) {
    auto text = reinterpret_cast<LPCWSTR>(lParam);
    return text != nullptr ? std::u16string(text) : std::u16string();
}

}  // namespace

std::unique_ptr<ComboBox> ComboBox::create(HWND hwnd, const CREATESTRUCT& cs) {
    auto st = static_cast<DWORD>(cs.style);
    // The low two bits are a number, not separate flags: 1 is simple, 2 drop-down and 3 drop-down
    // list. Hence the comparison instead of a bit test.
    if ((st & 3) != CBS_DROPDOWNLIST || (st & (CBS_OWNERDRAWFIXED | 0x0020 /* variable */)))
        return refuse<ComboBox>(u"combobox: only the drop-down list kind is supported");
    // The scroll bar a drop-down list box asks for belongs to its list, which
    // shows one when its entries need it; the field itself has none, so no
    // strip of it is kept out of the field.
    if (st & (WS_VSCROLL | WS_HSCROLL)) SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG_PTR>(st & ~(WS_VSCROLL | WS_HSCROLL)));
    // Sorting is settled here for the life of the control; a later style change does not reach
    // items_.
    return std::make_unique<ComboBox>(hwnd, (st & CBS_SORT) != 0);
}

std::span<const OwnedRange> ComboBox::owned_ranges() {
    static constexpr OwnedRange kRanges[] = {{0x0140, 0x0165, CB_ERR}};
    return kRanges;
}

std::span<const MessageHandler<ComboBox>> ComboBox::handlers() {
    using C = ComboBox;
    // WM_GETTEXT and WM_GETTEXTLENGTH are answered here because the text comes from the selected
    // entry, not from the window's caption.
    static constexpr MessageHandler<ComboBox> kHandlers[] = {
        {CB_ADDSTRING, &C::on_add_string},
        {CB_INSERTSTRING, &C::on_insert_string},
        {CB_DELETESTRING, &C::on_delete_string},
        {CB_RESETCONTENT, &C::on_reset_content},
        {CB_GETCOUNT, &C::on_get_count},
        {CB_GETCURSEL, &C::on_get_cur_sel},
        {CB_SETCURSEL, &C::on_set_cur_sel},
        {CB_GETLBTEXT, &C::on_get_lb_text},
        {CB_GETLBTEXTLEN, &C::on_get_lb_text_len},
        {CB_FINDSTRING, &C::on_find_string},
        {CB_FINDSTRINGEXACT, &C::on_find_string_exact},
        {CB_SELECTSTRING, &C::on_select_string},
        {CB_GETITEMDATA, &C::on_get_item_data},
        {CB_SETITEMDATA, &C::on_set_item_data},
        {CB_SHOWDROPDOWN, &C::on_show_dropdown},
        {CB_GETDROPPEDSTATE, &C::on_get_dropped_state},
        {WM_GETTEXT, &C::on_get_text},
        {WM_GETTEXTLENGTH, &C::on_get_text_length},
        {WM_PAINT, &C::on_paint},
        {WM_ERASEBKGND, &C::on_erase_background},
        {WM_LBUTTONDOWN, &C::on_lbutton_down},
        {WM_KEYDOWN, &C::on_key_down},
        {WM_SETFOCUS, &C::on_set_focus},
        {WM_KILLFOCUS, &C::on_kill_focus},
        {WM_GETDLGCODE, &C::on_get_dlg_code},
        {WM_ENABLE, &C::on_enable},
        {WM_SETFONT, &C::on_set_font},
        {WM_GETFONT, &C::on_get_font},
    };
    return kHandlers;
}

void ComboBox::on_destroy() {
    if (popup_ != nullptr) {
        // popup_ is cleared first, so a message that arrives while the popup is being destroyed
        // finds the list closed. Unlike close_popup(), this sends no notifications.
        HWND popup = popup_;
        popup_ = nullptr;
        DestroyWindow(popup);
    }
}

// The popup uses this same height for painting, hit tests and scrolling, so its rows agree with
// the height open_popup() gives it.
int ComboBox::row_height() const { return TextMeasure(hwnd(), font()).line_height() + 3 * ui_scale(); }

void ComboBox::open_popup() {
    if (popup_ != nullptr) return;
    // Sent before the rows are counted, so a parent can fill the list at this moment. The parent
    // may also destroy the control, hence the test that follows.
    command(CBN_DROPDOWN);
    if (!alive()) return;
    RECT box;
    GetWindowRect(hwnd(), &box);
    // An empty list still opens one row high.
    int rows = std::clamp(items_.count(), 1, kMostRowsShown);
    // The 2 is for the border, one pixel above and one below: 5 entries of 17 pixels give 87.
    int height = rows * row_height() + 2;
    int y = box.bottom;
    // Opens above the field if there is no room below. On a screen 320 high, a field from 280 to
    // 300 with a list of 87 would reach 387, so the list starts at 280 - 87 = 193; it never starts
    // above 0.
    if (y + height > GetSystemMetrics(SM_CYSCREEN)) y = std::max(0, static_cast<int>(box.top) - height);
    // The last argument reaches ComboPopup::create as lpCreateParams. The popup is not activated,
    // so the focus and the keys stay with this control.
    popup_ = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"ComboLBox", u"", WS_POPUP | WS_BORDER, box.left, y,
                            box.right - box.left, height, hwnd(), nullptr, nullptr, this);
    if (popup_ == nullptr) return;
    ShowWindow(popup_, SW_SHOWNA);
    // With the capture, a tap outside the list reaches the popup too, which then closes.
    SetCapture(popup_);
}

void ComboBox::close_popup(int chosen) {
    if (popup_ == nullptr) return;
    HWND popup = popup_;
    // Cleared before the capture is released and the window destroyed; a nested call caused by
    // either returns at the first test.
    popup_ = nullptr;
    if (GetCapture() == popup) ReleaseCapture();
    DestroyWindow(popup);
    bool changes = items_.valid(chosen) && chosen != cur_;
    if (changes) {
        cur_ = chosen;
        InvalidateRect(hwnd(), nullptr, TRUE);
    }
    // The order is end of selection, close-up, then change. Any of these may destroy the control,
    // so alive() is tested before each later one. Choosing the entry that is already selected
    // gives CBN_SELENDOK but no CBN_SELCHANGE.
    command(items_.valid(chosen) ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (alive()) command(CBN_CLOSEUP);
    if (alive() && changes) command(CBN_SELCHANGE);
}

LRESULT ComboBox::on_add_string(WPARAM, LPARAM lParam) {
    int index = items_.add(text_in(lParam));
    // Keeps the same entry selected: with cur_ at 2 and the new entry landing at 1, cur_ becomes
    // 3. No selection (-1) is below every index and stays.
    if (cur_ >= index) ++cur_;
    InvalidateRect(hwnd(), nullptr, TRUE);
    return index;
}

LRESULT ComboBox::on_insert_string(WPARAM wParam, LPARAM lParam) {
    // The cast through a signed type lets a caller's -1 arrive as -1. A refused insert leaves
    // before cur_ is shifted.
    int index = items_.insert(static_cast<int>(static_cast<std::intptr_t>(wParam)), text_in(lParam));
    if (index < 0) return CB_ERR;
    if (cur_ >= index) ++cur_;
    InvalidateRect(hwnd(), nullptr, TRUE);
    return index;
}

LRESULT ComboBox::on_delete_string(WPARAM wParam, LPARAM) {
    int index = static_cast<int>(wParam);
    if (!items_.erase(index)) return CB_ERR;
    // With entry 3 selected, deleting entry 1 moves the selection to 2, while deleting entry 3
    // leaves none.
    if (cur_ == index) cur_ = -1;
    else if (cur_ > index) --cur_;
    InvalidateRect(hwnd(), nullptr, TRUE);
    return items_.count();
}

LRESULT ComboBox::on_reset_content(WPARAM, LPARAM) {
    items_.clear();
    cur_ = -1;
    InvalidateRect(hwnd(), nullptr, TRUE);
    return CB_OKAY;
}

LRESULT ComboBox::on_set_cur_sel(WPARAM wParam, LPARAM) {
    auto index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    // An index out of range, -1 included, clears the selection. The answer is then CB_ERR even
    // when clearing was what the caller wanted.
    cur_ = items_.valid(index) ? index : -1;
    InvalidateRect(hwnd(), nullptr, TRUE);
    return cur_ >= 0 ? cur_ : CB_ERR;
}

// The message carries no buffer size: the caller must provide room for the length given by
// CB_GETLBTEXTLEN plus a terminator.
LRESULT ComboBox::on_get_lb_text(WPARAM wParam, LPARAM lParam) {
    int index = static_cast<int>(wParam);
    auto* buffer = reinterpret_cast<LPWSTR>(lParam);
    if (!items_.valid(index) || buffer == nullptr) return CB_ERR;
    const std::u16string& text = items_.at(index).text;
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return static_cast<LRESULT>(text.size());
}

LRESULT ComboBox::on_get_lb_text_len(WPARAM wParam, LPARAM) {
    int index = static_cast<int>(wParam);
    return items_.valid(index) ? static_cast<LRESULT>(items_.at(index).text.size()) : CB_ERR;
}

LRESULT ComboBox::on_find_string(WPARAM wParam, LPARAM lParam) {
    int found = items_.find(static_cast<int>(static_cast<std::intptr_t>(wParam)), text_in(lParam), false);
    return found >= 0 ? found : CB_ERR;
}

LRESULT ComboBox::on_find_string_exact(WPARAM wParam, LPARAM lParam) {
    int found = items_.find(static_cast<int>(static_cast<std::intptr_t>(wParam)), text_in(lParam), true);
    return found >= 0 ? found : CB_ERR;
}

// A failed search leaves the selection as it was, unlike CB_SETCURSEL with a bad index.
LRESULT ComboBox::on_select_string(WPARAM wParam, LPARAM lParam) {
    LRESULT found = on_find_string(wParam, lParam);
    if (found != CB_ERR) on_set_cur_sel(static_cast<WPARAM>(found), 0);
    return found;
}

LRESULT ComboBox::on_get_item_data(WPARAM wParam, LPARAM) {
    int index = static_cast<int>(wParam);
    return items_.valid(index) ? items_.at(index).data : CB_ERR;
}

LRESULT ComboBox::on_set_item_data(WPARAM wParam, LPARAM lParam) {
    int index = static_cast<int>(wParam);
    if (!items_.valid(index)) return CB_ERR;
    items_.at(index).data = lParam;
    return CB_OKAY;
}

LRESULT ComboBox::on_show_dropdown(WPARAM wParam, LPARAM) {
    if (wParam != 0) open_popup();
    else close_popup(-1);
    return TRUE;
}

// The text of a drop-down list is its chosen entry.
LRESULT ComboBox::on_get_text(WPARAM wParam, LPARAM lParam) {
    auto* buffer = reinterpret_cast<LPWSTR>(lParam);
    // A size of 0 must leave here, because the subtraction below would wrap around. The size
    // includes the terminator: "Medium" with a size of 4 gives "Med" and returns 3.
    if (buffer == nullptr || wParam == 0) return 0;
    std::u16string text = items_.valid(cur_) ? items_.at(cur_).text : std::u16string();
    std::size_t n = std::min(text.size(), static_cast<std::size_t>(wParam) - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return static_cast<LRESULT>(n);
}

LRESULT ComboBox::on_get_text_length(WPARAM, LPARAM) {
    return items_.valid(cur_) ? static_cast<LRESULT>(items_.at(cur_).text.size()) : 0;
}

LRESULT ComboBox::on_paint(WPARAM, LPARAM) {
    PaintScope ps(hwnd(), font());
    HDC dc = ps.dc();
    if (dc == nullptr) return 0;
    const RECT& client = ps.client();
    bool enabled = IsWindowEnabled(hwnd()) != FALSE;
    int arrow = GetSystemMetrics(SM_CXVSCROLL);
    int margin = 2 * ui_scale();
    fill_sys(dc, client, COLOR_WINDOW);
    frame(dc, client, sys(enabled ? COLOR_WINDOWFRAME : COLOR_GRAYTEXT));
    RECT button{client.right - arrow, client.top, client.right, client.bottom};
    // Inset by a pixel at the top, right and bottom so that the frame already drawn stays visible.
    fill_sys(dc, RECT{button.left, button.top + 1, button.right - 1, button.bottom - 1}, COLOR_BTNFACE);
    vline(dc, button.left, button.top, button.bottom - button.top, sys(COLOR_BTNSHADOW));
    draw_arrow(dc, button, Arrow::Down, sys(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT field{client.left + margin, client.top + margin, button.left - margin, client.bottom - margin};
    COLORREF ink = sys(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
    // While the list is open the highlight belongs to its rows, so the field shows it only when
    // closed.
    if (focused_ && popup_ == nullptr) {
        fill_sys(dc, field, COLOR_HIGHLIGHT);
        ink = sys(COLOR_HIGHLIGHTTEXT);
    }
    SetTextColor(dc, ink);
    if (items_.valid(cur_)) draw_label(dc, items_.at(cur_).text, RECT{field.left + margin, field.top, field.right, field.bottom});
    return 0;
}

LRESULT ComboBox::on_lbutton_down(WPARAM, LPARAM) {
    SetFocus(hwnd());
    // Taking the focus notifies the parent, which may destroy the control. With the list already
    // open, open_popup() does nothing.
    if (alive()) open_popup();
    return 0;
}

// While the list is open the keys are its own: Up and Down move its
// highlight, Return chooses the highlighted entry and Escape closes the list
// keeping the choice as it was; both close it.
LRESULT ComboBox::on_key_down(WPARAM wParam, LPARAM) {
    if (popup_ != nullptr) {
        // Window long 0 of the popup holds its ComboPopup object. If it is null, Up and Down do
        // nothing and Return closes as a cancel.
        auto* list = reinterpret_cast<ComboPopup*>(GetWindowLong(popup_, 0));
        if (wParam == VK_UP || wParam == VK_DOWN) {
            if (list != nullptr) list->step(wParam == VK_UP ? -1 : 1);
        } else if (wParam == VK_ESCAPE) {
            close_popup(-1);
        } else if (wParam == VK_RETURN) {
            close_popup(list != nullptr ? list->highlighted() : -1);
        }
        return 0;
    }
    int next = cur_;
    // With nothing selected (-1), Up and Down both arrive at entry 0. In an empty list Up also
    // gives 0, which valid() rejects below, and Down stays at -1.
    if (wParam == VK_UP) next = std::max(0, cur_ - 1);
    if (wParam == VK_DOWN) next = std::min(items_.count() - 1, cur_ + 1);
    if (next != cur_ && items_.valid(next)) {
        cur_ = next;
        InvalidateRect(hwnd(), nullptr, TRUE);
        command(CBN_SELCHANGE);
    }
    return 0;
}

// Return and Escape are the open list's, not the dialog's (which would
// take them for its default button and its cancel).
LRESULT ComboBox::on_get_dlg_code(WPARAM, LPARAM lParam) {
    LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    // The query may come without a message, so msg can be null. Other keys, such as Tab, still go
    // to the dialog while the list is open.
    if (popup_ != nullptr && msg != nullptr && msg->message == WM_KEYDOWN &&
        (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE))
        code |= DLGC_WANTALLKEYS;
    return code;
}

LRESULT ComboBox::on_set_focus(WPARAM, LPARAM) {
    focused_ = true;
    InvalidateRect(hwnd(), nullptr, TRUE);
    command(CBN_SETFOCUS);
    return 0;
}

LRESULT ComboBox::on_kill_focus(WPARAM, LPARAM) {
    focused_ = false;
    // Losing the focus cancels an open list and keeps the selection. Its notifications may destroy
    // the control, so alive() is tested before going on.
    close_popup(-1);
    if (!alive()) return 0;
    InvalidateRect(hwnd(), nullptr, TRUE);
    command(CBN_KILLFOCUS);
    return 0;
}

LRESULT ComboBox::on_enable(WPARAM, LPARAM) {
    InvalidateRect(hwnd(), nullptr, TRUE);
    return 0;
}

}  // namespace device::controls
