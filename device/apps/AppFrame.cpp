/*
 * Gives a device program its main window and the resource table that goes with it. open passes the
 * frame through CreateWindowEx to window_proc, which keeps the pointer in the window's user data
 * and sends later messages to handle. That answers the common ones and leaves content, layout,
 * painting and commands to the hooks create_content, lay_out, paint, on_notify and on_command. The
 * frame must outlive its window, and message_loop runs after open has succeeded.
 */
#include "device/core/Device.h"
#include "device/apps/AppFrame.h"

#include <algorithm>

#include "device/shell/ShellDialogs.h"

namespace device {

using namespace ce;

bool AppFrame::open(HINSTANCE instance, HWND owner, int show) {
    instance_ = instance;
    WNDCLASS wc;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = spec_.class_name;
    // A class that is already registered is no failure, so a second frame of the same class can
    // open.
    if (RegisterClass(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    RECT area;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    // Made without WS_VISIBLE, so that the menu bar and the final size are in place before
    // ShowWindow. WM_CREATE arrives inside this call: create_content runs while there is no menu
    // bar yet.
    HWND made = CreateWindowEx(0, spec_.class_name, spec_.title.c_str(), WS_CLIPCHILDREN, area.left, area.top,
                               area.right - area.left, area.bottom - area.top, owner, nullptr, instance, this);
    if (made == nullptr) return false;
    SHMENUBARINFO bar;
    bar.hwndParent = made;
    bar.nToolBarId = spec_.menu_bar;
    bar.hInstRes = instance;
    if (!SHCreateMenuBar(&bar)) {
        DestroyWindow(made);
        return false;
    }
    device::fit_to_screen(made, true);  // above the input panel when it is up
    ShowWindow(made, show);
    SetForegroundWindow(made);
    return true;
}

// Looks for the class alone, whatever the title. True tells the caller that a window was already
// there.
bool AppFrame::bring_running_to_front(const char16_t* class_name) {
    HWND running = FindWindow(class_name, nullptr);
    if (running == nullptr) return false;
    SetForegroundWindow(running);
    return true;
}

int AppFrame::message_loop() {
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // GetMessage ended on WM_QUIT, whose wParam is the exit code: 0 after the PostQuitMessage in
    // handle.
    return static_cast<int>(msg.wParam);
}

int AppFrame::scale() {
    return screen_scale();
}

HFONT AppFrame::make_font(int height_px, LONG weight) {
    LOGFONT lf;
    // A negative height asks for the height of the characters, a positive one would mean the whole
    // cell. The caller owns the font and has to delete it.
    lf.lfHeight = -height_px;
    lf.lfWeight = weight;
    lf.lfQuality = ANTIALIASED_QUALITY;
    std::u16string face = u"Tahoma";
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    return CreateFontIndirect(&lf);
}

LRESULT AppFrame::window_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        auto* self = static_cast<AppFrame*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
        SetWindowLong(hwnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
        // -1 makes CreateWindowEx destroy the window and return null, so failing content makes
        // open return false.
        return self->create_content() ? 0 : -1;
    }
    auto* self = reinterpret_cast<AppFrame*>(GetWindowLong(hwnd, GWL_USERDATA));
    // Covers messages that come before WM_CREATE has stored the frame as well as those after
    // WM_DESTROY has cleared it.
    if (self == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
    return self->handle(msg, wParam, lParam);
}

LRESULT AppFrame::handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_SIZE: {
            RECT client;
            GetClientRect(hwnd_, &client);
            lay_out(client);
            return 0;
        }
        case WM_SETTINGCHANGE:
            // The input panel came or went: the shell's helper makes room.
            if (wParam == SETTINGCHANGE_RESET) fit_to_screen();
            else SHHandleWMSettingChange(hwnd_, wParam, lParam, &activate_info_);
            return 0;
        // The frame keeps three ids for itself, so on_command never sees them. It gets the others
        // with the notification code and the control's window.
        case WM_COMMAND: {
            WORD id = LOWORD(wParam);
            if (id == kMenuKey) show_menu();
            else if (id == kExit) DestroyWindow(hwnd_);
            else if (id == kAbout) MessageBox(hwnd_, (spec_.title + u"\nOne of the device's own programs.").c_str(), u"About", MB_OK);
            else on_command(id, HIWORD(wParam), reinterpret_cast<HWND>(lParam));
            return 0;
        }
        case WM_ACTIVATE:
            // The focus goes back to the program's main control when it comes to the front.
            if (LOWORD(wParam) != WA_INACTIVE)
                if (HWND first = GetWindow(hwnd_, GW_CHILD)) {
                    // GW_CHILD gives the child at the top of the z-order, so that is where the
                    // main control has to be. Without children the default handling runs.
                    SetFocus(first);
                    return 0;
                }
            return DefWindowProc(hwnd_, msg, wParam, lParam);
        case WM_NOTIFY:
            return on_notify(reinterpret_cast<const NMHDR*>(lParam));
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd_, &ps);
            RECT client;
            GetClientRect(hwnd_, &client);
            if (dc != nullptr) paint(dc, client);
            // Called even without a DC, to pair with BeginPaint.
            EndPaint(hwnd_, &ps);
            return 0;
        }
        case WM_DESTROY: {
            // Messages after this one (from children going down) find no frame.
            HWND gone = hwnd_;
            SetWindowLong(gone, GWL_USERDATA, 0);
            hwnd_ = nullptr;
            // Only a frame with quits set ends its thread's message loop; closing another leaves
            // the loop running.
            if (spec_.quits) PostQuitMessage(0);
            return 0;
        }
        default:
            return DefWindowProc(hwnd_, msg, wParam, lParam);
    }
}

