// Popup menus: menu handles with their items, and the modal menu window.
#include "device/shell/PopupMenu.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "device/core/Programs.h"
#include "device/core/Services.h"
#include "device/core/WindowManager.h"
#include "platform/api/gdi.h"
#include "platform/api/menus.h"
#include "platform/api/window.h"

namespace device {
namespace {

using namespace ce;

// The flags are the MF_ bits as AppendMenu got them. Every question about an item, such as whether
// it is a separator or greyed, is answered from them. A separator has an empty text.
struct MenuItem {
    UINT flags;
    UINT_PTR id;
    std::u16string text;
};

// Guards g_menus and g_next_menu. It is never held together with g_open_mu, so the two have no
// order to keep.
std::mutex g_menus_mu;
std::map<std::uintptr_t, std::vector<MenuItem>> g_menus;
// Boot empties g_menus but leaves this counter alone, so numbering carries on from the last run.
std::uintptr_t g_next_menu = kMenuHandles.begin;

const char16_t kMenuClass[] = u"menu";

// Heights are in screen pixels: at scale 2 an item takes 44 and a separator 14.
int item_height() { return 22 * screen_scale(); }
int separator_height() { return 7 * screen_scale(); }

// One open menu: its items and where each lies in the menu window.
struct Tracking {
    // A copy of the menu's items, so AppendMenu or DestroyMenu on the handle can't change a menu
    // that is open. rects runs parallel to it: the same index means the same item.
    std::vector<MenuItem> items;
    std::vector<RECT> rects;  // client coordinates
    // An index into items, not a command id. -1 at the end of the loop means the menu closed
    // without a choice.
    int chosen = -1;
    int hot = -1;  // the item the keys highlighted; -1: none yet
    bool done = false;
    bool closing = false;  // the stylus went down outside: the release closes the menu
};

// Guards g_open. The Tracking pointers lead into the stack frames of running TrackPopupMenu calls,
// so an entry must leave the list before its frame ends.
std::mutex g_open_mu;
std::vector<std::pair<HWND, Tracking*>> g_open;  // innermost last

// Null for a window that has no entry, as while CreateWindowEx is still sending its first
// messages, so menu_proc has to test the result.
Tracking* tracking_of(HWND hwnd) {
    std::lock_guard<std::mutex> g(g_open_mu);
    for (auto& [w, t] : g_open)
        if (w == hwnd) return t;
    return nullptr;
}

// The caller deletes the font. A negative height asks for the height of the characters without the
// internal leading, and the zeroed LOGFONT supplies the end of the face name.
HFONT menu_font() {
    LOGFONT lf{};
    lf.lfHeight = -12 * screen_scale();
    lf.lfWeight = 400;
    std::u16string(u"Tahoma").copy(lf.lfFaceName, 6);
    return CreateFontIndirect(&lf);
}

bool selectable(const MenuItem& item) { return !(item.flags & (MF_SEPARATOR | MF_GRAYED)); }

// The next selectable item from `from` in steps of `step` (+1 down, -1 up),
// round the ends as the platform's menus go; from -1 down starts at the top,
// up at the bottom. -1 when no item can be chosen.
int next_selectable(const Tracking& t, int from, int step) {
    const int n = static_cast<int>(t.items.size());
    // Starts one step outside the list, so the first step lands on an end: with 4 items, down goes
    // from -1 to 0 and up from 4 to 3.
    int i = from >= 0 ? from : (step > 0 ? -1 : n);
    // At most n steps, so a menu of greyed items ends with -1 instead of looping. The last step
    // comes back to `from`, which is then the answer if it alone can be chosen.
    for (int tried = 0; tried < n; ++tried) {
        // The remainder of a negative number is negative in C++, hence the second + n: from 0 up
        // among 4 items, -1 % 4 is -1, and (-1 + 4) % 4 gives 3.
        i = ((i + step) % n + n) % n;
        if (selectable(t.items[static_cast<std::size_t>(i)])) return i;
    }
    return -1;
}

// The menu loop's keys: the arrows move the highlight, Return chooses the
// highlighted item (with none highlighted it closes the menu, as Escape
// does). Every other key is the menu's too: none reaches a window beneath.
void menu_key(HWND hwnd, Tracking& t, WPARAM vk) {
    switch (vk) {
        case VK_UP:
        case VK_DOWN: {
            int hot = next_selectable(t, t.hot, vk == VK_DOWN ? 1 : -1);
            if (hot == t.hot) return;
            t.hot = hot;
            InvalidateRect(hwnd, nullptr, FALSE);
            return;
        }
        case VK_RETURN:
            // hot is -1 or came from next_selectable, so Return can't choose a separator or a
            // greyed item.
            t.chosen = t.hot;
            t.done = true;
            return;
        case VK_ESCAPE:
            t.done = true;
            return;
        default:
            return;
    }
}

// Right and bottom edges are outside, so neighbours never both match: at scale 1, y = 22 belongs
// to the second row. Separators and greyed items are found too; the caller must test selectable.
int item_at(const Tracking& t, int x, int y) {
    for (std::size_t i = 0; i < t.rects.size(); ++i) {
        const RECT& r = t.rects[i];
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<int>(i);
    }
    return -1;
}

LRESULT menu_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Tracking* t = tracking_of(hwnd);
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP: {
            if (t == nullptr) return 0;
            RECT client;
            GetClientRect(hwnd, &client);
            int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            // With the capture set, taps left of or above the window arrive with negative
            // coordinates, so the lower bounds need testing as well.
            bool inside = x >= 0 && y >= 0 && x < client.right && y < client.bottom;
            // A tap outside closes the menu; the menu keeps the stylus until
            // the release, so neither half of that tap reaches another window.
            if (msg == WM_LBUTTONDOWN) {
                t->closing = !inside;
                return 0;
            }
            // Both halves of the tap count: a press outside closes the menu even if released on an
            // item, and a press inside that slides off closes it without a choice.
            if (t->closing || !inside) {
                t->done = true;
                return 0;
            }
            int i = item_at(*t, x, y);
            // A release on a separator or a greyed item does nothing, and the menu stays open.
            if (i >= 0 && selectable(t->items[static_cast<std::size_t>(i)])) {
                t->chosen = i;
                t->done = true;
            }
            return 0;
        }
        case WM_KEYDOWN:
            if (t != nullptr) menu_key(hwnd, *t, wParam);
            return 0;
        case WM_KEYUP:
        case WM_CHAR:
            return 0;
        // Without the capture a tap outside would no longer arrive here, so the menu ends with
        // chosen as it stands.
        case WM_CAPTURECHANGED:
        case WM_CANCELMODE:
            if (t != nullptr) t->done = true;
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT client;
            GetClientRect(hwnd, &client);
            FillRect(dc, &client, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            if (t != nullptr) {
                HFONT font = menu_font();
                HGDIOBJ old = SelectObject(dc, font);
                SetBkMode(dc, TRANSPARENT);
                for (std::size_t i = 0; i < t->items.size(); ++i) {
                    RECT r = t->rects[i];
                    const MenuItem& item = t->items[i];
                    if (item.flags & MF_SEPARATOR) {
                        // At scale 1 a separator from 22 to 29 gets its one-pixel line at 25.
                        int mid = (r.top + r.bottom) / 2;
                        RECT line{r.left + 2 * screen_scale(), mid, r.right - 2 * screen_scale(), mid + 1};
                        FillRect(dc, &line, reinterpret_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
                        continue;
                    }
                    const bool hot = static_cast<int>(i) == t->hot;
                    // A system colour index plus one passes for a brush in FillRect, and there is
                    // nothing to delete.
                    if (hot) FillRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1));
                    SetTextColor(dc, hot                        ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                                     : (item.flags & MF_GRAYED) ? RGB(150, 150, 150)
                                                                : RGB(0, 0, 0));
                    RECT text = r;
                    text.left += 8 * screen_scale();
                    DrawText(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
                             DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
                }
                // The font must be out of the DC before it is deleted.
                SelectObject(dc, old);
                DeleteObject(font);
            }
            EndPaint(hwnd, &ps);
            return 0;
        }
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Runs at boot: menus and open entries of the earlier run go before the class is registered.
void register_menu_class(Device&) {
    {
        std::lock_guard<std::mutex> g(g_menus_mu);
        g_menus.clear();
    }
    {
        std::lock_guard<std::mutex> g(g_open_mu);
        g_open.clear();
    }
    WNDCLASS wc;
    wc.lpfnWndProc = menu_proc;
    wc.lpszClassName = kMenuClass;
    RegisterClass(&wc);
}

const bool registered = register_service(Service{"popup menus", 41, register_menu_class, nullptr});

}  // namespace

bool open_menu_items(std::vector<OpenMenuItem>* items) {
    HWND hwnd = nullptr;
    Tracking* t = nullptr;
    {
        std::lock_guard<std::mutex> g(g_open_mu);
        if (g_open.empty()) return false;
        hwnd = g_open.back().first;
        t = g_open.back().second;
    }
    // The client's corner lies inside the window's border, so this one shift takes each item's
    // rect to the screen.
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    items->clear();
    for (std::size_t i = 0; i < t->items.size(); ++i) {
        RECT r = t->rects[i];
        r.left += origin.x;
        r.right += origin.x;
        r.top += origin.y;
        r.bottom += origin.y;
        items->push_back(OpenMenuItem{(t->items[i].flags & MF_SEPARATOR) ? u"-" : t->items[i].text, r});
    }
    return true;
}

}  // namespace device

