// The main window of one of the device's own programs: a titled window that
// fills the work area above the menu bar made from the program's RT_MENUBAR
// resource (and above the input panel while it is up), lays itself out again
// when the screen turns or the panel comes or goes, and offers the
// right soft key's menu (About, Exit). A program derives its window from it
// and fills the client area with its controls.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "device/apps/AppIcon.h"

#include "platform/api/controls.h"
#include "platform/api/dialogs.h"
#include "platform/api/gdi.h"
#include "platform/api/menus.h"
#include "platform/api/resources.h"
#include "platform/api/shell.h"
#include "platform/api/window.h"

namespace device {

class AppFrame {
public:
    // The command of the right soft key of every program: it opens the program's menu.
    static constexpr ce::UINT kMenuKey = 40001;
    static constexpr ce::UINT kAbout = 40002;
    static constexpr ce::UINT kExit = 40003;

    struct Spec {
        const char16_t* class_name;
        std::u16string title;
        ce::UINT menu_bar;  // RT_MENUBAR resource of the program
        bool quits;         // the program ends when this window goes
    };

    explicit AppFrame(Spec spec) : spec_(std::move(spec)) {}
    virtual ~AppFrame() = default;
    AppFrame(const AppFrame&) = delete;
    AppFrame& operator=(const AppFrame&) = delete;

    // Makes the window (owned by owner when given) with its menu bar and
    // shows it; false when any part could not be made.
    bool open(ce::HINSTANCE instance, ce::HWND owner, int show);
    ce::HWND hwnd() const { return hwnd_; }
    ce::HINSTANCE instance() const { return instance_; }

    // Brings the main window of a copy of the program that is already running
    // to the front, as a second start of a program does; false when none runs.
    static bool bring_running_to_front(const char16_t* class_name);
    // Runs the calling thread's message loop until the program quits.
    static int message_loop();
    // 2 on screens of 480 pixels or more on the short side, else 1.
    static int scale();
    // A Tahoma font of that character height; the caller deletes it.
    static ce::HFONT make_font(int height_px, ce::LONG weight);

protected:
    // Makes the controls; false refuses the window.
    virtual bool create_content() = 0;
    // Fits the controls to the client area.
    virtual void lay_out(const ce::RECT& client) = 0;
    // A command of a soft key, a menu or a child; true when handled.
    virtual bool on_command(ce::WORD id, ce::WORD code, ce::HWND from) = 0;
    virtual ce::LRESULT on_notify(const ce::NMHDR*) { return 0; }
    // Paints the client area beyond the controls; the default leaves the window colour.
    virtual void paint(ce::HDC, const ce::RECT&) {}

private:
    static ce::LRESULT window_proc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam);
    ce::LRESULT handle(ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam);
    void fit_to_screen();
    void show_menu();

    Spec spec_;
    ce::SHACTIVATEINFO activate_info_;
    ce::HWND hwnd_ = nullptr;
    ce::HINSTANCE instance_ = nullptr;
};

// The resources every program of the device has: its menu bars and its icon
// in both sizes (RT_ICON 1, 32 px, and 2, 16 px).
class AppResources {
public:
    AppResources(std::initializer_list<std::pair<ce::UINT, ce::MENUBAR_TEMPLATE>> menu_bars, AppIcon::Painter paint);
    AppResources(const AppResources&) = delete;
    AppResources& operator=(const AppResources&) = delete;
    const ce::RESOURCE_ENTRY* table(ce::DWORD* count) const;

private:
    std::vector<std::pair<ce::UINT, ce::MENUBAR_TEMPLATE>> menu_bars_;
    AppIcon large_;
    AppIcon small_;
    std::vector<ce::RESOURCE_ENTRY> entries_;
};

// The entry of a program with one main window: a second start brings the
// running one to the front instead.
template <class Window>
int run_single_instance(ce::HINSTANCE instance, const char16_t* class_name, int show) {
    if (AppFrame::bring_running_to_front(class_name)) return 0;
    Window window;
    if (!window.open(instance, nullptr, show)) return 1;
    return AppFrame::message_loop();
}

}  // namespace device
