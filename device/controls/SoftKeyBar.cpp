/*
 * Draws two soft keys and turns a tap on one of them into a WM_COMMAND posted to the parent.
 * set_key fills keys_ both from the creation parameters and from SKBM_SETKEY, and key_rect gives
 * painting and hit testing the same geometry. A tap lives in pressed_ and inside_: the button-down
 * handler sets them and takes the capture, moves update inside_, and the release or a lost capture
 * clears them. on_paint highlights a key from these two fields.
 */
#include "device/controls/SoftKeyBar.h"

#include <algorithm>

#include "device/controls/PaintScope.h"
#include "device/controls/Painting.h"

namespace device::controls {

namespace {

const COLORREF kPressed = RGB(0, 60, 140);

}  // namespace

std::unique_ptr<SoftKeyBar> SoftKeyBar::create(HWND hwnd, const CREATESTRUCT& cs) {
    auto bar = std::make_unique<SoftKeyBar>(hwnd);
    // Without creation parameters both keys keep their defaults, an empty text and command 0,
    // until SKBM_SETKEY arrives.
    if (auto* keys = static_cast<const MENUBAR_TEMPLATE*>(cs.lpCreateParams)) {
        bar->set_key(SKB_LEFT, keys->left);
        bar->set_key(SKB_RIGHT, keys->right);
    }
    return bar;
}

std::span<const MessageHandler<SoftKeyBar>> SoftKeyBar::handlers() {
    using S = SoftKeyBar;
    static const MessageHandler<S> kHandlers[] = {
        {SKBM_SETKEY, &S::on_set_key},
        {SKBM_GETKEY, &S::on_get_key},
        {WM_PAINT, &S::on_paint},
        {WM_ERASEBKGND, &S::on_erase_background},
        {WM_LBUTTONDOWN, &S::on_lbutton_down},
        {WM_MOUSEMOVE, &S::on_mouse_move},
        {WM_LBUTTONUP, &S::on_lbutton_up},
        {WM_CAPTURECHANGED, &S::on_capture_changed},
        {WM_SETFONT, &S::on_set_font},
        {WM_GETFONT, &S::on_get_font},
    };
    return kHandlers;
}

std::span<const OwnedRange> SoftKeyBar::owned_ranges() {
    static const OwnedRange kRanges[] = {{WM_USER, WM_USER + 0xFF, 0}};
    return kRanges;
}

SoftKeyBar::SoftKeyBar(HWND hwnd) : ControlWindow(hwnd) {
    LOGFONT lf;
    lf.lfHeight = -12 * ui_scale();
    lf.lfWeight = FW_BOLD;
    lf.lfQuality = ANTIALIASED_QUALITY;
    std::u16string face = u"Tahoma";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    bold_ = CreateFontIndirect(&lf);
}

SoftKeyBar::~SoftKeyBar() { DeleteObject(bold_); }

void SoftKeyBar::set_key(WPARAM which, const SOFTKEY_TEMPLATE& key) {
    // The text is copied, with null becoming an empty string, so the caller's template need not
    // outlive the call.
    keys_[which] = Key{key.text != nullptr ? key.text : u"", key.command};
    InvalidateRect(hwnd(), nullptr, FALSE);
}

// Computed from the current client size on each call, so a resize needs no stored layout. At scale
// 1 a client 240 wide gives 0 to 107 for the left key and 133 to 240 for the right.
RECT SoftKeyBar::key_rect(int which) const {
    RECT client;
    GetClientRect(hwnd(), &client);
    int gap = 13 * ui_scale();  // the middle stays free, as it is for the input-panel button on a menu bar
    int half = client.right / 2;
    return which == static_cast<int>(SKB_LEFT) ? RECT{0, 0, half - gap, client.bottom}
                                               : RECT{half + gap, 0, client.right, client.bottom};
}

int SoftKeyBar::hit(POINT p) const {
    for (int which : {static_cast<int>(SKB_LEFT), static_cast<int>(SKB_RIGHT)})
        if (contains(key_rect(which), p)) return which;
    return -1;
}

LRESULT SoftKeyBar::on_set_key(WPARAM wParam, LPARAM lParam) {
    auto* key = reinterpret_cast<const SOFTKEY_TEMPLATE*>(lParam);
    if (wParam > SKB_RIGHT || key == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    set_key(wParam, *key);
    return TRUE;
}

LRESULT SoftKeyBar::on_get_key(WPARAM wParam, LPARAM lParam) {
    auto* out = reinterpret_cast<SOFTKEY_TEMPLATE*>(lParam);
    if (wParam > SKB_RIGHT || out == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The caller receives a pointer into the bar's own string, not a copy; it holds until this key
    // is set again or the bar is destroyed.
    out->text = keys_[wParam].text.c_str();
    out->command = keys_[wParam].command;
    return TRUE;
}

LRESULT SoftKeyBar::on_paint(WPARAM, LPARAM) {
    auto chosen = reinterpret_cast<HFONT>(on_get_font(0, 0));
    PaintScope ps(hwnd(), chosen != nullptr ? chosen : bold_);
    HDC dc = ps.dc();
    if (dc == nullptr) return 0;
    const RECT& client = ps.client();
    fill(dc, client, kBarGrey);
    hline(dc, 0, 0, client.right, kBarEdge);
    for (int which : {static_cast<int>(SKB_LEFT), static_cast<int>(SKB_RIGHT)}) {
        RECT r = key_rect(which);
        bool down = pressed_ == which && inside_;
        // The fill starts one pixel down so that the edge line drawn along the top stays visible
        // over a pressed key.
        if (down) fill(dc, RECT{r.left, r.top + 1, r.right, r.bottom}, kPressed);
        SetTextColor(dc, down ? RGB(255, 255, 255) : RGB(0, 0, 0));
        draw_label(dc, keys_[which].text, r, DT_CENTER);
    }
    return 0;
}

LRESULT SoftKeyBar::on_lbutton_down(WPARAM, LPARAM lParam) {
    pressed_ = hit(point_of(lParam));
    inside_ = pressed_ >= 0;
    if (pressed_ < 0) return 0;
    // With the capture, moves and the release reach the bar even when the stylus has left it.
    SetCapture(hwnd());
    InvalidateRect(hwnd(), nullptr, FALSE);
    return 0;
}

LRESULT SoftKeyBar::on_mouse_move(WPARAM, LPARAM lParam) {
    if (pressed_ < 0) return 0;
    bool inside = hit(point_of(lParam)) == pressed_;
    if (inside != inside_) {
        inside_ = inside;
        InvalidateRect(hwnd(), nullptr, FALSE);
    }
    return 0;
}

// A release over the key the stylus went down on sends that key's command.
LRESULT SoftKeyBar::on_lbutton_up(WPARAM, LPARAM lParam) {
    int which = pressed_;
    if (which < 0) return 0;
    // The press is cleared before ReleaseCapture because that call sends WM_CAPTURECHANGED back to
    // this window; on_capture_changed then finds nothing pressed. The key is kept in which for the
    // test below.
    pressed_ = -1;
    inside_ = false;
    if (GetCapture() == hwnd()) ReleaseCapture();
    InvalidateRect(hwnd(), nullptr, FALSE);
    UINT command = keys_[which].command;
    // Command 0 means the key does nothing. The command is cut to its low 16 bits, so 0x10005
    // arrives as 5, and the high word and lParam are 0, as for a menu choice.
    if (hit(point_of(lParam)) == which && command != 0)
        if (HWND to = parent()) PostMessage(to, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
    return 0;
}

LRESULT SoftKeyBar::on_capture_changed(WPARAM, LPARAM) {
    // Losing the capture cancels the press, so a later button-up posts no command.
    if (pressed_ >= 0) InvalidateRect(hwnd(), nullptr, FALSE);
    pressed_ = -1;
    inside_ = false;
    return 0;
}

}  // namespace device::controls
