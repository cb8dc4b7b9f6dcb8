/*
 * Draws an on-screen keyboard from a constant key table and turns taps on it into keystrokes for
 * the focus window. Painting, hit testing and looking up a key by name go through one layout
 * function, so what is drawn is what can be tapped. Showing and hiding end in one function on the
 * panel's own thread: other threads reach it by a sent message, which waits for the answer, or by
 * a posted one backed by an atomic holding the latest wish. The class must be registered before
 * the panel is created, and until it is created the calls that show or hide it fail.
 */
#include "device/shell/InputPanel.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <span>

#include "device/controls/Painting.h"
#include "device/core/Input.h"
#include "device/core/Programs.h"
#include "device/core/Services.h"
#include "device/core/WindowManager.h"
#include "device/shell/ShellWindows.h"
#include "platform/api/gdi.h"
#include "platform/api/messages.h"
#include "platform/api/sip.h"
#include "platform/api/window.h"

namespace device {
namespace {

using namespace ce;
using controls::fill;
using controls::frame;

constexpr const char16_t* kPanelClass = u"SipWndClass";
// Asks the panel's thread to show (wParam 1) or hide (0) the panel, or
// (wParam 2) to turn it over.
constexpr UINT kSetShown = WM_APP + 0x110;
// Sits beside 0 and 1 as a wParam of kSetShown. panel_proc tests for it first, because any other
// nonzero value means show.
constexpr WPARAM kTurnOver = 2;
// Asks it to follow the latest SHSipPreference.
constexpr UINT kFollowWish = WM_APP + 0x111;

const COLORREF kKeyFace = RGB(255, 255, 255);
const COLORREF kKeyEdge = RGB(120, 130, 150);
const COLORREF kKeyDown = RGB(0, 60, 140);

enum class KeyKind { Gap, Char, Shift, Backspace, Tab, Return, Space };

// One key of the layout. Widths are in half keys: every row is kRowUnits
// wide, so the keys scale with the panel's width on any screen.
struct PanelKey {
    // The kind decides how a key is labelled and what it sends. Only Char keys use ch, shifted and
    // vk; the others leave them zero and take their keystroke from kKindKeystrokes.
    KeyKind kind;
    int units;
    char16_t ch = 0;       // what it types
    char16_t shifted = 0;  // what it types after Shift
    UINT vk = 0;
};

// Half keys let a row be offset by half a key and still end flush. An ordinary key is 2 units, so
// eleven of them fill a row.
constexpr int kRowUnits = 22;
constexpr int kRows = 5;

// Takes a lower-case ASCII letter only. For u'q' the shifted character is u'Q' and the key code is
// 'Q', since the virtual key codes of letters are their capitals.
constexpr PanelKey letter(char16_t c) {
    return PanelKey{KeyKind::Char, 2, c, static_cast<char16_t>(c - u'a' + u'A'), static_cast<UINT>(c - u'a' + 'A')};
}
// The virtual key code of a digit is the digit's own character code, so c serves for both. Shift
// changes the character sent but leaves the key code alone.
constexpr PanelKey digit(char16_t c, char16_t shifted) { return PanelKey{KeyKind::Char, 2, c, shifted, c}; }
constexpr PanelKey mark(char16_t c, char16_t shifted, UINT vk) { return PanelKey{KeyKind::Char, 2, c, shifted, vk}; }
constexpr PanelKey special(KeyKind kind, int units) { return PanelKey{kind, units}; }

// A US keyboard's QWERTY layout, cut down to what a small screen holds.
constexpr PanelKey kRow0[] = {digit(u'1', u'!'), digit(u'2', u'@'), digit(u'3', u'#'), digit(u'4', u'$'),
                              digit(u'5', u'%'), digit(u'6', u'^'), digit(u'7', u'&'), digit(u'8', u'*'),
                              digit(u'9', u'('), digit(u'0', u')'), special(KeyKind::Backspace, 2)};
constexpr PanelKey kRow1[] = {special(KeyKind::Tab, 2), letter(u'q'), letter(u'w'), letter(u'e'),
                              letter(u'r'),             letter(u't'), letter(u'y'), letter(u'u'),
                              letter(u'i'),             letter(u'o'), letter(u'p')};
// The leading gap moves this row half a key to the right of the one above. The sum is 1 for the
// gap, 9 letters of 2, and 3 for Return: 22.
constexpr PanelKey kRow2[] = {special(KeyKind::Gap, 1), letter(u'a'), letter(u's'), letter(u'd'), letter(u'f'),
                              letter(u'g'),             letter(u'h'), letter(u'j'), letter(u'k'), letter(u'l'),
                              special(KeyKind::Return, 3)};
constexpr PanelKey kRow3[] = {special(KeyKind::Shift, 4), letter(u'z'), letter(u'x'), letter(u'c'),
                              letter(u'v'),               letter(u'b'), letter(u'n'), letter(u'm'),
                              mark(u',', u'<', VK_OEM_COMMA), mark(u'.', u'>', VK_OEM_PERIOD)};
constexpr PanelKey kRow4[] = {mark(u'-', u'_', VK_OEM_MINUS), mark(u'\'', u'"', VK_OEM_7), special(KeyKind::Space, 14),
                              mark(u';', u':', VK_OEM_1), mark(u'/', u'?', VK_OEM_2)};
// Top row first; the index here is the row number lay_out_keys uses for the vertical position. The
// spans let rows hold different numbers of keys.
constexpr std::span<const PanelKey> kLayout[kRows] = {kRow0, kRow1, kRow2, kRow3, kRow4};

// Runs at compile time. A row that came short would leave a dead strip at the right, and a longer
// one would push keys past the panel's edge.
constexpr bool rows_fill_the_panel() {
    for (std::span<const PanelKey> row : kLayout) {
        int units = 0;
        for (const PanelKey& k : row) units += k.units;
        if (units != kRowUnits) return false;
    }
    return true;
}
static_assert(rows_fill_the_panel(), "every row of the panel is kRowUnits wide");

// The keys without a character, by the names scenarios give them.
struct KindName {
    KeyKind kind;
    const char* name;
};
// Gap and Char are left out on purpose: a gap cannot be tapped, and a character key is found by
// its character in input_panel_key.
constexpr KindName kKindNames[] = {{KeyKind::Shift, "shift"},   {KeyKind::Backspace, "backspace"},
                                   {KeyKind::Tab, "tab"},       {KeyKind::Return, "return"},
                                   {KeyKind::Space, "space"}};

// What each key without a character sends.
struct KindKeystroke {
    KeyKind kind;
    UINT vk;
    char16_t ch;
};
// Shift has no entry because press handles it before looking here and sends nothing for it.
constexpr KindKeystroke kKindKeystrokes[] = {{KeyKind::Backspace, VK_BACK, u'\b'},
                                             {KeyKind::Tab, VK_TAB, u'\t'},
                                             {KeyKind::Return, VK_RETURN, u'\r'},
                                             {KeyKind::Space, VK_SPACE, u' '}};

// The pointer leads into the constant row tables, so it stays valid after the list of places is
// gone. Two layouts give the same address for the same key, which is why keys can be compared by
// pointer.
struct KeyPlace {
    const PanelKey* key;
    RECT rect;  // client coordinates
};

// Where every key lies in a panel of this client size, gaps left out.
std::vector<KeyPlace> lay_out_keys(const RECT& client) {
    std::vector<KeyPlace> places;
    for (int row = 0; row < kRows; ++row) {
        // Multiplying before dividing spreads the rounding over the rows. Each bottom is computed
        // just as the next row's top is, so rows meet without a seam or an overlap.
        const LONG top = client.bottom * row / kRows, bottom = client.bottom * (row + 1) / kRows;
        int units = 0;
        for (const PanelKey& key : kLayout[row]) {
            // The same holds across: on a panel 240 wide the first key runs from 0 to 240 * 2 / 22
            // = 21 and the second from 21 to 43. A gap still advances units, though it gets no
            // place.
            const LONG left = client.right * units / kRowUnits;
            units += key.units;
            if (key.kind != KeyKind::Gap) places.push_back(KeyPlace{&key, RECT{left, top, client.right * units / kRowUnits, bottom}});
        }
    }
    return places;
}

// The panel's state, kept by the shell's thread; other threads read the
// window only through the window calls.
std::atomic<HWND> g_panel{nullptr};
std::atomic<int> g_wish{SIP_UNCHANGED};  // the latest SIP_UP or SIP_DOWN not yet followed
const PanelKey* g_pressed = nullptr;     // the key under the finger, drawn pressed
bool g_shifted = false;                  // Shift applies to the next key

// The left-pointing arrow of Backspace, and the bent one of Return.
void draw_key_glyph(HDC dc, const PanelKey& key, const RECT& r, COLORREF ink) {
    // Space also comes here, having no label, and matches neither branch, so its face stays blank.
    const int s = screen_scale();
    const int cy = (r.top + r.bottom) / 2, cx = (r.left + r.right) / 2;
    // Half the arrow's length, at most 7 scaled pixels, and less on a narrow key so that it keeps
    // 2 pixels clear at each side.
    const int half = std::min<int>(7 * s, (r.right - r.left) / 2 - 2 * s);
    const RECT head{cx - half, cy - 4 * s, cx - half + 6 * s, cy + 4 * s};
    if (key.kind == KeyKind::Backspace) {
        controls::draw_arrow(dc, head, controls::Arrow::Left, ink);
        fill(dc, RECT{cx - half + 2 * s, cy, cx + half, cy + s}, ink);
    } else if (key.kind == KeyKind::Return) {
        controls::draw_arrow(dc, head, controls::Arrow::Left, ink);
        fill(dc, RECT{cx - half + 2 * s, cy, cx + half, cy + s}, ink);
        // The upright stroke at the shaft's right end is what tells Return from Backspace.
        fill(dc, RECT{cx + half - s, cy - 4 * s, cx + half, cy + s}, ink);
    }
}

// An empty label tells paint_panel to draw a glyph instead. Character labels follow g_shifted, so
// a change of Shift has to repaint the whole panel, not just the Shift key.
std::u16string key_label(const PanelKey& key) {
    if (key.kind == KeyKind::Tab) return u"Tab";
    if (key.kind == KeyKind::Shift) return u"Shift";
    if (key.kind != KeyKind::Char) return u"";
    return std::u16string(1, g_shifted ? key.shifted : key.ch);
}

void paint_panel(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    fill(dc, client, controls::kBarGrey);
    fill(dc, RECT{0, 0, client.right, screen_scale()}, controls::kBarEdge);
    // Characters in the controls' size; the names of Tab and Shift smaller.
    HFONT character_font = controls::tahoma_font(11, false), name_font = controls::tahoma_font(9, false);
    HGDIOBJ old = SelectObject(dc, character_font);
    SetBkMode(dc, TRANSPARENT);
    const int gap = screen_scale();
    for (const KeyPlace& place : lay_out_keys(client)) {
        const PanelKey& key = *place.key;
        // Shift stays drawn as pressed after the finger is lifted, for as long as it is waiting
        // for the next key.
        const bool down = &key == g_pressed || (key.kind == KeyKind::Shift && g_shifted);
        // The top row starts one gap lower than the others, to stay clear of the edge line drawn
        // across the top of the panel.
        RECT face{place.rect.left + gap, place.rect.top + gap + (place.rect.top == 0 ? gap : 0), place.rect.right - gap,
                  place.rect.bottom - gap};
        fill(dc, face, down ? kKeyDown : kKeyFace);
        frame(dc, face, kKeyEdge);
        const COLORREF ink = down ? RGB(255, 255, 255) : RGB(0, 0, 0);
        std::u16string label = key_label(key);
        if (label.empty()) {
            draw_key_glyph(dc, key, face, ink);
            continue;
        }
        SetTextColor(dc, ink);
        SelectObject(dc, key.kind == KeyKind::Char ? character_font : name_font);
        DrawText(dc, label.c_str(), static_cast<int>(label.size()), &face,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The original font goes back into the DC first, because a font must not be deleted while it
    // is selected.
    SelectObject(dc, old);
    DeleteObject(character_font);
    DeleteObject(name_font);
    EndPaint(hwnd, &ps);
}

// Null when the point is on a gap or off the panel. The coordinates are read as signed values,
// since a captured drag can end left of the panel or above it.
const PanelKey* key_at(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    for (const KeyPlace& place : lay_out_keys(client))
        if (controls::contains(place.rect, p)) return place.key;
    return nullptr;
}

// A key typed: its keystroke goes to the focus window as a keyboard's does.
// Shift only changes what the next key types.
void press(HWND hwnd, const PanelKey& key) {
    // A second tap on Shift cancels it.
    if (key.kind == KeyKind::Shift) {
        g_shifted = !g_shifted;
        InvalidateRect(hwnd, nullptr, FALSE);
        return;
    }
    if (key.kind == KeyKind::Char) {
        inject_keystroke(key.vk, g_shifted ? key.shifted : key.ch);
    } else {
        for (const KindKeystroke& k : kKindKeystrokes)
            if (k.kind == key.kind) inject_keystroke(k.vk, k.ch);
    }
    // Any other key uses Shift up, even one such as Backspace that sends the same thing either
    // way. The repaint brings the unshifted labels back.
    if (g_shifted) {
        g_shifted = false;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
}

// Across the screen, its bottom on the top of the menu bar's band.
void lay_out_panel(HWND hwnd) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    const int bottom = h - shell_bar_height();
    // With a screen 320 high, a bar of 26 and a scale of 1, the panel covers 214 to 294.
    MoveWindow(hwnd, 0, bottom - input_panel_height(), w, input_panel_height(), TRUE);
}

// Shows or hides the panel; when that changes anything, the input-panel
// button shows it and every top-level window hears of it.
void set_shown(HWND hwnd, bool shown) {
    // Asking for the state the panel is already in stops here, so repeated requests do not send
    // every window another WM_SETTINGCHANGE.
    if ((IsWindowVisible(hwnd) != FALSE) == shown) return;
    // The position is worked out anew before each showing. SW_SHOWNA then shows the panel without
    // activating it, so the window being typed into keeps the focus.
    if (shown) lay_out_panel(hwnd);
    ShowWindow(hwnd, shown ? SW_SHOWNA : SW_HIDE);
    if (HWND button = FindWindow(u"MS_SIPBUTTON", nullptr)) InvalidateRect(button, nullptr, FALSE);
    Device& dev = Device::get();
    Lock lk(dev.mu);
    broadcast_from_system(dev, WM_SETTINGCHANGE, SPI_SETSIPINFO, 0);
}

LRESULT panel_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case kSetShown:
            set_shown(hwnd, wParam == kTurnOver ? !IsWindowVisible(hwnd) : wParam != 0);
            // The answer must be nonzero: show_input_panel and toggle_input_panel take a zero from
            // SendMessage as failure.
            return TRUE;
        case kFollowWish: {
            // Taking the wish and clearing it is one step. If SIP_UP and then SIP_DOWN are asked
            // before this runs, the first message follows SIP_DOWN and the second finds
            // SIP_UNCHANGED and does nothing.
            const int wish = g_wish.exchange(SIP_UNCHANGED);
            if (wish == SIP_UP || wish == SIP_DOWN) set_shown(hwnd, wish == SIP_UP);
            return 0;
        }
        case WM_LBUTTONDOWN:
            g_pressed = key_at(hwnd, lParam);
            // With the capture held, the release arrives here even when the finger has slid off
            // the panel, so a key cannot stay drawn as pressed.
            SetCapture(hwnd);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP: {
            // A key types when the finger leaves the panel from the key it came down on.
            const PanelKey* pressed = g_pressed;
            g_pressed = nullptr;
            if (GetCapture() == hwnd) ReleaseCapture();
            InvalidateRect(hwnd, nullptr, FALSE);
            if (pressed != nullptr && key_at(hwnd, lParam) == pressed) press(hwnd, *pressed);
            return 0;
        }
        case WM_SETTINGCHANGE:
            if (wParam == SETTINGCHANGE_RESET) lay_out_panel(hwnd);
            return 0;
        case WM_PAINT:
            paint_panel(hwnd);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

void register_panel_class(Device&) {
    // These variables outlive a device within one host process, so each boot clears them, or a new
    // shell would start with an old window handle or a pending Shift.
    g_panel = nullptr;
    g_wish = SIP_UNCHANGED;
    g_pressed = nullptr;
    g_shifted = false;
    WNDCLASS wc;
    wc.lpfnWndProc = panel_proc;
    wc.lpszClassName = kPanelClass;
    RegisterClass(&wc);
}

const bool registered = register_service(Service{"input panel", 40, register_panel_class, nullptr});

// The panel, or null (ERROR_NOT_READY) while the shell has none.
HWND panel_or_error() {
    // The handle is read once, so the window that is checked is the one returned. IsWindow catches
    // a panel that was destroyed after its handle was stored.
    HWND panel = g_panel.load();
    if (panel == nullptr || !IsWindow(panel)) {
        SetLastError(ERROR_NOT_READY);
        return nullptr;
    }
    return panel;
}

}  // namespace

int input_panel_height() { return 80 * screen_scale(); }

void create_input_panel(HINSTANCE instance) {
    // There is no WS_VISIBLE, so the panel starts hidden, and WS_EX_NOACTIVATE keeps taps on it
    // from activating it.
    HWND panel = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kPanelClass, u"", 0, 0, 0, 0, 0, nullptr, nullptr,
                                instance, nullptr);
    if (panel != nullptr) lay_out_panel(panel);
    // Stored only after the layout, so a thread that finds the handle also finds the panel in its
    // place. If creation failed this stores null, which callers see as no panel.
    g_panel = panel;
}

bool show_input_panel(bool shown) {
    HWND panel = panel_or_error();
    return panel != nullptr && SendMessage(panel, kSetShown, shown ? 1 : 0, 0) != 0;
}

bool toggle_input_panel() {
    HWND panel = panel_or_error();
    // The panel's thread reads the current state and reverses it in one message, so two toggles
    // from different threads cannot both act on the same old state.
    return panel != nullptr && SendMessage(panel, kSetShown, kTurnOver, 0) != 0;
}

bool input_panel_shown() {
    HWND panel = g_panel.load();
    return panel != nullptr && IsWindowVisible(panel);
}

bool input_panel_key(const std::string& name, RECT* rect) {
    HWND panel = g_panel.load();
    if (panel == nullptr || !IsWindowVisible(panel)) return false;
    std::optional<KeyKind> kind;
    for (const KindName& k : kKindNames)
        if (name == k.name) kind = k.kind;
    RECT client;
    GetClientRect(panel, &client);
    for (const KeyPlace& place : lay_out_keys(client)) {
        const PanelKey& key = *place.key;
        // A name from kKindNames selects by kind; otherwise it must be one character equal to the
        // unshifted one. So "a" finds a key but "A" and "!" do not, and rect is then left
        // untouched.
        const bool named = kind ? key.kind == *kind
                                : key.kind == KeyKind::Char && name.size() == 1 && key.ch == static_cast<char16_t>(name[0]);
        if (!named) continue;
        POINT origin{0, 0};
        ClientToScreen(panel, &origin);
        *rect = RECT{place.rect.left + origin.x, place.rect.top + origin.y, place.rect.right + origin.x,
                     place.rect.bottom + origin.y};
        return true;
    }
    return false;
}

}  // namespace device

namespace ce {

BOOL SipShowIM(DWORD flags) {
    // Exactly one of the two flags is accepted; a combination with other bits is refused.
    if (flags != SIPF_ON && flags != SIPF_OFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return device::show_input_panel(flags == SIPF_ON) ? TRUE : FALSE;
}

BOOL SipGetInfo(SIPINFO* info) {
    if (info == nullptr || info->cbSize != sizeof(SIPINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    HWND panel = device::panel_or_error();
    if (panel == nullptr) return FALSE;
    RECT sip{}, free{};
    GetWindowRect(panel, &sip);
    SystemParametersInfo(SPI_GETWORKAREA, 0, &free, 0);
    const bool on = IsWindowVisible(panel) != FALSE;
    // Only a visible panel takes space from the work area. If that area runs from 26 to 294 and
    // the panel's top is 214, the bottom becomes 214. The outer max keeps the rectangle from
    // turning upside down.
    if (on) free.bottom = std::max(free.top, std::min(free.bottom, sip.top));
    info->fdwFlags = SIPF_DOCKED | (on ? SIPF_ON : SIPF_OFF);
    info->rcVisibleDesktop = free;
    // Filled in for a hidden panel too: it was placed when created, so this tells where it would
    // appear.
    info->rcSipRect = sip;
    info->dwImDataSize = 0;
    return TRUE;
}

BOOL SHSipPreference(HWND hwnd, SIPSTATE state) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    switch (state) {
        case SIP_UNCHANGED:
            return TRUE;
        case SIP_FORCEDOWN:
            // Forcing down sends and waits, so the panel is hidden when this returns, whereas
            // SIP_UP and SIP_DOWN below only leave a wish.
            return device::show_input_panel(false) ? TRUE : FALSE;
        case SIP_UP:
        case SIP_DOWN: {
            HWND panel = device::panel_or_error();
            if (panel == nullptr) return FALSE;
            // The wish is stored before the message is posted; the other way round, the panel's
            // thread could run first, find SIP_UNCHANGED and drop the request.
            device::g_wish = state;
            return PostMessage(panel, device::kFollowWish, 0, 0);
        }
        case SIP_INPUTDIALOG:
            SetLastError(ERROR_NOT_SUPPORTED);
            return FALSE;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
    }
}

}  // namespace ce
