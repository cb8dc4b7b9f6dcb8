// Menu bars from a program's resources: key texts from string resources, a
// key that opens a menu whose items reach the owner, a blank key, the bar
// keeping to the bottom of a turned screen; and full-screen dialogs that fit
// the screen above their menu bar.
#include "AppsTest.h"
#include "device/core/Input.h"
#include "device/core/Programs.h"
#include "device/shell/PopupMenu.h"
#include "platform/api/dialogs.h"
#include "platform/api/files.h"
#include "platform/api/menus.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"

namespace appstest {
namespace {

using namespace ce;

// The registration, the file written by Start and the launch all use this path and must agree on
// it.
constexpr char16_t kProgram[] = u"\\Windows\\menubartest.exe";
constexpr UINT kBarWithMenu = 10;
constexpr UINT kBarRightOnly = 11;
constexpr UINT kTools = 20, kCancel = 21;
constexpr UINT kSave = 300, kAbout = 301, kCancelCommand = 302;

const MENUITEM_TEMPLATE kToolsItems[] = {
    {MF_STRING, kSave, u"Save and Exit"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, kAbout, u"About"},
};
// Each bar lists its left key, then its right one. In the first bar the left key has a menu of
// three items instead of a command; in the second it has neither text nor menu. Key texts are
// given as string ids, looked up in kResources.
const MENUBAR_TEMPLATE kMenuBars[] = {
    {{nullptr, 0, kTools, kToolsItems, 3}, {nullptr, kCancelCommand, kCancel}},
    {{nullptr, 0}, {nullptr, kCancelCommand, kCancel}},
};
// String sizes are in bytes with the NUL: "Tools" is 6 units of 2 bytes, so 12, and "Cancel" is 7
// units, so 14.
const RESOURCE_ENTRY kResources[] = {
    {RT_MENUBAR, kBarWithMenu, &kMenuBars[0], sizeof(MENUBAR_TEMPLATE)},
    {RT_MENUBAR, kBarRightOnly, &kMenuBars[1], sizeof(MENUBAR_TEMPLATE)},
    {RT_STRING, kTools, u"Tools", 12},
    {RT_STRING, kCancel, u"Cancel", 14},
};

// The count must match the number of entries in kResources, so adding a resource means raising it.
const RESOURCE_ENTRY* resources(DWORD* count) {
    *count = 4;
    return kResources;
}

// The program: a dialog whose menu bar the command line names; it records
// the commands it gets and ends on Cancel.
std::vector<WORD> g_commands;
// Set by program_main before the dialog opens, because program_proc needs it during WM_INITDIALOG
// to find the menu bar's resources.
HINSTANCE g_instance = nullptr;

INT_PTR program_proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        SHINITDLGINFO init;
        init.hDlg = dialog;
        init.dwFlags = SHIDIF_SIZEDLGFULLSCREEN;
        SHInitDialog(&init);
        SHMENUBARINFO bar;
        bar.hwndParent = dialog;
        // lParam holds the bar id that program_main passed to DialogBoxIndirectParam.
        bar.nToolBarId = static_cast<UINT>(lParam);
        bar.hInstRes = g_instance;
        SHCreateMenuBar(&bar);
        return TRUE;
    }
    if (msg == WM_SETTINGCHANGE) return SHHandleWMSettingChange(dialog, wParam, lParam, nullptr) == FALSE;
    if (msg != WM_COMMAND) return FALSE;
    // Recorded before the dialog is ended, so Cancel itself shows up in g_commands.
    g_commands.push_back(LOWORD(wParam));
    if (LOWORD(wParam) == kCancelCommand) EndDialog(dialog, 0);
    return TRUE;
}

int program_main(HINSTANCE instance, HINSTANCE, LPWSTR cmdline, int) {
    static const DLG_TEMPLATE t = {WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 80, 60, u"Bars", 8, u"Tahoma", nullptr, 0};
    // Only a command line beginning with "1" picks the bar with the blank left key; anything else,
    // or none, gives the one with the menu.
    UINT bar = cmdline != nullptr && cmdline[0] == u'1' ? kBarRightOnly : kBarWithMenu;
    g_instance = instance;
    return static_cast<int>(DialogBoxIndirectParam(instance, &t, nullptr, program_proc, bar));
}

// Runs during static initialisation, so the program is known before any test boots a device. The
// resources are registered only if the program was.
const bool registered = device::register_builtin_program(kProgram, program_main) &&
                        device::register_builtin_resources(kProgram, resources);

