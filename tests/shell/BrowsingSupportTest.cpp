// What a program picker and a file browser need of the shell on a fresh
// device: the Start Menu's shortcuts, file types and icons, the wait cursor
// and a message box.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "device/core/Device.h"
#include "device/core/Input.h"
#include "device/gdi/Compositor.h"
#include "device/shell/MessageBox.h"
#include "platform/api/controls.h"
#include "platform/api/dialogs.h"
#include "platform/api/files.h"
#include "platform/api/menus.h"
#include "platform/api/resources.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"

namespace {

using namespace ce;

// Runs the shell calls that a program picker and a file browser make, against a device booted anew
// for each test and shut down after it. Folders are walked by collect_shortcuts, icons are looked
// up through SHGetFileInfo, and the cursor is judged by one pixel of the composed screen. settle
// stands between an action on the device and the checks that depend on it, as after the start of
// the message box thread.
class BrowsingSupportTest : public ::testing::Test {
protected:
    void SetUp() override { device::Device::boot(device::Config{}); }
    void TearDown() override { device::Device::shutdown(); }

    static void settle() {
        device::Device& dev = device::Device::get();
        device::Lock lk(dev.mu);
        dev.settle(lk, device::require_self());
    }
};

// Every shortcut below a folder, by path, with the command line it starts.
void collect_shortcuts(const std::u16string& folder, std::map<std::u16string, std::u16string>* out) {
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile((folder + u"\\*.*").c_str(), &data);
    // A folder that yields no first entry adds nothing; the caller's comparison then shows what is
    // lacking.
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::u16string path = folder + u"\\" + data.cFileName;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            collect_shortcuts(path, out);
        } else if (path.find(u".lnk") != std::u16string::npos) {
            char16_t target[MAX_PATH] = {};
            // EXPECT rather than ASSERT: an early return here would leave the find handle open.
            EXPECT_TRUE(SHGetShortcutTarget(path.c_str(), target, MAX_PATH)) << std::string(path.begin(), path.end());
            (*out)[path] = target;
        }
    } while (FindNextFile(find, &data));
    // Read before FindClose, which may set an error of its own. This code tells a finished listing
    // from one that broke off.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    FindClose(find);
}

TEST_F(BrowsingSupportTest, FreshStartMenuHoldsTheDevicesPrograms) {
    char16_t start_menu[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, start_menu, CSIDL_STARTMENU, TRUE));
    std::map<std::u16string, std::u16string> shortcuts;
    collect_shortcuts(start_menu, &shortcuts);
    const std::map<std::u16string, std::u16string> want = {
        {u"\\Windows\\Start Menu\\Programs\\Calculator.lnk", u"\"\\Windows\\calc.exe\""},
        {u"\\Windows\\Start Menu\\Programs\\Contacts.lnk", u"\"\\Windows\\contacts.exe\""},
        {u"\\Windows\\Start Menu\\Programs\\Internet Explorer.lnk", u"\"\\Windows\\iexplore.exe\""},
        {u"\\Windows\\Start Menu\\Programs\\Notes.lnk", u"\"\\Windows\\notes.exe\""},
        {u"\\Windows\\Start Menu\\Programs\\Tasks.lnk", u"\"\\Windows\\tasks.exe\""},
    };
    EXPECT_EQ(shortcuts, want);
    // Each target is a program the device has.
    for (const auto& [path, target] : want) {
        // The command lines are quoted, so one character goes from either end: the 19 characters
        // for calc.exe become 17. A missing file would answer 0xFFFFFFFF.
        std::u16string program = target.substr(1, target.size() - 2);
        EXPECT_NE(GetFileAttributes(program.c_str()), 0xFFFFFFFFu) << std::string(program.begin(), program.end());
    }
}

