#include "device/controls/Painting.h"
#include "device/shell/ShellWindows.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "device/core/Programs.h"
#include "device/core/Services.h"
#include "device/core/WindowManager.h"
#include "device/shell/InputPanel.h"
#include "device/shell/PopupMenu.h"
#include "device/shell/SystemIcons.h"
#include "device/storage/Shortcut.h"
#include "device/shell/StartUp.h"
#include "platform/api/files.h"
#include "platform/api/gdi.h"
#include "platform/api/menus.h"
#include "platform/api/resources.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/views.h"
#include "platform/api/window.h"

namespace device {
namespace {

using namespace ce;

constexpr UINT kForegroundChanged = WM_APP + 0x100;  // wParam: the new foreground window
constexpr UINT kApplyFullScreen = WM_APP + 0x101;
constexpr UINT_PTR kClockTimer = 1;

const COLORREF kBarBlue = RGB(0, 60, 140);

HWND g_taskbar = nullptr;
HWND g_sip = nullptr;

// SHFullScreen's wishes, per window; they apply while that window is in front.
std::mutex g_full_screen_mu;
std::map<HWND, DWORD> g_full_screen;

HFONT bar_font(bool bold) {
    LOGFONT lf{};
    lf.lfHeight = -12 * screen_scale();
    lf.lfWeight = bold ? 700 : 400;
    std::u16string face = u"Tahoma";
    face.copy(lf.lfFaceName, face.size());
    return CreateFontIndirect(&lf);
}

using controls::fill;

void draw_text(HDC dc, const std::u16string& text, RECT r, UINT format, COLORREF color, bool bold) {
    HFONT font = bar_font(bold);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
}

// The start icon: a four-coloured flag on the bar's left end.
void draw_start_icon(HDC dc, int size) {
    int s = screen_scale();
    int x = (size - 16 * s) / 2, y = (size - 16 * s) / 2;
    fill(dc, RECT{x, y, x + 7 * s, y + 7 * s}, RGB(230, 60, 30));
    fill(dc, RECT{x + 9 * s, y, x + 16 * s, y + 7 * s}, RGB(90, 190, 40));
    fill(dc, RECT{x, y + 9 * s, x + 7 * s, y + 16 * s}, RGB(40, 120, 230));
    fill(dc, RECT{x + 9 * s, y + 9 * s, x + 16 * s, y + 16 * s}, RGB(250, 200, 20));
}

UINT ms_to_next_minute() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    return 60 * 1000 - (now.wSecond * 1000u + now.wMilliseconds);
}

DWORD full_screen_of(HWND hwnd) {
    std::lock_guard<std::mutex> g(g_full_screen_mu);
    auto it = g_full_screen.find(hwnd);
    return it == g_full_screen.end() ? 0 : it->second;
}

void apply_full_screen(HWND foreground) {
    DWORD state = full_screen_of(foreground);
    if (state & SHFS_HIDETASKBAR) ShowWindow(g_taskbar, SW_HIDE);
    else ShowWindow(g_taskbar, SW_SHOWNA);
    if (state & SHFS_HIDESIPBUTTON) ShowWindow(g_sip, SW_HIDE);
    else ShowWindow(g_sip, SW_SHOWNA);
    InvalidateRect(g_taskbar, nullptr, FALSE);
}

HWND g_desktop = nullptr;

// Puts the bars and the desktop where the screen's size wants them. The
// desktop lies under the whole screen, the task bar's band included, so
// that where a program hides the bar the desktop shows and takes the taps;
// the work area starts below the bar.
void lay_out_shell() {
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN), bar = shell_bar_height();
    int sip_w = 26 * screen_scale();
    MoveWindow(g_taskbar, 0, 0, w, bar, TRUE);
    MoveWindow(g_sip, (w - sip_w) / 2, h - bar, sip_w, bar, TRUE);
    MoveWindow(g_desktop, 0, 0, w, h, TRUE);
    Device& dev = Device::get();
    Lock lk(dev.mu);
    dev.work_area = RECT{0, bar, w, h};
}

// Programs the Start menu leaves out although a shortcut names them: the
// test window program is the device's fixture for tests, which start it by
// its path.
constexpr const char16_t* kLeftOutOfStartMenu[] = {u"\\Windows\\testwin.exe"};

bool left_out_of_start_menu(const std::u16string& shortcut) {
    char16_t command[MAX_PATH];
    if (!SHGetShortcutTarget(shortcut.c_str(), command, MAX_PATH)) return false;
    const std::u16string target = SplitCommandLine(command).target;
    for (const char16_t* program : kLeftOutOfStartMenu)
        if (equal_ignore_case(target, program)) return true;
    return false;
}

