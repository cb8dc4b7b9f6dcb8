/*
 * Draws the Today screen as four rows and handles the taps on it. Each paint asks today_lines for
 * fresh text from the clock, the registry and the stored tasks, so a change shows once the window
 * is invalidated; activation, resizing, a clock change and the midnight timer do that. Row order
 * ties the parts together: the Row values, the order of today_lines and the bands of row_rect must
 * agree. At start-up a service fills in the owner and the unread count where they are missing,
 * before the shell opens the desktop with today_proc.
 */
#include "device/apps/Today.h"

#include <algorithm>
#include <array>
#include <string>

#include "device/apps/AppIcon.h"
#include "device/apps/TaskList.h"
#include "device/controls/Painting.h"
#include "device/core/Programs.h"
#include "device/core/Services.h"
#include "device/shell/ShellWindows.h"
#include "device/shell/SystemIcons.h"
#include "platform/api/gdi.h"
#include "platform/api/registry.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace device {
namespace {

using namespace ce;
using controls::fill;

// Who owns a freshly set-up device, and its inbox.
constexpr const char16_t* kDefaultOwner = u"Sam Porter";
constexpr DWORD kDefaultUnread = 2;

constexpr UINT_PTR kMidnightTimer = 1;
constexpr const char16_t* kTasksProgram = u"\\Windows\\tasks.exe";

const COLORREF kDateBand = RGB(214, 228, 246);
const COLORREF kRule = RGB(196, 204, 218);

std::u16string number(long long n) {
    const std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// "No unread messages", "1 unread message", "2 unread messages".
std::u16string counted(int n, const std::u16string& what) {
    // Zero takes the plural, as in "No active tasks"; only exactly 1 goes without the "s".
    if (n == 0) return u"No " + what + u"s";
    return number(n) + u" " + what + (n == 1 ? u"" : u"s");
}

std::u16string date_line() {
    static constexpr std::array<const char16_t*, 7> kDays = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                                             u"Thursday", u"Friday", u"Saturday"};
    static constexpr std::array<const char16_t*, 12> kMonths = {
        u"January", u"February", u"March",     u"April",   u"May",      u"June",
        u"July",    u"August",   u"September", u"October", u"November", u"December"};
    SYSTEMTIME now;
    GetLocalTime(&now);
    // wDayOfWeek counts from 0 for Sunday, but wMonth from 1, so adding 11 and taking the
    // remainder maps January to 0 and December to 11. The remainders also keep an odd value from
    // reading past the arrays.
    return std::u16string(kDays[now.wDayOfWeek % 7]) + u", " + kMonths[(now.wMonth + 11) % 12] + u" " +
           number(now.wDay) + u", " + number(now.wYear);
}

std::u16string owner_line() {
    HKEY key = nullptr;
    // Room for the whole record, although only the name is used: a smaller buffer would make the
    // query fail with ERROR_MORE_DATA.
    BYTE data[kOwnerBytes] = {};
    DWORD size = sizeof data, type = 0;
    LONG found = RegOpenKeyEx(HKEY_CURRENT_USER, kOwnerKey, 0, KEY_READ, &key);
    if (found == ERROR_SUCCESS) {
        found = RegQueryValueEx(key, kOwnerValue, nullptr, &type, data, &size);
        RegCloseKey(key);
    }
    std::u16string name;
    if (found == ERROR_SUCCESS && type == REG_BINARY)
        for (DWORD i = 0; i + 1 < size && i / 2 < kOwnerNameChars; i += 2) {
            // Each character is two bytes, low byte first: 0x53 0x00 gives "S". The loop stops at
            // a zero, after 36 characters or at the end of the stored bytes, so a short record or
            // a name that fills its field is read correctly.
            const auto c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
            if (c == 0) break;
            name += c;
        }
    // Also shown when the value is missing, has another type or starts with a zero.
    return name.empty() ? u"Tap here to set owner information" : name;
}

// A missing key, a failed read or a value that is not a REG_DWORD all count as no unread messages.
int unread_messages() {
    HKEY key = nullptr;
    DWORD count = 0, size = sizeof count, type = 0;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kUnreadKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    const LONG read = RegQueryValueEx(key, kUnreadValue, nullptr, &type, reinterpret_cast<BYTE*>(&count), &size);
    RegCloseKey(key);
    return read == ERROR_SUCCESS && type == REG_DWORD ? static_cast<int>(count) : 0;
}

// Used as indices into today_lines, so a new row needs a line at the same place there. kRowCount
// must stay last.
enum Row { kDate, kOwner, kMessages, kTasks, kRowCount };

int row_height() { return 24 * screen_scale(); }

// A row's band of the Today screen, below the task bar.
RECT row_rect(const RECT& client, int row) {
    // At scale 1 the messages' row, number 2, runs from 48 to 72 pixels below the task bar.
    // Painting and hit testing both use this band, so they cannot drift apart.
    const int top = shell_bar_height() + row * row_height();
    return RECT{0, top, client.right, top + row_height()};
}

// The small pictures beside the lines, on AppIcon's grid of 32.
void paint_calendar(AppIcon& icon) {
    icon.rect(4, 6, 28, 29, 0xFFFFFFFF);
    icon.rect(4, 6, 28, 12, 0xFFD03A2A);
    icon.frame(4, 6, 28, 29, 0xFF505a70);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col) icon.rect(7 + col * 5.5, 15 + row * 4.5, 10 + col * 5.5, 17.5 + row * 4.5, 0xFF7088B0);
}