namespace ce {

using device::g_menus;
using device::g_menus_mu;

HMENU CreatePopupMenu() {
    std::lock_guard<std::mutex> g(g_menus_mu);
    std::uintptr_t h = device::kMenuHandles.take(device::g_next_menu);
    if (h == 0) return nullptr;
    // The lookup alone creates the empty item list; without it AppendMenu wouldn't know the
    // handle.
    g_menus[h];
    return reinterpret_cast<HMENU>(h);
}

// Only a separator may come without text. Ids aren't compared, so several items may share one.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
    std::lock_guard<std::mutex> g(g_menus_mu);
    auto it = g_menus.find(reinterpret_cast<std::uintptr_t>(menu));
    if (it == g_menus.end() || (!(flags & MF_SEPARATOR) && text == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    it->second.push_back(device::MenuItem{flags, id, (flags & MF_SEPARATOR) ? u"" : text});
    return TRUE;
}

BOOL DestroyMenu(HMENU menu) {
    std::lock_guard<std::mutex> g(g_menus_mu);
    if (g_menus.erase(reinterpret_cast<std::uintptr_t>(menu)) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// -1 marks an unknown handle; a menu without items gives 0.
int GetMenuItemCount(HMENU menu) {
    std::lock_guard<std::mutex> g(g_menus_mu);
    auto it = g_menus.find(reinterpret_cast<std::uintptr_t>(menu));
    return it == g_menus.end() ? -1 : static_cast<int>(it->second.size());
}

// Runs its own message loop and returns once the menu has closed. With TPM_RETURNCMD the result is
// the chosen id, so an item with id 0 can't be told from no choice; otherwise the command is
// posted to the owner.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    using namespace device;
    Tracking t;
    // IsWindow may hand the device to another thread (a poll): not under the lock.
    const bool owner_lives = IsWindow(owner) != FALSE;
    {
        std::lock_guard<std::mutex> g(g_menus_mu);
        auto it = g_menus.find(reinterpret_cast<std::uintptr_t>(menu));
        if (it == g_menus.end() || it->second.empty() || !owner_lives) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        t.items = it->second;
    }
    // Lay the items out and size the window to the widest text.
    HDC screen = GetDC(nullptr);
    // The font must be the one WM_PAINT uses, or the measured widths won't fit the drawn text.
    HFONT font = menu_font();
    HGDIOBJ old = SelectObject(screen, font);
    int width = 60 * screen_scale();
    for (const MenuItem& item : t.items) {
        SIZE extent{0, 0};
        if (!(item.flags & MF_SEPARATOR))
            GetTextExtentPoint32(screen, item.text.c_str(), static_cast<int>(item.text.size()), &extent);
        // The 24 covers the 8 that painting leaves at the left and 16 at the right. At scale 1 a
        // text 50 wide gives 74, while one of 30 stays at the minimum of 60.
        width = std::max<int>(width, extent.cx + 24 * screen_scale());
    }
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    // Rows are stacked without gaps: item, separator, item at scale 1 lie at 0 to 22, 22 to 29 and
    // 29 to 51.
    int top = 0;
    for (const MenuItem& item : t.items) {
        int h = (item.flags & MF_SEPARATOR) ? separator_height() : item_height();
        t.rects.push_back(RECT{0, top, width, top + h});
        top += h;
    }
    int w = width + 2, h = top + 2;  // the border
    // x and y name the point the menu is aligned to: for x = 200 and w = 100, right alignment
    // starts at 100 and centring at 150.
    if (flags & TPM_RIGHTALIGN) x -= w;
    else if (flags & TPM_CENTERALIGN) x -= w / 2;
    if (flags & TPM_BOTTOMALIGN) y -= h;
    else if (flags & TPM_VCENTERALIGN) y -= h / 2;
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // A menu larger than the screen starts at 0. The inner max keeps the upper bound from falling
    // below the lower, which std::clamp doesn't allow.
    x = std::clamp(x, 0, std::max(0, sw - w));
    y = std::clamp(y, 0, std::max(0, sh - h));

    HWND window = CreateWindowEx(WS_EX_TOPMOST | WS_EX_NOACTIVATE, kMenuClass, u"", WS_BORDER, x, y, w, h, owner,
                                 nullptr, nullptr, nullptr);
    if (window == nullptr) return FALSE;
    // The entry goes with this frame, also when the thread is terminated
    // while the menu is open. The innermost open menu takes the keys.
    struct OpenEntry {
        HWND window;
        // The entry is listed before the keys are turned to the window, so the first key already
        // finds its Tracking. g_open_mu is released before dev.mu is taken.
        OpenEntry(HWND w, Tracking* t) : window(w) {
            {
                std::lock_guard<std::mutex> g(g_open_mu);
                g_open.push_back({w, t});
            }
            take_keys(w);
        }
        ~OpenEntry() {
            // Stays null when no other menu is open, which then clears menu_keys.
            HWND inner = nullptr;
            {
                std::lock_guard<std::mutex> g(g_open_mu);
                g_open.erase(std::remove_if(g_open.begin(), g_open.end(), [&](auto& e) { return e.first == window; }),
                             g_open.end());
                if (!g_open.empty()) inner = g_open.back().first;
            }
            take_keys(inner);
        }
        static void take_keys(HWND menu) {
            Device& dev = Device::get();
            Lock lk(dev.mu);
            dev.menu_keys = menu;
        }
    } entry(window, &t);
    ShowWindow(window, SW_SHOWNA);
    // Brings taps outside the window to menu_proc, which closes the menu on them.
    SetCapture(window);
    MSG msg;
    bool quit = false;
    // The window can also go without menu_proc setting done, for instance along with its owner;
    // chosen is then still -1.
    while (!t.done && IsWindow(window)) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            quit = true;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // The menu may have closed because another window took the capture, and that one must keep it.
    if (GetCapture() == window) ReleaseCapture();
    DestroyWindow(window);
    if (quit) PostQuitMessage(static_cast<int>(msg.wParam));  // the quit belongs to the loop outside
    if (t.chosen < 0) return 0;
    UINT_PTR id = t.items[static_cast<std::size_t>(t.chosen)].id;
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(id);
    // WM_COMMAND carries only the low 16 bits of the id: 0x10005 arrives as 5. Being posted, it is
    // handled after this call returns.
    PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    return TRUE;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const void*) {
    return TrackPopupMenu(menu, flags, x, y, 0, owner, nullptr);
}

}  // namespace ce