// The Start menu: the shortcuts of the Start Menu's programs folder, by name,
// each with its program's small icon; choosing one starts it.
void open_start_menu(HWND taskbar) {
    const std::u16string folder = u"\\Windows\\Start Menu\\Programs\\";
    std::vector<std::u16string> names;
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile((folder + u"*.lnk").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
            std::u16string name = found.cFileName;
            if (left_out_of_start_menu(folder + name)) continue;
            names.push_back(name.substr(0, name.size() - 4));
        } while (FindNextFile(find, &found));
        FindClose(find);
    }
    HMENU menu = CreatePopupMenu();
    HIMAGELIST icons = system_image_list(true);
    for (std::size_t i = 0; i < names.size(); ++i) {
        AppendMenu(menu, MF_STRING, i + 1, names[i].c_str());
        set_menu_item_icon(menu, i + 1, icons, system_icon_index(folder + names[i] + u".lnk", 0));
    }
    if (names.empty()) AppendMenu(menu, MF_GRAYED, 0, u"(no programs)");
    UINT_PTR chosen = static_cast<UINT_PTR>(
        TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, 0, shell_bar_height(), 0, taskbar, nullptr));
    DestroyMenu(menu);
    if (chosen == 0) return;
    std::u16string path = folder + names[chosen - 1] + u".lnk";
    SHELLEXECUTEINFO info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpFile = path.c_str();
    ShellExecuteEx(&info);
}

// On the Today screen the task bar says "Start" beside the flag; in front of
// a program, the program's title.
bool today_in_front() {
    HWND fg = GetForegroundWindow();
    return fg == nullptr || fg == GetDesktopWindow();
}

std::u16string bar_title() {
    if (today_in_front()) return u"Start";
    char16_t title[128] = u"";
    GetWindowText(GetForegroundWindow(), title, 128);
    return title;
}

// Where a tap opens the Start menu: the flag, and the word "Start" beside it
// when the bar shows it.
int start_reach_px(HWND taskbar) {
    const int flag = shell_bar_height();
    if (!today_in_front()) return flag;
    HDC dc = GetDC(taskbar);
    HFONT font = bar_font(true);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE word{0, 0};
    GetTextExtentPoint32(dc, u"Start", 5, &word);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(taskbar, dc);
    return flag + 2 * screen_scale() + word.cx;
}

LRESULT taskbar_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_LBUTTONUP:
            if (GET_X_LPARAM(lParam) < start_reach_px(hwnd) && GET_Y_LPARAM(lParam) >= 0 &&
                !(full_screen_of(GetForegroundWindow()) & SHFS_HIDESTARTICON))
                open_start_menu(hwnd);
            return 0;
        case WM_SETTINGCHANGE:
            if (wParam == SETTINGCHANGE_RESET) lay_out_shell();
            return 0;
        case WM_CREATE:
        case WM_TIMER:
        case WM_TIMECHANGE:
            // The clock changes at the turn of each minute of the device's time.
            SetTimer(hwnd, kClockTimer, ms_to_next_minute(), nullptr);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case kForegroundChanged:
            apply_full_screen(reinterpret_cast<HWND>(wParam));
            return 0;
        case kApplyFullScreen:
            apply_full_screen(GetForegroundWindow());
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT r;
            GetClientRect(hwnd, &r);
            fill(dc, r, kBarBlue);
            int h = r.bottom;
            bool hide_start = (full_screen_of(GetForegroundWindow()) & SHFS_HIDESTARTICON) != 0;
            if (!hide_start) draw_start_icon(dc, h);
            draw_text(dc, bar_title(), RECT{h + 2 * screen_scale(), 0, r.right - 50 * screen_scale(), h}, DT_LEFT,
                      RGB(255, 255, 255), true);
            SYSTEMTIME now;
            GetLocalTime(&now);
            char clock[16];
            std::snprintf(clock, sizeof clock, "%u:%02u", static_cast<unsigned>(now.wHour), static_cast<unsigned>(now.wMinute));
            draw_text(dc, std::u16string(clock, clock + std::char_traits<char>::length(clock)),
                      RECT{r.right - 48 * screen_scale(), 0, r.right - 4 * screen_scale(), h}, DT_RIGHT, RGB(255, 255, 255), false);
            EndPaint(hwnd, &ps);
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// The input-panel button: a tap shows the panel, or hides it. While the
// panel is up the button looks pressed.
LRESULT sip_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONUP) {
        RECT r;
        GetClientRect(hwnd, &r);
        if (controls::contains(r, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}))
            toggle_input_panel();
        return 0;
    }
    if (msg != WM_PAINT) return DefWindowProc(hwnd, msg, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT r;
    GetClientRect(hwnd, &r);
    fill(dc, r, input_panel_shown() ? RGB(150, 160, 182) : controls::kBarGrey);
    // A small keyboard: a dark outline with a row of keys.
    int s = screen_scale();
    RECT kb{r.right / 2 - 8 * s, r.bottom / 2 - 5 * s, r.right / 2 + 8 * s, r.bottom / 2 + 5 * s};
    fill(dc, kb, RGB(60, 60, 60));
    for (int k = 0; k < 4; ++k)
        fill(dc, RECT{kb.left + (1 + 4 * k) * s, kb.top + 2 * s, kb.left + (3 + 4 * k) * s, kb.top + 4 * s}, RGB(255, 255, 255));
    fill(dc, RECT{kb.left + 3 * s, kb.top + 6 * s, kb.right - 3 * s, kb.top + 8 * s}, RGB(255, 255, 255));
    EndPaint(hwnd, &ps);
    return 0;
}