class MenuBarTest : public AppsTest {
protected:
    // Puts a file at the program's path before launching it, then returns the foreground window,
    // which should be the dialog. g_commands is global and is emptied first so that no earlier
    // test's commands remain.
    HWND Start(const char16_t* args) {
        g_commands.clear();
        ce::FILE* f = _wfopen(kProgram, u"wb");
        EXPECT_NE(f, nullptr);
        fputs("device-program\n", f);
        fclose(f);
        SHELLEXECUTEINFO info;
        info.lpFile = kProgram;
        info.lpParameters = args;
        EXPECT_TRUE(ShellExecuteEx(&info));
        settle();
        return GetForegroundWindow();
    }
    // Aims 20 pixels inside the chosen end of the bar at half its height, already in screen
    // coordinates.
    static POINT key_point(HWND bar, bool left) {
        RECT r;
        GetWindowRect(bar, &r);
        return POINT{left ? r.left + 20 : r.right - 20, (r.top + r.bottom) / 2};
    }
};

TEST_F(MenuBarTest, KeysTakeTheirTextsFromStringsAndOneOpensAMenu) {
    HWND dialog = Start(u"0");
    HWND bar = SHFindMenuBar(dialog);
    ASSERT_NE(bar, nullptr);
    // The left key has a menu and no command, so this tap should only open the menu. The first
    // entry in g_commands comes from the item chosen later.
    tap(key_point(bar, true));
    std::vector<device::OpenMenuItem> items;
    ASSERT_TRUE(device::open_menu_items(&items)) << "Tools opens its menu";
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, u"Save and Exit");
    // A separator is reported with the text "-" and takes up an index, which puts About at 2.
    EXPECT_EQ(items[1].text, u"-");
    EXPECT_EQ(items[2].text, u"About");
    RECT b;
    GetWindowRect(bar, &b);
    EXPECT_LE(items[2].rect.bottom, b.top) << "the menu opens upwards from the bar";
    tap(POINT{(items[2].rect.left + items[2].rect.right) / 2, (items[2].rect.top + items[2].rect.bottom) / 2});
    EXPECT_EQ(g_commands, (std::vector<WORD>{kAbout}));
    // Choosing an item must close the menu as well as send its command.
    EXPECT_FALSE(device::open_menu_items(&items));
    tap(key_point(bar, false));
    EXPECT_EQ(g_commands, (std::vector<WORD>{kAbout, kCancelCommand}));
    EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(MenuBarTest, ABlankKeyDoesNothing) {
    HWND dialog = Start(u"1");
    HWND bar = SHFindMenuBar(dialog);
    ASSERT_NE(bar, nullptr);
    tap(key_point(bar, true));
    std::vector<device::OpenMenuItem> items;
    EXPECT_FALSE(device::open_menu_items(&items));
    EXPECT_TRUE(g_commands.empty());
    // The right key is tapped to show that the bar does respond and that the silence before came
    // from the blank key.
    tap(key_point(bar, false));
    EXPECT_EQ(g_commands, (std::vector<WORD>{kCancelCommand}));
}

TEST_F(MenuBarTest, FullScreenDialogsFitTheScreenAboveTheirMenuBar) {
    HWND dialog = Start(u"0");
    HWND bar = SHFindMenuBar(dialog);
    ASSERT_NE(bar, nullptr);
    // The first pass checks the layout as created, then turns the screen for the second. The turn
    // after the second pass isn't checked.
    for (const char* what : {"as made", "turned"}) {
        RECT d = window_rect(dialog), b = window_rect(bar), area = work_area();
        // The dialog must span the screen's width, from the top of the work area down to the upper
        // edge of the bar.
        EXPECT_EQ(d, (RECT{0, area.top, GetSystemMetrics(SM_CXSCREEN), b.top})) << what;
        EXPECT_EQ(b.bottom, GetSystemMetrics(SM_CYSCREEN)) << what;
        EXPECT_EQ(b.right, GetSystemMetrics(SM_CXSCREEN)) << what;
        device::rotate_screen();
        settle();
    }
    SHINITDLGINFO init;
    // The host is an ordinary window, so the call must fail with an error that differs from the
    // one for an unsupported flag on a real dialog below.
    init.hDlg = host_;
    EXPECT_FALSE(SHInitDialog(&init)) << "not a dialog";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    init.hDlg = dialog;
    init.dwFlags = SHIDIF_DONEBUTTON;
    EXPECT_FALSE(SHInitDialog(&init));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
}

}  // namespace
}  // namespace appstest
