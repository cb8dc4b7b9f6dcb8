// Full-screen dialogs: SHInitDialog sizes a dialog to the screen and
// SHHandleWMSettingChange fits it again after a rotation, and fits any
// window above the input panel when the panel comes or goes.
#include "device/shell/ShellDialogs.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "device/core/Programs.h"
#include "device/core/Services.h"
#include "platform/api/dialogs.h"
#include "platform/api/shell.h"
#include "platform/api/sip.h"
#include "platform/api/window.h"

namespace device {
namespace {

using namespace ce;

// The dialogs SHInitDialog made full-screen, with their flags. Handles are
// never reused within a run, so the entry of a dialog that went is never
// found again; the map is emptied at each boot.
std::mutex g_mu;
std::map<HWND, DWORD> g_full_screen;

bool full_screen_flags(HWND hwnd, DWORD* flags) {
    std::lock_guard<std::mutex> g(g_mu);
    auto it = g_full_screen.find(hwnd);
    if (it == g_full_screen.end()) return false;
    *flags = it->second;
    return true;
}

bool is_top_level_dialog(HWND hwnd) {
    char16_t name[16];
    int n = GetClassName(hwnd, name, 16);
    return n > 0 && equal_ignore_case(std::u16string(name, static_cast<std::size_t>(n)), u"Dialog") &&
           !(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD);
}

void forget(Device&) {
    std::lock_guard<std::mutex> g(g_mu);
    g_full_screen.clear();
}

const bool registered = register_service(Service{"full-screen dialogs", 41, forget, forget});

}  // namespace

void fit_to_screen(HWND hwnd, bool above_menu_bar) {
    RECT area;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    int bottom = area.bottom;
    if (above_menu_bar) {
        if (HWND bar = SHFindMenuBar(hwnd)) {
            RECT r;
            GetWindowRect(bar, &r);
            bottom -= r.bottom - r.top;
        }
    }
    SIPINFO sip;
    if (SipGetInfo(&sip) && (sip.fdwFlags & SIPF_ON)) bottom = std::min<int>(bottom, sip.rcVisibleDesktop.bottom);
    MoveWindow(hwnd, area.left, area.top, area.right - area.left, std::max<LONG>(0, bottom - area.top), TRUE);
}

}  // namespace device

namespace ce {

BOOL SHInitDialog(SHINITDLGINFO* info) {
    if (info == nullptr || !(info->dwMask & SHIDIM_FLAGS) || !IsWindow(info->hDlg) ||
        !device::is_top_level_dialog(info->hDlg)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (info->dwFlags & SHIDIF_DONEBUTTON) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (info->dwFlags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN)) {
        {
            std::lock_guard<std::mutex> g(device::g_mu);
            device::g_full_screen[info->hDlg] = info->dwFlags;
        }
        device::fit_to_screen(info->hDlg, !(info->dwFlags & SHIDIF_FULLSCREENNOMENUBAR));
    }
    return TRUE;
}

BOOL SHHandleWMSettingChange(HWND hwnd, WPARAM wParam, LPARAM, SHACTIVATEINFO*) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    DWORD flags = 0;
    const bool full_screen = device::full_screen_flags(hwnd, &flags);
    // The panel came or went: any window handed in makes room for it (or
    // takes the room back); a turn refits only the full-screen dialogs.
    if (wParam == SPI_SETSIPINFO || (wParam == SETTINGCHANGE_RESET && full_screen))
        device::fit_to_screen(hwnd, !(flags & SHIDIF_FULLSCREENNOMENUBAR));
    return TRUE;
}

}  // namespace ce