struct MenuItem {
    UINT flags = 0;
    UINT command = 0;
    std::u16string text;
};

// One soft key of a menu bar: its text, its command and its tool-bar state
// bits, which programs change with TB_SETBUTTONINFO as on the platform, where
// the menu bar is a tool bar. A key without a command whose items are set
// opens them as a menu.
struct SoftKey {
    std::u16string text;
    UINT command = 0;
    BYTE state = TBSTATE_ENABLED;
    std::vector<MenuItem> items;
};

struct MenuBarKeys {
    SoftKey key[2];  // left, right
};

// A text of a menu bar resource: its own, or a string resource of the module.
std::u16string resource_text(HINSTANCE module, LPCWSTR text, UINT text_id) {
    if (text != nullptr) return text;
    if (text_id == 0) return u"";
    char16_t buffer[256];
    int n = LoadString(module, text_id, buffer, 256);
    return std::u16string(buffer, static_cast<std::size_t>(std::max(n, 0)));
}

SoftKey soft_key_of(HINSTANCE module, const SOFTKEY_TEMPLATE& t) {
    SoftKey key{resource_text(module, t.text, t.textId), t.command, TBSTATE_ENABLED, {}};
    for (UINT i = 0; t.items != nullptr && i < t.itemCount; ++i)
        key.items.push_back(MenuItem{t.items[i].flags, t.items[i].command,
                                     resource_text(module, t.items[i].text, t.items[i].textId)});
    return key;
}

