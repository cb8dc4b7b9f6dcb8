// Registers the scrollable views, the tool bar and the soft-key bar for every
// process when the device boots, after the other standard controls.
#include "device/controls/HtmlView.h"
#include "device/controls/InkView.h"
#include "device/controls/RichEdit.h"
#include "device/controls/SoftKeyBar.h"
#include "device/controls/ToolBar.h"
#include "device/core/Services.h"
#include "device/core/WindowManager.h"

namespace device::controls {

namespace {

struct ViewClass {
    const char16_t* name;
    WNDPROC proc;
    WindowDataRelease release;
};

constexpr ViewClass kClasses[] = {
    {MSFTEDIT_CLASS, control_proc<RichEdit>, release_control<RichEdit>},
    {WC_INKVIEW, control_proc<InkView>, release_control<InkView>},
    {WC_HTMLVIEW, control_proc<HtmlView>, release_control<HtmlView>},
    {WC_WEBVIEW, control_proc<HtmlView>, release_control<HtmlView>},
    {TOOLBARCLASSNAME, control_proc<ToolBar>, release_control<ToolBar>},
    {WC_SOFTKEYBAR, control_proc<SoftKeyBar>, release_control<SoftKeyBar>},
};

// Runs on the driver thread, which belongs to no process: the classes are
// registered for all of them.
void boot_views(Device&) {
    for (const ViewClass& c : kClasses) {
        WNDCLASS wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = c.proc;
        wc.cbWndExtra = sizeof(LONG);
        wc.lpszClassName = c.name;
        RegisterClass(&wc);
        set_class_release(c.name, c.release);
    }
}

const bool registered = register_service(Service{"views", 21, boot_views, nullptr});

}  // namespace

}  // namespace device::controls
