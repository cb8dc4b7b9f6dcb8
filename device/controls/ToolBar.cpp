/*
 * Keeps a row of buttons in step with the toolbar messages, paints it and turns taps into
 * WM_COMMAND. Nothing caches positions: layout() works out the rectangles on each call, and
 * painting, hit testing and TB_GETITEMRECT share it, so they agree. Messages name a button either
 * by position or by command, and index_of() turns the second into the first. A press stores its
 * position in pressed_ and takes the capture; moves then switch the pressed look on and off until
 * a release or a lost capture ends it.
 */
#include "device/controls/ToolBar.h"

#include <algorithm>

#include "device/controls/PaintScope.h"
#include "device/controls/Painting.h"
#include "device/controls/TextMeasure.h"
#include "platform/api/resources.h"

namespace device::controls {

namespace {

// iString above this is a pointer to the text rather than a string index.
constexpr std::intptr_t kLargestStringIndex = 0xFFFF;

}  // namespace

std::unique_ptr<ToolBar> ToolBar::create(HWND hwnd, const CREATESTRUCT&) { return std::make_unique<ToolBar>(hwnd); }

std::span<const MessageHandler<ToolBar>> ToolBar::handlers() {
    using T = ToolBar;
    // Static, because the returned span only points at the table and must outlive the call.
    static const MessageHandler<T> kHandlers[] = {
        {TB_ADDBUTTONS, &T::on_add_buttons},
        {TB_DELETEBUTTON, &T::on_delete_button},
        {TB_GETBUTTON, &T::on_get_button},
        {TB_BUTTONCOUNT, &T::on_button_count},
        {TB_COMMANDTOINDEX, &T::on_command_to_index},
        {TB_ADDSTRING, &T::on_add_string},
        {TB_GETITEMRECT, &T::on_get_item_rect},
        {TB_BUTTONSTRUCTSIZE, &T::on_button_struct_size},
        {TB_SETBUTTONSIZE, &T::on_set_button_size},
        {TB_AUTOSIZE, &T::on_auto_size},
        {TB_SETIMAGELIST, &T::on_set_image_list},
        {TB_GETIMAGELIST, &T::on_get_image_list},
        {TB_ENABLEBUTTON, &T::on_enable_button},
        {TB_CHECKBUTTON, &T::on_check_button},
        {TB_ISBUTTONENABLED, &T::on_is_enabled},
        {TB_ISBUTTONCHECKED, &T::on_is_checked},
        {TB_SETSTATE, &T::on_set_state},
        {TB_GETSTATE, &T::on_get_state},
        {TB_GETBUTTONINFO, &T::on_get_button_info},
        {TB_SETBUTTONINFO, &T::on_set_button_info},
        {WM_PAINT, &T::on_paint},
        {WM_ERASEBKGND, &T::on_erase_background},
        {WM_SIZE, &T::on_size},
        {WM_LBUTTONDOWN, &T::on_lbutton_down},
        {WM_MOUSEMOVE, &T::on_mouse_move},
        {WM_LBUTTONUP, &T::on_lbutton_up},
        {WM_CAPTURECHANGED, &T::on_capture_changed},
        {WM_SETFONT, &T::on_set_font},
        {WM_GETFONT, &T::on_get_font},
    };
    return kHandlers;
}

std::span<const OwnedRange> ToolBar::owned_ranges() {
    static const OwnedRange kRanges[] = {{WM_USER, WM_USER + 0x7F, 0}};
    return kRanges;
}

// Separators are passed over, so one whose idCommand happens to equal the command is not found.
// When two buttons share a command the first wins; -1 means none.
int ToolBar::index_of(int command) const {
    for (int i = 0; i < count(); ++i)
        if (!separator(i) && buttons_[static_cast<std::size_t>(i)].data.idCommand == command) return i;
    return -1;
}

// Without an image list both sizes stay 0, and the callers then size the bar from text and
// minimums alone.
SIZE ToolBar::image_size() const {
    int cx = 0;
    int cy = 0;
    if (images_ != nullptr) ImageList_GetIconSize(images_, &cx, &cy);
    return SIZE{cx, cy};
}

int ToolBar::natural_height() const {
    // The 4 units are the margins layout() takes off, 2 above and 2 below. At scale 1 a set height
    // of 22 asks for 26, and the buttons then run from 2 to 24, which is 22 again.
    if (button_size_.cy > 0) return button_size_.cy + 4 * ui_scale();
    TextMeasure m(hwnd(), font());
    int s = ui_scale();
    // The tallest need wins: at scale 1 a 16 pixel image and a 13 pixel line give 26, 23 and the
    // minimum 24, so 26.
    return std::max({static_cast<int>(image_size().cy) + 10 * s, m.line_height() + 10 * s, 24 * s});
}

// Places the buttons from left to right, starting 2 units in and without wrapping, so late ones
// may lie beyond the client area. The result has one entry per button, which lets callers index it
// with a button's position.
std::vector<RECT> ToolBar::layout() const {
    int s = ui_scale();
    RECT client;
    GetClientRect(hwnd(), &client);
    TextMeasure m(hwnd(), font());
    SIZE image = image_size();
    bool list = (style() & TBSTYLE_LIST) != 0;
    std::vector<RECT> rects;
    int x = 2 * s;
    for (const Button& b : buttons_) {
        if (b.data.fsState & TBSTATE_HIDDEN) {
            // A hidden button takes no room but still needs its entry, or the later rectangles
            // would shift to the wrong buttons.
            rects.push_back(RECT{});
            continue;
        }
        int width;
        if (b.data.fsStyle & TBSTYLE_SEP) {
            // For a separator iBitmap holds a width in pixels, not an image number; 0 or less
            // gives the default gap.
            width = b.data.iBitmap > 0 ? b.data.iBitmap : 6 * s;
        } else if (button_size_.cx > 0) {
            width = button_size_.cx;
        } else {
            int text = m.width(b.text);
            int picture = b.data.iBitmap >= 0 ? static_cast<int>(image.cx) : 0;
            // At scale 1 with a 16 pixel image and 30 pixels of text, list style puts them side by
            // side, 16 + 30 + 4 + 12 = 62; otherwise they are stacked and the wider one counts, 30
            // + 12 = 42.
            width = (list ? picture + text + (picture > 0 && text > 0 ? 4 * s : 0) : std::max(picture, text)) + 12 * s;
        }
        rects.push_back(RECT{x, 2 * s, x + width, client.bottom - 2 * s});
        x += width;
    }
    return rects;
}

// Gives the position of the button under the point, or -1. Separators do not count, so a tap on a
// gap does nothing.
int ToolBar::hit(POINT p) const {
    std::vector<RECT> rects = layout();
    for (int i = 0; i < count(); ++i)
        if (!separator(i) && contains(rects[static_cast<std::size_t>(i)], p)) return i;
    return -1;
}

bool ToolBar::change_state(WPARAM command, BYTE bits, bool set) {
    int i = index_of(static_cast<int>(command));
    if (i < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    BYTE& state = buttons_[static_cast<std::size_t>(i)].data.fsState;
    // Only the given bits change; the others, such as hidden or pressed, are kept.
    state = set ? (state | bits) : (state & ~bits);
    InvalidateRect(hwnd(), nullptr, FALSE);
    return true;
}

// Appends wParam buttons from the array at lParam. A null array is accepted only with a count of
// 0.
LRESULT ToolBar::on_add_buttons(WPARAM wParam, LPARAM lParam) {
    auto* added = reinterpret_cast<const TBBUTTON*>(lParam);
    if (added == nullptr && wParam > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    for (WPARAM i = 0; i < wParam; ++i) {
        Button b{added[i], {}};
        std::intptr_t s = b.data.iString;
        // The text is looked up and copied now, so strings added later with TB_ADDSTRING do not
        // reach buttons already here. An index beyond the string table leaves the text empty.
        if (s > kLargestStringIndex) b.text = reinterpret_cast<LPCWSTR>(s);
        else if (s >= 0 && static_cast<std::size_t>(s) < strings_.size()) b.text = strings_[static_cast<std::size_t>(s)];
        buttons_.push_back(std::move(b));
    }
    InvalidateRect(hwnd(), nullptr, FALSE);
    return TRUE;
}

LRESULT ToolBar::on_delete_button(WPARAM wParam, LPARAM) {
    int i = static_cast<int>(wParam);
    if (!valid(i)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    buttons_.erase(buttons_.begin() + i);
    // pressed_ is a position, so it must follow the shift: with button 3 pressed, deleting button
    // 1 makes it 2. Deleting the pressed button itself ends the press, and the coming release
    // clicks nothing.
    if (pressed_ == i) pressed_ = -1;
    else if (pressed_ > i) --pressed_;
    InvalidateRect(hwnd(), nullptr, FALSE);
    return TRUE;
}

LRESULT ToolBar::on_get_button(WPARAM wParam, LPARAM lParam) {
    int i = static_cast<int>(wParam);
    auto* out = reinterpret_cast<TBBUTTON*>(lParam);
    if (!valid(i) || out == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *out = buttons_[static_cast<std::size_t>(i)].data;
    return TRUE;
}

// Adds one string resource when wParam names a module, otherwise a list of strings that ends with
// an empty one. The result is the index of the first new string, for use as a button's iString.
LRESULT ToolBar::on_add_string(WPARAM wParam, LPARAM lParam) {
    auto first = static_cast<LRESULT>(strings_.size());
    if (wParam != 0) {
        // LoadString cuts a longer resource to 255 characters and the terminator.
        WCHAR text[256];
        if (LoadString(reinterpret_cast<HINSTANCE>(wParam), static_cast<UINT>(lParam), text, 256) <= 0) return -1;
        strings_.emplace_back(text);
        return first;
    }
    auto* list = reinterpret_cast<LPCWSTR>(lParam);
    if (list == nullptr || *list == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // Each step passes the string just stored and its null: "Cut", "Copy" and the closing empty
    // string give steps of 4 and 5, then the loop ends.
    for (LPCWSTR p = list; *p != 0; p += strings_.back().size() + 1) strings_.emplace_back(p);
    return first;
}

LRESULT ToolBar::on_get_item_rect(WPARAM wParam, LPARAM lParam) {
    int i = static_cast<int>(wParam);
    auto* out = reinterpret_cast<RECT*>(lParam);
    // A hidden button is refused because layout() has only an empty rectangle for it; a separator
    // does have a place and is answered.
    if (!valid(i) || out == nullptr || (buttons_[static_cast<std::size_t>(i)].data.fsState & TBSTATE_HIDDEN)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *out = layout()[static_cast<std::size_t>(i)];
    return TRUE;
}

LRESULT ToolBar::on_button_struct_size(WPARAM wParam, LPARAM) {
    // Only this build's TBBUTTON size is accepted, since the other handlers read the caller's
    // memory with that layout.
    if (wParam != sizeof(TBBUTTON)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

LRESULT ToolBar::on_set_button_size(WPARAM, LPARAM lParam) {
    // Low word width, high word height. A 0 in either returns that measure to the contents. The
    // height is read only by natural_height(), so it shows at the next TB_AUTOSIZE, while the
    // width counts at the next paint.
    button_size_ = SIZE{LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))};
    InvalidateRect(hwnd(), nullptr, FALSE);
    return TRUE;
}

// Fits the bar across its parent's client area, at the top or with
// CCS_BOTTOM at the bottom, as high as its buttons need.
LRESULT ToolBar::on_auto_size(WPARAM, LPARAM) {
    if ((style() & CCS_NORESIZE) || parent() == nullptr) return 0;
    RECT area;
    GetClientRect(parent(), &area);
    int height = natural_height();
    // CCS_BOTTOM consists of two bits that CCS_TOP and CCS_NOMOVEY use singly, so the whole value
    // is compared. In a parent 320 high, a bar of 26 goes to 294.
    int top = (style() & CCS_BOTTOM) == CCS_BOTTOM ? static_cast<int>(area.bottom) - height : 0;
    MoveWindow(hwnd(), 0, top, area.right, height, TRUE);
    return 0;
}

// Only the handle is swapped. The bar does not destroy either list; the old one goes back to the
// caller.
LRESULT ToolBar::on_set_image_list(WPARAM, LPARAM lParam) {
    HIMAGELIST previous = images_;
    images_ = reinterpret_cast<HIMAGELIST>(lParam);
    InvalidateRect(hwnd(), nullptr, FALSE);
    return reinterpret_cast<LRESULT>(previous);
}

LRESULT ToolBar::on_is_enabled(WPARAM wParam, LPARAM) {
    int i = index_of(static_cast<int>(wParam));
    // An unknown command answers FALSE, just like a disabled button.
    return i >= 0 && (buttons_[static_cast<std::size_t>(i)].data.fsState & TBSTATE_ENABLED) ? TRUE : FALSE;
}

LRESULT ToolBar::on_is_checked(WPARAM wParam, LPARAM) {
    int i = index_of(static_cast<int>(wParam));
    return i >= 0 && (buttons_[static_cast<std::size_t>(i)].data.fsState & TBSTATE_CHECKED) ? TRUE : FALSE;
}

LRESULT ToolBar::on_set_state(WPARAM wParam, LPARAM lParam) {
    int i = index_of(static_cast<int>(wParam));
    if (i < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Replaces the whole state, unlike change_state(): a caller that leaves out TBSTATE_ENABLED
    // disables the button.
    buttons_[static_cast<std::size_t>(i)].data.fsState = static_cast<BYTE>(lParam);
    InvalidateRect(hwnd(), nullptr, FALSE);
    return TRUE;
}

LRESULT ToolBar::on_get_state(WPARAM wParam, LPARAM) {
    int i = index_of(static_cast<int>(wParam));
    // A state is a byte, 0 to 255, so -1 can only mean that the command is unknown.
    return i < 0 ? -1 : buttons_[static_cast<std::size_t>(i)].data.fsState;
}

LRESULT ToolBar::on_get_button_info(WPARAM wParam, LPARAM lParam) {
    auto* info = reinterpret_cast<TBBUTTONINFO*>(lParam);
    int i = index_of(static_cast<int>(wParam));
    // Everything is checked before the first field is written, so a refused call leaves the
    // caller's structure as it was. Success returns the button's position, which may be 0.
    if (info == nullptr || info->cbSize != sizeof(TBBUTTONINFO) || (info->dwMask & TBIF_SIZE) || i < 0) {
        SetLastError((info != nullptr && (info->dwMask & TBIF_SIZE)) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
        return -1;
    }
    const Button& b = buttons_[static_cast<std::size_t>(i)];
    if (info->dwMask & TBIF_COMMAND) info->idCommand = b.data.idCommand;
    if (info->dwMask & TBIF_IMAGE) info->iImage = b.data.iBitmap;
    if (info->dwMask & TBIF_STATE) info->fsState = b.data.fsState;
    if (info->dwMask & TBIF_STYLE) info->fsStyle = b.data.fsStyle;
    if (info->dwMask & TBIF_LPARAM) info->lParam = b.data.dwData;
    if ((info->dwMask & TBIF_TEXT) && info->pszText != nullptr && info->cchText > 0) {
        // One place is kept for the null: a buffer of 5 receives "Opti" from "Options".
        std::size_t n = std::min(b.text.size(), static_cast<std::size_t>(info->cchText) - 1);
        std::copy_n(b.text.data(), n, info->pszText);
        info->pszText[n] = 0;
    }
    return i;
}

// Per-button widths are not modelled: TBIF_SIZE fails rather than being ignored.
LRESULT ToolBar::on_set_button_info(WPARAM wParam, LPARAM lParam) {
    auto* info = reinterpret_cast<const TBBUTTONINFO*>(lParam);
    int i = index_of(static_cast<int>(wParam));
    if (info == nullptr || info->cbSize != sizeof(TBBUTTONINFO) || (info->dwMask & TBIF_SIZE) || i < 0) {
        SetLastError((info != nullptr && (info->dwMask & TBIF_SIZE)) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The button is held by reference from here, so changing its command does not lose it. Later
    // messages must use the new command, and a button given the separator style can no longer be
    // found by command at all.
    Button& b = buttons_[static_cast<std::size_t>(i)];
    if (info->dwMask & TBIF_COMMAND) b.data.idCommand = info->idCommand;
    if (info->dwMask & TBIF_IMAGE) b.data.iBitmap = info->iImage;
    if (info->dwMask & TBIF_STATE) b.data.fsState = info->fsState;
    if (info->dwMask & TBIF_STYLE) b.data.fsStyle = info->fsStyle;
    if (info->dwMask & TBIF_LPARAM) b.data.dwData = info->lParam;
    // A null text clears the label.
    if (info->dwMask & TBIF_TEXT) b.text = info->pszText != nullptr ? info->pszText : u"";
    InvalidateRect(hwnd(), nullptr, FALSE);
    return TRUE;
}

LRESULT ToolBar::on_paint(WPARAM, LPARAM) {
    PaintScope ps(hwnd(), font());
    HDC dc = ps.dc();
    if (dc == nullptr) return 0;
    const RECT& client = ps.client();
    // WM_ERASEBKGND does nothing but claim the job is done, so the whole background must be filled
    // here.
    fill_sys(dc, client, COLOR_BTNFACE);
    hline(dc, 0, 0, client.right, sys(COLOR_BTNHIGHLIGHT));
    hline(dc, 0, client.bottom - 1, client.right, sys(COLOR_BTNSHADOW));
    std::vector<RECT> rects = layout();
    for (int i = 0; i < count(); ++i) {
        const Button& b = buttons_[static_cast<std::size_t>(i)];
        const RECT& r = rects[static_cast<std::size_t>(i)];
        // Zero-width entries, such as an empty separator or a hidden button, have nothing to draw.
        if ((b.data.fsState & TBSTATE_HIDDEN) || r.right <= r.left) continue;
        if (b.data.fsStyle & TBSTYLE_SEP) {
            // The line stands in the middle of the gap, 2 units short at both ends: a gap from 40
            // to 46 gets it at 43.
            vline(dc, (r.left + r.right) / 2, r.top + 2 * ui_scale(), r.bottom - r.top - 4 * ui_scale(), sys(COLOR_BTNSHADOW));
            continue;
        }
        paint_button(dc, b, r);
    }
    return 0;
}

void ToolBar::paint_button(HDC dc, const Button& b, const RECT& r) const {
    int s = ui_scale();
    BYTE state = b.data.fsState;
    bool enabled = (state & TBSTATE_ENABLED) != 0;
    // Checked and pressed buttons share the sunken face, but only a pressed one also shifts its
    // contents.
    bool sunk = (state & (TBSTATE_PRESSED | TBSTATE_CHECKED)) != 0;
    if (sunk) {
        fill(dc, r, sys(COLOR_3DLIGHT));
        frame(dc, r, sys(COLOR_BTNSHADOW));
    }
    int shift = (state & TBSTATE_PRESSED) ? s : 0;
    SIZE image = image_size();
    bool has_image = images_ != nullptr && b.data.iBitmap >= 0;
    bool list = (style() & TBSTYLE_LIST) != 0;
    RECT text = r;
    if (has_image) {
        // In list style the image starts after half of the 12 units layout() adds; otherwise it is
        // centred, so a 16 pixel image between 2 and 44 starts at 15.
        int x = list ? r.left + 6 * s : (r.left + r.right - image.cx) / 2;
        // An image with text below it sits near the top to leave room; alone or in a list it is
        // centred vertically.
        int y = b.text.empty() || list ? (r.top + r.bottom - image.cy) / 2 : r.top + 3 * s;
        ImageList_Draw(images_, b.data.iBitmap, dc, x + shift, y + shift, ILD_TRANSPARENT);
        // The same 4 unit gap that layout() counts between image and text.
        if (list) text.left = x + image.cx + 4 * s;
        else text.top = y + image.cy;
    }
    if (b.text.empty()) return;
    SetTextColor(dc, enabled ? sys(COLOR_BTNTEXT) : sys(COLOR_GRAYTEXT));
    text = RECT{text.left + shift, text.top + shift, text.right + shift, text.bottom + shift};
    draw_label(dc, b.text, text, list && has_image ? DT_LEFT : DT_CENTER);
}

LRESULT ToolBar::on_size(WPARAM, LPARAM) {
    InvalidateRect(hwnd(), nullptr, FALSE);
    return 0;
}

// Works on the button pressed_ names, so callers must call it before they clear pressed_; with -1
// it does nothing.
void ToolBar::show_pressed(bool pressed) {
    if (!valid(pressed_)) return;
    BYTE& state = buttons_[static_cast<std::size_t>(pressed_)].data.fsState;
    BYTE next = pressed ? (state | TBSTATE_PRESSED) : (state & ~TBSTATE_PRESSED);
    // Moves that change nothing stop here, which spares a repaint for each one.
    if (next == state) return;
    state = next;
    InvalidateRect(hwnd(), nullptr, FALSE);
}

LRESULT ToolBar::on_lbutton_down(WPARAM, LPARAM lParam) {
    int i = hit(point_of(lParam));
    if (i < 0 || !(buttons_[static_cast<std::size_t>(i)].data.fsState & TBSTATE_ENABLED)) return 0;
    // pressed_ is set first because show_pressed() reads it. The capture then brings moves and the
    // release here even when the stylus leaves the bar.
    pressed_ = i;
    show_pressed(true);
    SetCapture(hwnd());
    return 0;
}

LRESULT ToolBar::on_mouse_move(WPARAM, LPARAM lParam) {
    // Sliding off the button raises it and sliding back sinks it again; the press itself goes on.
    if (pressed_ >= 0) show_pressed(hit(point_of(lParam)) == pressed_);
    return 0;
}

// A release over the button the stylus went down on clicks it.
LRESULT ToolBar::on_lbutton_up(WPARAM, LPARAM lParam) {
    int i = pressed_;
    if (i < 0) return 0;
    show_pressed(false);
    // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED comes back into on_capture_changed()
    // and then finds no press to undo.
    pressed_ = -1;
    if (GetCapture() == hwnd()) ReleaseCapture();
    if (hit(point_of(lParam)) != i) return 0;
    TBBUTTON& b = buttons_[static_cast<std::size_t>(i)].data;
    if (b.fsStyle & TBSTYLE_CHECK) {
        // The check flips before the parent hears of it, so a TB_ISBUTTONCHECKED from its handler
        // sees the new state.
        b.fsState ^= TBSTATE_CHECKED;
        InvalidateRect(hwnd(), nullptr, FALSE);
    }
    // Sent last: the parent may add or delete buttons while handling it, after which b could refer
    // to a moved or removed one.
    if (HWND to = parent())
        SendMessage(to, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b.idCommand), BN_CLICKED), reinterpret_cast<LPARAM>(hwnd()));
    return 0;
}

LRESULT ToolBar::on_capture_changed(WPARAM, LPARAM) {
    // Losing the capture cancels the press without a click.
    show_pressed(false);
    pressed_ = -1;
    return 0;
}

}  // namespace device::controls