void paint_owner(AppIcon& icon) {
    icon.disc(16, 30, 12, 0xFF3A6EA5);
    icon.disc(16, 11, 7, 0xFFE8B890);
    icon.ring(16, 11, 7, 5.8, 0xFF8A6040);
}

void paint_envelope(AppIcon& icon) {
    icon.rect(3, 8, 29, 25, 0xFFFFF8E0);
    icon.frame(3, 8, 29, 25, 0xFF806020);
    icon.line(4, 9, 16, 18, 1.6, 0xFF806020);
    icon.line(16, 18, 28, 9, 1.6, 0xFF806020);
}

void draw_picture(HDC dc, AppIcon::Painter paint, int x, int y) {
    const int size = 16 * screen_scale();
    AppIcon picture(size, paint);
    // The icon is made anew for each drawing and must be destroyed afterwards, or every paint
    // would leak one.
    if (HICON icon = icon_from_argb(size, size, picture.icon()->argb)) {
        DrawIcon(dc, x, y, icon);
        DestroyIcon(icon);
    }
}

void paint_today(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    // Covers the whole client area, since WM_ERASEBKGND leaves the old pixels in place.
    fill(dc, client, RGB(255, 255, 255));
    fill(dc, row_rect(client, kDate), kDateBand);
    // Fetched once per paint, as it reads the registry several times.
    const std::vector<std::u16string> lines = today_lines();
    const int s = screen_scale(), icon_size = 16 * s;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    for (int row = 0; row < kRowCount; ++row) {
        const RECT r = row_rect(client, row);
        fill(dc, RECT{r.left, r.bottom - s, r.right, r.bottom}, kRule);
        // Centres the icon in the part of the row above its rule. At scale 1 a row from 24 to 48
        // gives (24 + 48 - 1 - 16) / 2 = 27.
        const int icon_y = (r.top + r.bottom - s - icon_size) / 2;
        if (row == kTasks)
            ImageList_Draw(system_image_list(true), system_icon_index(kTasksProgram, 0), dc, 4 * s, icon_y, ILD_TRANSPARENT);
        else
            draw_picture(dc, row == kDate ? paint_calendar : row == kOwner ? paint_owner : paint_envelope, 4 * s, icon_y);
        HFONT font = controls::tahoma_font(12, row == kDate || row == kOwner);
        HGDIOBJ old = SelectObject(dc, font);
        // The text starts 26 units from the left: a margin of 4, the icon's 16 and a gap of 6.
        RECT text{icon_size + 10 * s, r.top, r.right - 4 * s, r.bottom - s};
        const std::u16string& line = lines[static_cast<std::size_t>(row)];
        DrawText(dc, line.c_str(), static_cast<int>(line.size()), &text,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        // The old font goes back first, because a font must not be deleted while it is selected
        // into a device context.
        SelectObject(dc, old);
        DeleteObject(font);
    }
    EndPaint(hwnd, &ps);
}

// The date changes at midnight of the device's clock.
void wait_for_midnight(HWND hwnd) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Milliseconds since midnight, at most 86,399,999, so the delay below is never 0. At
    // 23:59:30.250 this is 86,370,250, which leaves 29,750 ms; at midnight exactly it is 0 and the
    // wait is a full day.
    const UINT into_day_ms = ((now.wHour * 60u + now.wMinute) * 60u + now.wSecond) * 1000u + now.wMilliseconds;
    // Setting a timer with the same window and id replaces the earlier one, so repeated calls
    // leave a single timer.
    SetTimer(hwnd, kMidnightTimer, 24u * 60 * 60 * 1000 - into_day_ms, nullptr);
}

