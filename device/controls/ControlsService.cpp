// Registers the standard control classes for every process when the device
// boots, and frees what the controls share when it shuts down.
#include "device/controls/Button.h"
#include "device/controls/ComboBox.h"
#include "device/controls/ComboPopup.h"
#include "device/controls/ControlWindow.h"
#include "device/controls/Edit.h"
#include "device/controls/ImageList.h"
#include "device/controls/ListBox.h"
#include "device/controls/ListView.h"
#include "device/controls/Painting.h"
#include "device/controls/Static.h"
#include "device/controls/TabControl.h"
#include "device/controls/TreeView.h"
#include "device/core/Services.h"
#include "device/core/WindowManager.h"

namespace device::controls {

namespace {

struct ControlClass {
    const char16_t* name;
    WNDPROC proc;
    WindowDataRelease release;
};

constexpr ControlClass kClasses[] = {
    {u"SysListView32", control_proc<ListView>, release_control<ListView>},
    {u"SysTreeView32", control_proc<TreeView>, release_control<TreeView>},
    {u"listbox", control_proc<ListBox>, release_control<ListBox>},
    {u"combobox", control_proc<ComboBox>, release_control<ComboBox>},
    {u"ComboLBox", control_proc<ComboPopup>, release_control<ComboPopup>},
    {u"button", control_proc<Button>, release_control<Button>},
    {u"static", control_proc<Static>, release_control<Static>},
    {u"edit", control_proc<Edit>, release_control<Edit>},
    {u"SysTabControl32", control_proc<TabControl>, release_control<TabControl>},
};

// Runs on the driver thread, which belongs to no process: the classes are
// registered for all of them.
void boot_controls(Device&) {
    make_default_font();
    for (const ControlClass& c : kClasses) {
        WNDCLASS wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = c.proc;
        wc.cbWndExtra = sizeof(LONG);
        wc.lpszClassName = c.name;
        RegisterClass(&wc);
        set_class_release(c.name, c.release);
    }
}

void shutdown_controls(Device&) {
    ImageList::destroy_all();
    free_default_font();
}

const bool registered = register_service(Service{"controls", 20, boot_controls, shutdown_controls});

}  // namespace

}  // namespace device::controls

namespace ce {

void InitCommonControls() {
    // The classes exist from boot on; there is nothing left to set up.
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (init == nullptr || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

}  // namespace ce