// After a turn the work area has new bounds: the menu bar goes back to the
// bottom edge and the window fills what is left above it (and above the
// input panel while that is up).
void AppFrame::fit_to_screen() {
    RECT area;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    if (HWND bar = SHFindMenuBar(hwnd_)) {
        RECT r;
        GetWindowRect(bar, &r);
        int bar_height = r.bottom - r.top;
        // The bar keeps its height and takes the new width: with a work area bottom of 320 and a
        // bar 26 high, its top goes to 294.
        MoveWindow(bar, area.left, area.bottom - bar_height, area.right - area.left, bar_height, TRUE);
    }
    // The qualifier is needed, because the member of the same name hides the free function.
    device::fit_to_screen(hwnd_, true);
}

// The right soft key's menu opens upwards from the key's corner.
void AppFrame::show_menu() {
    RECT key{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (HWND bar = SHFindMenuBar(hwnd_)) GetWindowRect(bar, &key);
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, kAbout, u"About");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, kExit, u"Exit");
    // No TPM_RETURNCMD is passed, so the choice reaches handle as a WM_COMMAND with kAbout or
    // kExit. That message carries just the id, and the menu can be destroyed right after.
    TrackPopupMenu(menu, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, key.right, key.top, 0, hwnd_, nullptr);
    DestroyMenu(menu);
}

AppResources::AppResources(std::initializer_list<std::pair<ce::UINT, ce::MENUBAR_TEMPLATE>> menu_bars,
                           AppIcon::Painter paint)
    : menu_bars_(menu_bars), large_(32, paint), small_(16, paint) {
    // The entries point into menu_bars_ and the two icons, not into the constructor's arguments,
    // which are gone afterwards. Changing menu_bars_ later could leave these addresses dangling.
    for (const auto& [id, bar] : menu_bars_) entries_.push_back({ce::RT_MENUBAR, id, &bar, sizeof bar});
    entries_.push_back({ce::RT_ICON, 1, large_.icon(), sizeof(ce::ICON_TEMPLATE)});
    entries_.push_back({ce::RT_ICON, 2, small_.icon(), sizeof(ce::ICON_TEMPLATE)});
}

const ce::RESOURCE_ENTRY* AppResources::table(ce::DWORD* count) const {
    *count = static_cast<ce::DWORD>(entries_.size());
    // The table stays owned by this object and is valid only as long as it lives.
    return entries_.data();
}

}  // namespace device