// A file browser shows its entries with the system's small image list, which
// the shell hands out from the root; every entry's icon index lies in it.
TEST_F(BrowsingSupportTest, SystemSmallImageListServesEveryEntry) {
    SHFILEINFO root;
    // With SHGFI_SYSICONINDEX the return value is the image list itself, hence the cast. The list
    // belongs to the system and is not destroyed here.
    auto list = reinterpret_cast<HIMAGELIST>(
        SHGetFileInfo(u"\\", 0, &root, sizeof root, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    ASSERT_NE(list, nullptr);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list, &cx, &cy);
    EXPECT_EQ(cx, GetSystemMetrics(SM_CXSMICON));
    EXPECT_EQ(cy, GetSystemMetrics(SM_CYSMICON));
    for (const char16_t* path : {u"\\Windows", u"\\My Documents", u"\\Storage Card"}) {
        SHFILEINFO folder;
        EXPECT_EQ(reinterpret_cast<HIMAGELIST>(
                      SHGetFileInfo(path, 0, &folder, sizeof folder, SHGFI_SYSICONINDEX | SHGFI_SMALLICON)),
                  list);  // one list for the whole device
        EXPECT_EQ(folder.iIcon, root.iIcon);  // every folder shows the same icon
    }
    for (const char16_t* path : {u"\\Windows\\calc.exe", u"\\Windows\\Start Menu\\Programs\\Notes.lnk"}) {
        SHFILEINFO entry;
        // Without SHGFI_SYSICONINDEX the return value just says whether the call worked.
        // SHGFI_ICON makes an icon that the caller owns, so DestroyIcon has to follow, while iIcon
        // remains an index into the shared list.
        ASSERT_NE(SHGetFileInfo(path, 0, &entry, sizeof entry, SHGFI_ICON | SHGFI_TYPENAME | SHGFI_SMALLICON), 0u);
        EXPECT_GE(entry.iIcon, 0);
        EXPECT_LT(entry.iIcon, ImageList_GetImageCount(list));
        EXPECT_NE(entry.iIcon, root.iIcon);
        DestroyIcon(entry.hIcon);
    }
}

TEST_F(BrowsingSupportTest, WaitCursorShowsTheBusyWheelInTheCentre) {
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, IDC_WAIT), wait);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(32512)), nullptr);  // the device has no arrow
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    settle();

    // A point on the wheel's ring, just above the centre: its first segment.
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2, y = GetSystemMetrics(SM_CYSCREEN) / 2 - 9;
    const device::gdi::Color red = device::gdi::rgb(230, 60, 30);
    device::gdi::Color before = device::compose_screen().row(y)[x];
    // If the pixel were red already, the check after SetCursor would prove nothing.
    ASSERT_NE(before, red);
    EXPECT_EQ(SetCursor(wait), nullptr);
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_EQ(device::compose_screen().row(y)[x], red);
    // SetCursor returns the cursor it replaces, so the first call gave null and this one gives
    // wait. With the cursor gone the pixel has its old colour again.
    EXPECT_EQ(SetCursor(nullptr), wait);
    EXPECT_EQ(device::compose_screen().row(y)[x], before);
}

// MessageBox does not return until it is answered, so it needs a thread of its own; the chosen
// button comes back as that thread's exit code.
DWORD ownerless_box(void*) {
    return static_cast<DWORD>(MessageBox(nullptr, u"Empty title name is invalid.\nPlease enter another title.",
                                         u"Zemrick", MB_OK | MB_ICONINFORMATION));
}

TEST_F(BrowsingSupportTest, MessageBoxWithoutOwnerShowsItsLinesUntilOk) {
    device::OpenMessageBox box;
    EXPECT_FALSE(device::open_message_box(&box));
    HANDLE t = CreateThread(nullptr, 0, ownerless_box, nullptr, 0, nullptr);
    settle();
    ASSERT_TRUE(device::open_message_box(&box));
    EXPECT_EQ(box.caption, u"Zemrick");
    EXPECT_EQ(box.text, u"Empty title name is invalid.\nPlease enter another title.");
    HWND shown = FindWindow(u"Dialog", u"Zemrick");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(GetForegroundWindow(), shown);
    // Return answers the box with OK. The wait after it is bounded at 5 seconds, so a box that
    // stays open fails the test and does not hang it there.
    device::inject_key(VK_RETURN);
    EXPECT_EQ(WaitForSingleObject(t, 5000), WAIT_OBJECT_0);
    DWORD result = 0;
    GetExitCodeThread(t, &result);
    EXPECT_EQ(result, static_cast<DWORD>(IDOK));
    EXPECT_FALSE(device::open_message_box(&box));
    EXPECT_FALSE(IsWindow(shown));
    CloseHandle(t);
}

}  // namespace