// Gives -1 for a point on no row, such as one below the last. That is also the idle value of
// g_pressed_row.
int row_at(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    for (int row = 0; row < kRowCount; ++row)
        if (controls::contains(row_rect(client, row), p)) return row;
    return -1;
}

int g_pressed_row = -1;  // the row a touch came down on; the shell's thread only

LRESULT today_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CREATE:
        case WM_TIMER:
        case WM_TIMECHANGE:
            // The timer would repeat with its old delay, which was only right for the moment it
            // was set, so each tick sets it again. A changed clock makes the delay wrong in the
            // same way. A tick that comes slightly early merely leads to another short wait.
            wait_for_midnight(hwnd);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_ACTIVATE:
            // What the lines say may have changed while a program was in front.
            if (LOWORD(wParam) != WA_INACTIVE) InvalidateRect(hwnd, nullptr, FALSE);
            return DefWindowProc(hwnd, msg, wParam, lParam);
        case WM_SIZE:
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONDOWN:
            g_pressed_row = row_at(hwnd, lParam);
            return 0;
        case WM_LBUTTONUP: {
            const int pressed = g_pressed_row;
            // Cleared on every release, so that a later release without its own press cannot start
            // anything.
            g_pressed_row = -1;
            // A tap counts only if it goes down and comes up on the tasks' row; sliding onto it or
            // off it does nothing.
            if (pressed == kTasks && row_at(hwnd, lParam) == kTasks) {
                SHELLEXECUTEINFO info;
                // A failed start shows no error box.
                info.fMask = SEE_MASK_FLAG_NO_UI;
                info.lpFile = kTasksProgram;
                ShellExecuteEx(&info);
            }
            return 0;
        }
        case WM_ERASEBKGND:
            // Claims the background as erased. paint_today fills it anyway, and erasing first
            // would flicker.
            return 1;
        case WM_PAINT:
            paint_today(hwnd);
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// A device set up afresh knows its owner and has its inbox; a device that
// keeps its registry keeps what it has.
void set_up_owner_and_inbox(Device&) {
    // A global outlives a restart of the device within the same process, so a press left from
    // before is dropped here.
    g_pressed_row = -1;
    HKEY key = nullptr;
    DWORD size = 0;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kOwnerKey, 0, nullptr, 0, 0, nullptr, &key, nullptr) == ERROR_SUCCESS) {
        // Only a value that does not exist is written. Any other result, success included, leaves
        // the stored owner alone.
        if (RegQueryValueEx(key, kOwnerValue, nullptr, nullptr, nullptr, &size) == ERROR_FILE_NOT_FOUND) {
            BYTE owner[kOwnerBytes] = {};
            const std::u16string name = kDefaultOwner;
            for (std::size_t i = 0; i < name.size(); ++i) {
                // Split low byte first, the order owner_line joins them in. The ten characters of
                // the default name take 20 bytes; the rest of the record stays zero, which ends
                // the name and leaves the other fields empty.
                owner[2 * i] = static_cast<BYTE>(name[i] & 0xFF);
                owner[2 * i + 1] = static_cast<BYTE>(name[i] >> 8);
            }
            RegSetValueEx(key, kOwnerValue, 0, REG_BINARY, owner, sizeof owner);
        }
        RegCloseKey(key);
    }
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kUnreadKey, 0, nullptr, 0, 0, nullptr, &key, nullptr) == ERROR_SUCCESS) {
        // The same rule as for the owner: a stored count is kept, even if it is 0.
        if (RegQueryValueEx(key, kUnreadValue, nullptr, nullptr, nullptr, &size) == ERROR_FILE_NOT_FOUND)
            RegSetValueEx(key, kUnreadValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&kDefaultUnread), sizeof kDefaultUnread);
        RegCloseKey(key);
    }
}

// After the storage (which loads the registry), before the shell starts.
const bool registered = register_service(Service{"today", 45, set_up_owner_and_inbox, nullptr}) &&
                        set_today_screen(today_proc);

}  // namespace

// Touches no window and keeps nothing between calls. The order of the four entries must be that of
// Row, as paint_today picks each line by its row number.
std::vector<std::u16string> today_lines() {
    return {date_line(), owner_line(), counted(unread_messages(), u"unread message"),
            counted(active_task_count(), u"active task")};
}

}  // namespace device
