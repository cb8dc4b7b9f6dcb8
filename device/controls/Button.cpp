/*
 * Turns window messages into the state and look of one button control. The handler table routes
 * each message to a method; most of those change the check value or a flag and invalidate the
 * window, and WM_PAINT later draws from that state. Stylus, space key and BM_CLICK all end in
 * click(), which updates the check of the automatic kinds and then reports BN_CLICKED. Calls that
 * can run other code, such as SetFocus and command(), may destroy the window, so they come last or
 * are followed by an alive() test.
 */
#include "device/controls/Button.h"

#include <algorithm>

#include "device/controls/PaintScope.h"
#include "device/controls/Painting.h"
#include "device/controls/TextOrder.h"

namespace device::controls {

namespace {

// Reads at most 255 characters plus the terminator, so a longer caption is drawn cut. The max()
// keeps a negative count from turning into a huge size_t.
std::u16string window_text(HWND hwnd) {
    char16_t buffer[256];
    int n = GetWindowText(hwnd, buffer, 256);
    return std::u16string(buffer, static_cast<std::size_t>(std::max(n, 0)));
}

// Sixteen units are enough: a longer class name is cut to 15 characters, which still cannot equal
// the six of "button". A failed call gives a count of 0 and an empty view, which does not match.
bool is_button(HWND hwnd) {
    char16_t name[16];
    int n = GetClassName(hwnd, name, 16);
    return equal_ignore_case(std::u16string_view(name, static_cast<std::size_t>(n)), u"button");
}

// BS_CENTER is the BS_LEFT and BS_RIGHT bits set together, so masking with it isolates both. With
// neither bit set the caller's fallback applies: centred for push buttons, left for check and
// radio marks.
UINT text_align(DWORD style, UINT fallback) {
    switch (style & BS_CENTER) {
        case BS_LEFT: return DT_LEFT;
        case BS_RIGHT: return DT_RIGHT;
        case BS_CENTER: return DT_CENTER;
        default: return fallback;
    }
}

}  // namespace

std::unique_ptr<Button> Button::create(HWND hwnd, const CREATESTRUCT& cs) {
    DWORD kind = static_cast<DWORD>(cs.style) & BS_TYPEMASK;
    if (kind == 8 /* user */ || kind > BS_AUTORADIOBUTTON)
        return refuse<Button>(u"button: owner-drawn and user buttons are not supported");
    return std::make_unique<Button>(hwnd);
}

std::span<const OwnedRange> Button::owned_ranges() {
    // Static storage, because the returned span only points at the array and must outlive the
    // call.
    static constexpr OwnedRange kRanges[] = {{BM_GETCHECK, 0x00F8, 0}};
    return kRanges;
}

std::span<const MessageHandler<Button>> Button::handlers() {
    using B = Button;
    // The font handlers are not declared in Button; they are inherited from ControlWindow. A new
    // handler has no effect until it is listed here.
    static constexpr MessageHandler<Button> kHandlers[] = {
        {BM_GETCHECK, &B::on_get_check},
        {BM_SETCHECK, &B::on_set_check},
        {BM_GETSTATE, &B::on_get_state},
        {BM_SETSTATE, &B::on_set_state},
        {BM_SETSTYLE, &B::on_set_style},
        {BM_CLICK, &B::on_click},
        {WM_PAINT, &B::on_paint},
        {WM_ERASEBKGND, &B::on_erase_background},
        {WM_LBUTTONDOWN, &B::on_lbutton_down},
        {WM_MOUSEMOVE, &B::on_mouse_move},
        {WM_LBUTTONUP, &B::on_lbutton_up},
        {WM_CAPTURECHANGED, &B::on_capture_changed},
        {WM_KEYUP, &B::on_key_up},
        {WM_SETFOCUS, &B::on_set_focus},
        {WM_KILLFOCUS, &B::on_kill_focus},
        {WM_GETDLGCODE, &B::on_get_dlg_code},
        {WM_SETTEXT, &B::on_set_text},
        {WM_ENABLE, &B::on_enable},
        {WM_SETFONT, &B::on_set_font},
        {WM_GETFONT, &B::on_get_font},
    };
    return kHandlers;
}

// The check changes before BN_CLICKED goes out, so a receiver that asks for BM_GETCHECK sees the
// new value. Kinds that are not automatic leave their check to the program. Nothing touches the
// object after command(), since the receiver may destroy the button.
void Button::click() {
    switch (kind()) {
        case BS_AUTOCHECKBOX: check_ = check_ == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
        // Steps through unchecked, checked and indeterminate: 0 to 1, 1 to 2, 2 back to 0.
        case BS_AUTO3STATE: check_ = (check_ + 1) % 3; break;
        case BS_AUTORADIOBUTTON:
            check_ = BST_CHECKED;
            uncheck_group_radios();
            break;
        default: break;
    }
    InvalidateRect(hwnd(), nullptr, TRUE);
    command(BN_CLICKED);
}

// The group runs from the nearest sibling at or before this button that
// starts a group (WS_GROUP) up to the next one that starts another.
void Button::uncheck_group_radios() const {
    HWND start = hwnd();
    // With siblings A (WS_GROUP), B, C and D (WS_GROUP), a click on C walks back to A, and the
    // forward pass then covers A, B and C and stops at D. If no earlier sibling starts a group,
    // the walk ends at the first sibling.
    while (!(GetWindowLong(start, GWL_STYLE) & WS_GROUP)) {
        HWND previous = GetWindow(start, GW_HWNDPREV);
        if (previous == nullptr) break;
        start = previous;
    }
    for (HWND w = start; w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        auto st = static_cast<DWORD>(GetWindowLong(w, GWL_STYLE));
        // The start is exempt because it normally carries WS_GROUP itself and would end the loop
        // at once.
        if (w != start && (st & WS_GROUP)) break;
        DWORD k = st & BS_TYPEMASK;
        // The class is tested too, because the low style bits mean something else in other window
        // classes. This button is skipped so that it keeps the check click() has just set.
        if (w != hwnd() && is_button(w) && (k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON))
            SendMessage(w, BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

// Limits the value to what the kind can show: 2 (indeterminate) sent to a plain check box becomes
// 1 (checked). No notification is sent, so clearing a radio group does not set off further clicks.
LRESULT Button::on_set_check(WPARAM wParam, LPARAM) {
    if (is_push() || kind() == BS_GROUPBOX) return 0;
    WPARAM next = std::min<WPARAM>(wParam, (kind() == BS_3STATE || kind() == BS_AUTO3STATE) ? BST_INDETERMINATE : BST_CHECKED);
    if (next != check_) {
        check_ = next;
        InvalidateRect(hwnd(), nullptr, TRUE);
    }
    return 0;
}

LRESULT Button::on_get_state(WPARAM, LPARAM) {
    // The check occupies the low two bits and the flags lie above them, so a checked, focused
    // button answers 1 | 8 = 9.
    return static_cast<LRESULT>(check_ | (pushed_ ? BST_PUSHED : 0) | (focused_ ? BST_FOCUS : 0));
}

// Changes only the pressed look; it neither starts tracking nor clicks.
LRESULT Button::on_set_state(WPARAM wParam, LPARAM) {
    pushed_ = wParam != 0;
    InvalidateRect(hwnd(), nullptr, TRUE);
    return 0;
}

LRESULT Button::on_set_style(WPARAM wParam, LPARAM lParam) {
    auto st = static_cast<DWORD>(GetWindowLong(hwnd(), GWL_STYLE));
    // Only the low word, which holds the button's own style bits, is replaced. Window flags in the
    // high word, WS_GROUP among them, survive, so the button stays in its radio group.
    SetWindowLong(hwnd(), GWL_STYLE, static_cast<LONG_PTR>((st & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFF)));
    if (lParam != 0) InvalidateRect(hwnd(), nullptr, TRUE);
    return 0;
}

LRESULT Button::on_click(WPARAM, LPARAM) {
    if (IsWindowEnabled(hwnd())) click();
    return 0;
}

LRESULT Button::on_lbutton_down(WPARAM, LPARAM) {
    if (kind() == BS_GROUPBOX) return 0;
    SetFocus(hwnd());
    // Moving the focus sends messages whose receivers may destroy this window.
    if (!alive()) return 0;
    tracking_ = true;
    pushed_ = true;
    InvalidateRect(hwnd(), nullptr, TRUE);
    // With the capture, moves and the release still arrive here after the stylus has left the
    // button.
    SetCapture(hwnd());
    return 0;
}

// Sliding off the button lifts it and sliding back presses it again, while tracking_ stays set. It
// repaints only when that changes, not on every move.
LRESULT Button::on_mouse_move(WPARAM, LPARAM lParam) {
    if (!tracking_) return 0;
    RECT client;
    GetClientRect(hwnd(), &client);
    bool over = contains(client, point_of(lParam));
    if (over != pushed_) {
        pushed_ = over;
        InvalidateRect(hwnd(), nullptr, TRUE);
    }
    return 0;
}

LRESULT Button::on_lbutton_up(WPARAM, LPARAM lParam) {
    if (!tracking_) return 0;
    // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED; on_capture_changed then finds
    // no press to cancel.
    tracking_ = false;
    pushed_ = false;
    if (GetCapture() == hwnd()) ReleaseCapture();
    InvalidateRect(hwnd(), nullptr, TRUE);
    RECT client;
    GetClientRect(hwnd(), &client);
    // A release outside the button is no click. This comes last because click() may lead to the
    // button's destruction.
    if (contains(client, point_of(lParam))) click();
    return 0;
}

// Another window took the capture in the middle of a press, so the press is dropped without a
// click.
LRESULT Button::on_capture_changed(WPARAM, LPARAM) {
    if (tracking_) {
        tracking_ = false;
        pushed_ = false;
        InvalidateRect(hwnd(), nullptr, TRUE);
    }
    return 0;
}

LRESULT Button::on_key_up(WPARAM wParam, LPARAM) {
    if (wParam == VK_SPACE && kind() != BS_GROUPBOX) click();
    return 0;
}

LRESULT Button::on_set_focus(WPARAM, LPARAM) {
    focused_ = true;
    InvalidateRect(hwnd(), nullptr, TRUE);
    // Focus changes are reported only to programs that asked with BS_NOTIFY; BN_CLICKED does not
    // depend on it.
    if (style() & BS_NOTIFY) command(BN_SETFOCUS);
    return 0;
}

LRESULT Button::on_kill_focus(WPARAM, LPARAM) {
    focused_ = false;
    InvalidateRect(hwnd(), nullptr, TRUE);
    if (style() & BS_NOTIFY) command(BN_KILLFOCUS);
    return 0;
}

// Tells the dialog manager how to treat the button, for example which push button is currently the
// default one. A group box answers as static text, since it takes no input.
LRESULT Button::on_get_dlg_code(WPARAM, LPARAM) {
    switch (kind()) {
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
    }
}

LRESULT Button::on_set_text(WPARAM wParam, LPARAM lParam) {
    // The default procedure stores the text that window_text() reads back when painting, so it
    // must run before the repaint.
    LRESULT result = DefWindowProc(hwnd(), WM_SETTEXT, wParam, lParam);
    InvalidateRect(hwnd(), nullptr, TRUE);
    return result;
}

LRESULT Button::on_enable(WPARAM, LPARAM) {
    InvalidateRect(hwnd(), nullptr, TRUE);
    return 0;
}

LRESULT Button::on_paint(WPARAM, LPARAM) {
    PaintScope ps(hwnd(), font());
    HDC dc = ps.dc();
    if (dc == nullptr) return 0;
    const RECT& client = ps.client();
    // The parent may supply the background brush; system colours are used when there is none. The
    // whole client area has to be filled here because on_erase_background draws nothing.
    HBRUSH ground = parent_brush(hwnd(), is_push() ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC, dc);
    if (ground != nullptr) FillRect(dc, &client, ground);
    else fill_sys(dc, client, is_push() ? COLOR_WINDOW : COLOR_STATIC);
    if (is_push()) paint_push(dc, client);
    else if (kind() == BS_GROUPBOX) paint_group(dc, client);
    else paint_mark(dc, client);
    return 0;
}

// A white face in a black frame (two pixels for the default button); pushed
// it turns to the selection colour.
void Button::paint_push(HDC dc, const RECT& client) const {
    bool enabled = IsWindowEnabled(hwnd()) != FALSE;
    if (pushed_) fill_sys(dc, client, COLOR_HIGHLIGHT);
    COLORREF edge = sys(enabled ? COLOR_WINDOWFRAME : COLOR_GRAYTEXT);
    frame(dc, client, edge);
    if (kind() == BS_DEFPUSHBUTTON) frame(dc, RECT{client.left + 1, client.top + 1, client.right - 1, client.bottom - 1}, edge);
    // Disabled wins over pushed, so a disabled button has grey text even while it is drawn
    // pressed.
    SetTextColor(dc, !enabled ? sys(COLOR_GRAYTEXT) : pushed_ ? sys(COLOR_HIGHLIGHTTEXT) : sys(COLOR_BTNTEXT));
    int margin = 2 * ui_scale();
    draw_label(dc, window_text(hwnd()), RECT{client.left + margin, client.top, client.right - margin, client.bottom},
               text_align(style(), DT_CENTER));
}

void Button::paint_mark(HDC dc, const RECT& client) const {
    bool enabled = IsWindowEnabled(hwnd()) != FALSE;
    // The mark is 12 scaled pixels, or less in a lower control, and centred vertically: at scale 1
    // in a height of 20 it begins at (20 - 12) / 2 = 4.
    int size = std::min(12 * ui_scale(), static_cast<int>(client.bottom - client.top));
    int top = (client.top + client.bottom - size) / 2;
    bool left_text = (style() & BS_LEFTTEXT) != 0;
    int x = left_text ? client.right - size : client.left;
    RECT box{x, top, x + size, top + size};
    // A radio mark is filled only when checked, but a check box is drawn marked for the
    // indeterminate state too.
    if (is_radio()) draw_radio_mark(dc, box, check_ == BST_CHECKED, enabled);
    else draw_check_box(dc, box, check_ != BST_UNCHECKED, enabled);
    int gap = 4 * ui_scale();
    RECT text = left_text ? RECT{client.left, client.top, box.left - gap, client.bottom}
                          : RECT{box.right + gap, client.top, client.right, client.bottom};
    if (!enabled) SetTextColor(dc, sys(COLOR_GRAYTEXT));
    const std::u16string label = window_text(hwnd());
    draw_label(dc, label, text, text_align(style(), DT_LEFT));
    if (focused_) draw_label_focus(dc, label, text, text_align(style(), DT_LEFT));
}

void Button::paint_group(HDC dc, const RECT& client) const {
    std::u16string text = window_text(hwnd());
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // The top edge of the frame runs through the middle of the caption line: with a text height of
    // 16 it is drawn 8 pixels down.
    int line = tm.tmHeight / 2;
    frame(dc, RECT{client.left, client.top + line, client.right, client.bottom}, sys(COLOR_BTNSHADOW));
    if (text.empty()) return;
    SIZE extent;
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    int margin = 4 * ui_scale();
    // Clears a gap in the frame for the caption. At scale 1 with text 40 wide the gap runs from 4
    // to 48 and the text area starts at 6, which leaves a little space on both sides.
    RECT label{client.left + margin, client.top, client.left + 2 * margin + extent.cx, client.top + tm.tmHeight};
    fill_sys(dc, label, COLOR_STATIC);
    if (!IsWindowEnabled(hwnd())) SetTextColor(dc, sys(COLOR_GRAYTEXT));
    draw_label(dc, text, RECT{label.left + margin / 2, label.top, label.right, label.bottom});
}

}  // namespace device::controls
