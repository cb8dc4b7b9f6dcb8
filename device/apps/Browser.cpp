// "\Windows\iexplore.exe": the web browser. It shows its start page in an
// HTML view; the Home key goes back to the page's top-left corner.
#include "device/apps/AppFrame.h"
#include "device/apps/AppIcon.h"
#include "device/core/Programs.h"
#include "platform/api/views.h"

namespace device {
namespace {

using namespace ce;

constexpr const char16_t* kClassName = u"IExplore";
constexpr UINT kMenuBar = 1;
constexpr WORD kHome = 1001;
constexpr int kViewId = 10;

class BrowserWindow : public AppFrame {
public:
    BrowserWindow() : AppFrame(Spec{kClassName, u"Internet Explorer", kMenuBar, true}) {}

private:
    bool create_content() override {
        // Made with no size, because lay_out gives it the whole client area.
        view_ = CreateWindowEx(0, WC_HTMLVIEW, u"Pocket Daily", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                               hwnd(), reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kViewId)), instance(), nullptr);
        return view_ != nullptr;
    }

    void lay_out(const RECT& client) override { MoveWindow(view_, 0, 0, client.right, client.bottom, TRUE); }

    bool on_command(WORD id, WORD, HWND) override {
        if (id != kHome) return false;
        // Each message moves one axis only, so reaching the top-left corner takes both.
        SendMessage(view_, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
        SendMessage(view_, WM_HSCROLL, MAKEWPARAM(SB_LEFT, 0), 0);
        return true;
    }

    HWND view_ = nullptr;
};

// A globe: a blue sphere with green lands and pale meridians.
void paint_icon(AppIcon& icon) {
    // Later shapes overwrite earlier ones, so the sphere comes first. The lands stay within 12
    // units of the centre (the smallest reaches 9.2 + 2.5 = 11.7), so the dark rim from 12 to 13
    // does not cut into them.
    icon.disc(16, 16, 13, 0xFF2F74D0);
    icon.disc(11, 12, 5, 0xFF3DA34A);
    icon.disc(20, 21, 5.5, 0xFF3DA34A);
    icon.disc(22, 9, 2.5, 0xFF3DA34A);
    icon.ring(16, 16, 13, 12, 0xFF1A4690);
    icon.rect(4, 15.5, 28, 16.5, 0xFFB4D0F4);
    icon.rect(15.5, 4, 16.5, 28, 0xFFB4D0F4);
    icon.ring(16, 16, 8.5, 7.7, 0xFFB4D0F4);
}

const RESOURCE_ENTRY* resources(DWORD* count) {
    // Static, so the menu bar and the icon pixels outlive the call; they are built on the first
    // call.
    static const AppResources kResources({{kMenuBar, MENUBAR_TEMPLATE{{u"Home", kHome}, {u"Menu", AppFrame::kMenuKey}}}}, paint_icon);
    return kResources.table(count);
}

int browser_main(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    return run_single_instance<BrowserWindow>(instance, kClassName, show);
}

// Set during static initialisation for the sake of the calls. The resources are registered only if
// the program was, and both calls must give the same path.
const bool registered = register_builtin_program(u"\\Windows\\iexplore.exe", browser_main) &&
                        register_builtin_resources(u"\\Windows\\iexplore.exe", resources);

}  // namespace
}  // namespace device