// A key's menu opens upwards from the bar, at the key's outer edge; the
// chosen item's command goes to the bar's owner like a key's own command.
void open_key_menu(HWND bar, const SoftKey& key, bool left) {
    HMENU menu = CreatePopupMenu();
    for (const MenuItem& item : key.items)
        AppendMenu(menu, item.flags, item.command, (item.flags & MF_SEPARATOR) ? nullptr : item.text.c_str());
    RECT r;
    GetWindowRect(bar, &r);
    UINT flags = TPM_BOTTOMALIGN | TPM_RETURNCMD | (left ? TPM_LEFTALIGN : TPM_RIGHTALIGN);
    auto chosen = static_cast<UINT>(TrackPopupMenu(menu, flags, left ? r.left : r.right, r.top, 0, bar, nullptr));
    DestroyMenu(menu);
    if (chosen != 0 && IsWindow(bar))
        PostMessage(GetWindow(bar, GW_OWNER), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
}

// The soft keys of every menu bar. A bar whose program ended without
// destroying it leaves its entry behind until the next boot; handles are
// never reused within a run, so a stale entry is never found again.
std::mutex g_keys_mu;
std::map<HWND, MenuBarKeys> g_keys;

bool keys_of(HWND hwnd, MenuBarKeys* out) {
    std::lock_guard<std::mutex> g(g_keys_mu);
    auto it = g_keys.find(hwnd);
    if (it == g_keys.end()) return false;
    *out = it->second;
    return true;
}

// TB_GETBUTTONINFO and TB_SETBUTTONINFO on the soft key with the command in
// wParam: state, text and command; the key has no image, style or size.
LRESULT soft_key_info(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* info = reinterpret_cast<TBBUTTONINFO*>(lParam);
    const bool get = msg == TB_GETBUTTONINFO;
    const LRESULT failed = get ? -1 : FALSE;
    constexpr DWORD kKeyFields = TBIF_STATE | TBIF_TEXT | TBIF_COMMAND;
    if (info == nullptr || info->cbSize != sizeof(TBBUTTONINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return failed;
    }
    if (info->dwMask & ~kKeyFields) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return failed;
    }
    std::lock_guard<std::mutex> g(g_keys_mu);
    auto it = g_keys.find(hwnd);
    int index = -1;
    for (int i = 0; it != g_keys.end() && i < 2 && index < 0; ++i)
        if (it->second.key[i].command != 0 && it->second.key[i].command == static_cast<UINT>(wParam)) index = i;
    if (index < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return failed;
    }
    SoftKey& key = it->second.key[index];
    if (get) {
        if (info->dwMask & TBIF_STATE) info->fsState = key.state;
        if (info->dwMask & TBIF_COMMAND) info->idCommand = static_cast<int>(key.command);
        if ((info->dwMask & TBIF_TEXT) && info->pszText != nullptr && info->cchText > 0) {
            std::size_t n = std::min(key.text.size(), static_cast<std::size_t>(info->cchText) - 1);
            std::copy_n(key.text.data(), n, info->pszText);
            info->pszText[n] = 0;
        }
        return index;
    }
    if (info->dwMask & TBIF_STATE) key.state = info->fsState;
    if (info->dwMask & TBIF_COMMAND) key.command = static_cast<UINT>(info->idCommand);
    if (info->dwMask & TBIF_TEXT) key.text = info->pszText != nullptr ? info->pszText : u"";
    InvalidateRect(hwnd, nullptr, FALSE);
    return TRUE;
}

// The key under a client x, or -1 on the input-panel button between them.
int soft_key_at(int x, const RECT& r) {
    int sip = 13 * screen_scale();
    if (x < r.right / 2 - sip) return 0;
    if (x >= r.right / 2 + sip) return 1;
    return -1;
}

LRESULT menubar_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE: {
            auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
            std::lock_guard<std::mutex> g(g_keys_mu);
            g_keys[hwnd] = *static_cast<const MenuBarKeys*>(cs->lpCreateParams);
            return 0;
        }
        case WM_DESTROY: {
            std::lock_guard<std::mutex> g(g_keys_mu);
            g_keys.erase(hwnd);
            return 0;
        }
        case TB_GETBUTTONINFO:
        case TB_SETBUTTONINFO:
            return soft_key_info(hwnd, msg, wParam, lParam);
        case WM_LBUTTONUP: {
            MenuBarKeys keys;
            RECT r;
            GetClientRect(hwnd, &r);
            int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            if (!keys_of(hwnd, &keys) || y < 0 || y >= r.bottom || x < 0 || x >= r.right) return 0;
            int which = soft_key_at(x, r);
            if (which < 0) return 0;
            const SoftKey& key = keys.key[which];
            // A greyed (indeterminate or disabled), hidden or blank key sends nothing.
            if (!(key.state & TBSTATE_ENABLED) || (key.state & TBSTATE_HIDDEN) || key.text.empty()) return 0;
            if (key.command == 0 && !key.items.empty()) open_key_menu(hwnd, key, which == 0);
            else if (key.command != 0)
                PostMessage(GetWindow(hwnd, GW_OWNER), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(key.command), 0), 0);
            return 0;
        }
        case WM_SETTINGCHANGE:
            // The bar keeps to the bottom of the turned screen.
            if (wParam == SETTINGCHANGE_RESET) {
                int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN), bar = shell_bar_height();
                MoveWindow(hwnd, 0, h - bar, w, bar, TRUE);
            }
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT r;
            GetClientRect(hwnd, &r);
            fill(dc, r, controls::kBarGrey);
            fill(dc, RECT{0, 0, r.right, screen_scale()}, controls::kBarEdge);
            MenuBarKeys keys;
            if (keys_of(hwnd, &keys)) {
                int sip = 13 * screen_scale();
                const RECT places[2] = {RECT{0, 0, r.right / 2 - sip, r.bottom}, RECT{r.right / 2 + sip, 0, r.right, r.bottom}};
                for (int i = 0; i < 2; ++i) {
                    const SoftKey& key = keys.key[i];
                    if (key.state & TBSTATE_HIDDEN) continue;
                    COLORREF ink = (key.state & TBSTATE_ENABLED) ? RGB(0, 0, 0) : RGB(140, 144, 152);
                    draw_text(dc, key.text, places[i], DT_CENTER, ink, true);
                }
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

int shell_bar_height() { return 26 * screen_scale(); }

void register_shell_classes(Device&) {
    struct ClassInfo {
        const char16_t* name;
        WNDPROC proc;
        int extra;
    };
    const ClassInfo classes[] = {
        {u"HHTaskBar", taskbar_proc, 0},
        {u"MS_SIPBUTTON", sip_proc, 0},
        {u"menu_worker", menubar_proc, 0},
    };
    for (const ClassInfo& c : classes) {
        WNDCLASS wc;
        wc.lpfnWndProc = c.proc;
        wc.cbWndExtra = c.extra;
        wc.lpszClassName = c.name;
        RegisterClass(&wc);
    }
}

void create_shell_bars(HINSTANCE instance, HWND desktop) {
    {
        std::lock_guard<std::mutex> g(g_full_screen_mu);
        g_full_screen.clear();
    }
    {
        std::lock_guard<std::mutex> g(g_keys_mu);
        g_keys.clear();
    }
    g_desktop = desktop;
    g_taskbar = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"HHTaskBar", u"", WS_VISIBLE, 0, 0, 0, 0,
                               nullptr, nullptr, instance, nullptr);
    g_sip = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"MS_SIPBUTTON", u"", WS_VISIBLE, 0, 0, 0, 0, nullptr,
                           nullptr, instance, nullptr);
    lay_out_shell();
    create_input_panel(instance);
    Device& dev = Device::get();
    Lock lk(dev.mu);
    dev.foreground_watcher = g_taskbar;
    dev.foreground_message = kForegroundChanged;
}

namespace {
// The classes are the device's own, registered from the driver before the
// shell process starts.
// Once its bars stand, the shell starts what the start-up folder holds.
void extend_shell(HINSTANCE instance, HWND desktop) {
    create_shell_bars(instance, desktop);
    start_startup_programs();
}

const bool registered = register_service(Service{"shell windows", 40, register_shell_classes, nullptr}) &&
                        set_shell_extension(extend_shell);
}  // namespace

}  // namespace device

namespace ce {

BOOL SHCreateMenuBar(SHMENUBARINFO* info) {
    using namespace device;
    if (info == nullptr || info->cbSize < sizeof(SHMENUBARINFO) || !IsWindow(info->hwndParent)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MenuBarKeys keys;
    if (!(info->dwFlags & SHCMBF_EMPTYBAR)) {
        auto* tmpl = static_cast<const MENUBAR_TEMPLATE*>(
            LoadResourceData(info->hInstRes, RT_MENUBAR, info->nToolBarId, nullptr));
        if (tmpl == nullptr) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return FALSE;
        }
        keys.key[0] = soft_key_of(info->hInstRes, tmpl->left);
        keys.key[1] = soft_key_of(info->hInstRes, tmpl->right);
    }
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN), bar = shell_bar_height();
    DWORD style = (info->dwFlags & SHCMBF_HIDDEN) ? 0 : WS_VISIBLE;
    HWND mb = CreateWindowEx(WS_EX_NOACTIVATE, u"menu_worker", u"", style, 0, h - bar, w, bar, info->hwndParent,
                             nullptr, info->hInstRes, &keys);
    if (mb == nullptr) return FALSE;
    RECT parent;
    GetWindowRect(info->hwndParent, &parent);
    if (parent.bottom > h - bar)
        MoveWindow(info->hwndParent, parent.left, parent.top, parent.right - parent.left,
                   std::max<LONG>(0, h - bar - parent.top), TRUE);
    info->hwndMB = mb;
    return TRUE;
}

HWND SHFindMenuBar(HWND hwnd) {
    for (HWND w = GetWindow(GetDesktopWindow(), GW_HWNDFIRST); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
        char16_t name[16];
        if (GetWindow(w, GW_OWNER) == hwnd && GetClassName(w, name, 16) > 0 && std::u16string(name) == u"menu_worker")
            return w;
    }
    return nullptr;
}

BOOL SHFullScreen(HWND hwnd, DWORD state) {
    using namespace device;
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> g(g_full_screen_mu);
        DWORD& s = g_full_screen[hwnd];
        auto flip = [&](DWORD show, DWORD hide) {
            if (state & show) s &= ~hide;
            if (state & hide) s |= hide;
        };
        flip(SHFS_SHOWTASKBAR, SHFS_HIDETASKBAR);
        flip(SHFS_SHOWSIPBUTTON, SHFS_HIDESIPBUTTON);
        flip(SHFS_SHOWSTARTICON, SHFS_HIDESTARTICON);
    }
    if (g_taskbar != nullptr) PostMessage(g_taskbar, kApplyFullScreen, 0, 0);
    return TRUE;
}

}  // namespace ce
