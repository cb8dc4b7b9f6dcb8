// The shell's services to programs: folders, shortcuts, file information and
// icons, menu bars, full screen, popup menus and message boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device/core/Device.h"
#include "device/core/Input.h"
#include "device/installer/Installer.h"
#include "device/shell/PopupMenu.h"
#include "device/shell/SystemIcons.h"
#include "platform/api/controls.h"
#include "platform/api/files.h"
#include "platform/api/gdi.h"
#include "platform/api/menus.h"
#include "platform/api/modules.h"
#include "platform/api/resources.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/views.h"

namespace {

using namespace ce;

// Fixture with a device of its own for each test: default configuration, the test package
// installed, shut down at the end. The tests call the device's functions straight from the test
// thread and rely on the default 240x320 screen for their coordinates.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        device::Device::boot(device::Config{});
        // The installer answers with an error text, empty on success. A failed assertion here
        // skips the test's body, but TearDown still runs and shuts the device down.
        ASSERT_EQ(device::install_package(std::string(ZEM_BINARY_DIR) + "/packages/TestPackage"), "");
    }
    void TearDown() override { device::Device::shutdown(); }

    // Lets the device catch up with injected input and with other device threads before a test
    // looks at the result. Device::settle takes the lock already held on the device's mutex,
    // together with the calling device thread.
    static void settle() {
        device::Device& dev = device::Device::get();
        device::Lock lk(dev.mu);
        dev.settle(lk, device::require_self());
    }
    // Settles between press and release, so that the press is dealt with before the release is
    // injected. Coordinates are screen pixels.
    static void tap(int x, int y) {
        device::inject_touch(device::Touch::Down, x, y);
        settle();
        device::inject_touch(device::Touch::Up, x, y);
        settle();
    }
};

TEST_F(ShellTest, SpecialFoldersAndShortcutTargets) {
    char16_t path[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_STARTMENU, FALSE));
    EXPECT_EQ(std::u16string(path), u"\\Windows\\Start Menu");
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PROGRAMS, FALSE));
    EXPECT_EQ(std::u16string(path), u"\\Windows\\Start Menu\\Programs");
    // The folder must be gone for the next calls to differ: with FALSE a missing folder makes the
    // call fail, with TRUE it is created. The attribute check then confirms it, 0xFFFFFFFF being
    // the answer for a path that does not exist.
    RemoveDirectory(u"\\My Documents");
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, FALSE));
    EXPECT_TRUE(SHGetSpecialFolderPath(nullptr, path, CSIDL_PERSONAL, TRUE));
    EXPECT_NE(GetFileAttributes(u"\\My Documents"), 0xFFFFFFFFu);

    char16_t target[MAX_PATH];
    ASSERT_TRUE(SHGetShortcutTarget(u"\\Windows\\Start Menu\\Programs\\Test Program.lnk", target, MAX_PATH));
    // The quotes are part of the returned string, so a caller that needs the bare path has to
    // strip them.
    EXPECT_EQ(std::u16string(target), u"\"\\Program Files\\Test Package\\TestProg.exe\"");
    EXPECT_FALSE(SHGetShortcutTarget(u"\\Windows\\nothing.lnk", target, MAX_PATH));
    EXPECT_FALSE(SHGetShortcutTarget(u"\\Windows\\shell32.exe", target, MAX_PATH));  // not a shortcut
}

TEST_F(ShellTest, FileInformationNamesTypesAndFindsIcons) {
    struct Case {
        const char16_t* path;
        const char16_t* type;
    };
    // Names at the edges of the extension rule: no dot, a two-letter extension, upper case, and a
    // dot with nothing after it. The files are created empty, so CALC.EXE must count as an
    // application by its name, and still get an icon.
    for (const char16_t* name : {u"\\My Documents\\ex", u"\\My Documents\\setup.ex", u"\\My Documents\\CALC.EXE",
                                 u"\\My Documents\\notes."}) {
        ce::FILE* f = ce::_wfopen(name, u"wb");
        ASSERT_NE(f, nullptr);
        ce::fclose(f);
    }
    // Well-known folders are recognised whatever the letter case and with or without a closing
    // backslash. Other folders are plain "Folder". A file's type is its extension in capitals plus
    // " File": setup.ex gives "EX File", while "ex" and "notes." have no extension and give
    // "File".
    const Case cases[] = {
        {u"\\", u"Folder"},
        {u"\\Windows", u"System Folder"},
        {u"\\windows\\", u"System Folder"},
        {u"\\Storage Card", u"Removable Storage"},
        {u"\\STORAGE CARD\\", u"Removable Storage"},
        {u"\\My Documents", u"Folder"},
        {u"\\Windows\\testwin.exe", u"Application"},
        {u"\\My Documents\\CALC.EXE", u"Application"},
        {u"\\Program Files\\Test Package\\data\\readme.txt", u"TXT File"},
        {u"\\My Documents\\setup.ex", u"EX File"},
        {u"\\My Documents\\ex", u"File"},
        {u"\\My Documents\\notes.", u"File"},
    };
    // What a file browser asks for each entry: icon, type name, small (0x501).
    const UINT kIconTypeSmall = SHGFI_ICON | SHGFI_TYPENAME | SHGFI_SMALLICON;
    for (const Case& c : cases) {
        // Narrows the path one character at a time for the failure messages, which works because
        // the paths in the table are ASCII.
        std::string what(c.path, c.path + std::char_traits<char16_t>::length(c.path));
        SHFILEINFO info;
        ASSERT_NE(SHGetFileInfo(c.path, 0, &info, sizeof info, kIconTypeSmall), 0u) << what;
        EXPECT_EQ(std::u16string(info.szTypeName), c.type) << what;
        EXPECT_GE(info.iIcon, 0) << what;
        ASSERT_NE(info.hIcon, nullptr) << what;
        EXPECT_TRUE(DestroyIcon(info.hIcon)) << what;  // the icon is the caller's
    }
    SHFILEINFO info;
    // Zero is the failure result: first for a path that does not exist, then for an existing
    // folder with a structure size one byte short.
    EXPECT_EQ(SHGetFileInfo(u"\\No Such File", 0, &info, sizeof info, kIconTypeSmall), 0u);
    EXPECT_EQ(SHGetFileInfo(u"\\Windows", 0, &info, sizeof info - 1, kIconTypeSmall), 0u);

    // The program's own icon comes from its module; the shortcut shows its target's.
    SHFILEINFO program, shortcut, folder;
    // With SHGFI_SYSICONINDEX the return value is the handle of the system image list, and iIcon
    // is the index into it.
    auto list = reinterpret_cast<HIMAGELIST>(SHGetFileInfo(u"\\Program Files\\Test Package\\TestProg.exe", 0,
                                                           &program, sizeof program,
                                                           SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
    ASSERT_NE(list, nullptr);
    SHGetFileInfo(u"\\Windows\\Start Menu\\Programs\\Test Program.lnk", 0, &shortcut, sizeof shortcut,
                  SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    SHGetFileInfo(u"\\Windows", 0, &folder, sizeof folder, SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    EXPECT_GT(program.iIcon, 2);  // after the three stock icons
    EXPECT_EQ(shortcut.iIcon, program.iIcon);
    EXPECT_EQ(folder.iIcon, 1);
    // The program's picture must be the last one in the list: if its index were 3, the count would
    // have to be 4. A separate entry for the shortcut, or a new one for the folder, would make the
    // count larger.
    EXPECT_EQ(ImageList_GetImageCount(list), program.iIcon + 1);

    SHFILEINFO with_icon;
    ASSERT_NE(SHGetFileInfo(u"\\Program Files\\Test Package\\TestProg.exe", 0, &with_icon, sizeof with_icon,
                            SHGFI_ICON | SHGFI_LARGEICON),
              0u);
    ASSERT_NE(with_icon.hIcon, nullptr);
    EXPECT_TRUE(DestroyIcon(with_icon.hIcon));
}

// The drawn extent of an icon at its own size (the opaque pixels' bounding
// box, from the top left) and its pixels, read back from a magenta ground.
struct Drawn {
    // The size stays 0 by 0 when nothing was drawn. A default Drawn also has no pixels, so the
    // size has to be checked before at() is used on it.
    int width = 0, height = 0;
    std::vector<COLORREF> pixels;  // 80 x 80
    // Pixels lie row after row, 80 to a row: at(1, 2) reads index 161. Nothing checks the range
    // here.
    COLORREF at(int x, int y) const { return pixels[static_cast<std::size_t>(y * 80 + x)]; }
};

// Paints a memory bitmap magenta, draws the icon in its top left corner and reads back the whole
// square. A pixel that is still magenta counts as clear, so an icon that used that very colour
// would measure too small.
Drawn draw_icon(HICON icon) {
    const COLORREF ground = RGB(255, 0, 255);
    Drawn d;
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // The bitmap is made from the screen's context because a new memory context holds a monochrome
    // bitmap, and one compatible with it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 80, 80);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(ground);
    RECT all{0, 0, 80, 80};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size, which is what
    // the tests measure. The 80 pixel square leaves room around the largest size expected, 64.
    DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            d.pixels.push_back(c);
            if (c == ground) continue;
            // The extent is one more than the last drawn position: a pixel at x 31 gives width 32.
            // Clear margins on the left and top are therefore counted in.
            d.width = std::max(d.width, x + 1);
            d.height = std::max(d.height, y + 1);
        }
    }
    // The bitmap has to leave the context before it is deleted, since a selected bitmap cannot be
    // deleted properly.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return d;
}

// Gets a file's icon through SHGetFileInfo, measures it and destroys it, as the icon belongs to
// the caller. Without an icon the result is an empty Drawn, so a caller sees width 0 and not a
// crash.
Drawn file_icon(const char16_t* path, UINT size_flag) {
    SHFILEINFO info;
    if (SHGetFileInfo(path, 0, &info, sizeof info, SHGFI_ICON | size_flag) == 0 || info.hIcon == nullptr)
        return Drawn{};
    Drawn d = draw_icon(info.hIcon);
    DestroyIcon(info.hIcon);
    return d;
}

// A program's icon comes at the system icon sizes whatever size it was
// stored at: 32 and 16 on a 240x320 screen, 64 and 32 on 480x640, where the
// system metrics and the image lists say the same.
class ShellIconSizeTest : public ::testing::Test {
protected:
    // The test boots and shuts down a device for each scale itself. A failed ASSERT leaves its
    // loop early, and then the device is still running here.
    void TearDown() override {
        if (device::Device::running()) device::Device::shutdown();
    }
};

TEST_F(ShellIconSizeTest, ProgramIconsComeAtTheSystemSizes) {
    Drawn stored_large;  // calc's large icon at 240x320: its stored 32 pixels
    // The order matters: scale 1 records the icon as stored, and scale 2 compares its pixels with
    // that record.
    for (int scale : {1, 2}) {
        device::Config config;
        config.screen_width = 240 * scale;
        config.screen_height = 320 * scale;
        device::Device::boot(config);
        ASSERT_EQ(device::install_package(std::string(ZEM_BINARY_DIR) + "/packages/TestPackage"), "");
        const int large = 32 * scale, small = 16 * scale;
        std::string what = "scale " + std::to_string(scale);
        EXPECT_EQ(GetSystemMetrics(SM_CXICON), large) << what;
        int cx = 0, cy = 0;
        // Passing false selects the list of large icons, so its size must agree with the SM_CXICON
        // metric checked above.
        ImageList_GetIconSize(device::system_image_list(false), &cx, &cy);
        EXPECT_EQ(cx, large) << what;

        // The test program stores one 2x2 picture, red and green over blue
        // and a clear pixel: each of its pixels becomes a square quarter.
        for (UINT flag : {SHGFI_LARGEICON, SHGFI_SMALLICON}) {
            // The expected edge follows both flag and scale: at scale 2 it is 64 for the large
            // icon and 32 for the small one.
            int size = flag == SHGFI_LARGEICON ? large : small;
            Drawn d = file_icon(u"\\Program Files\\Test Package\\TestProg.exe", flag);
            EXPECT_EQ(d.width, size) << what;
            EXPECT_EQ(d.height, size) << what;
            // A wrong size is already reported, and an empty Drawn has no pixels to index, so the
            // colour checks are left out.
            if (d.width != size) continue;
            // For size 32 the probes are (0, 0) red, (31, 15) green, (15, 31) blue and (31, 31)
            // clear, where the magenta ground shows. The extent still reaches 32 both ways,
            // because green touches the right edge and blue the bottom one.
            EXPECT_EQ(d.at(0, 0), RGB(255, 0, 0)) << what;
            EXPECT_EQ(d.at(size - 1, size / 2 - 1), RGB(0, 255, 0)) << what;
            EXPECT_EQ(d.at(size / 2 - 1, size - 1), RGB(0, 0, 255)) << what;
            EXPECT_EQ(d.at(size - 1, size - 1), RGB(255, 0, 255)) << what << ": the clear quarter";
        }

        // A device program stores 32 and 16: on VGA its large icon is the 32
        // one doubled, its small one the 32 one as stored.
        Drawn calc_large = file_icon(u"\\Windows\\calc.exe", SHGFI_LARGEICON);
        Drawn calc_small = file_icon(u"\\Windows\\calc.exe", SHGFI_SMALLICON);
        if (scale == 1) {
            stored_large = calc_large;
            EXPECT_GT(stored_large.width, 0);
            EXPECT_LE(stored_large.width, 32);
            EXPECT_LE(calc_small.width, 16);
        } else {
            ASSERT_EQ(calc_large.pixels.size(), stored_large.pixels.size());
            // Compares the full 80 by 80 squares, ground included, so size, position and colours
            // must all agree.
            EXPECT_EQ(calc_small.pixels, stored_large.pixels) << "the small icon on VGA";
            int wrong = 0;
            // Each stored pixel must fill a 2 by 2 block: (4, 6), (5, 6), (4, 7) and (5, 7) are
            // all compared with stored (2, 3). Mismatches are counted, so that a bad icon gives
            // one failure and not thousands.
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) wrong += calc_large.at(x, y) != stored_large.at(x / 2, y / 2);
            EXPECT_EQ(wrong, 0) << "pixels of the large icon on VGA that are not the stored one's doubled";
            EXPECT_EQ(calc_large.width, 2 * stored_large.width);
        }
        // The screen size is given at boot, so this device has to go before the next scale can
        // start.
        device::Device::shutdown();
    }
}

// Keeps the wParam of the latest WM_COMMAND in the window's user data, where a test reads it with
// GetWindowLong. A later command overwrites an earlier one.
LRESULT command_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND) SetWindowLong(hwnd, GWL_USERDATA, static_cast<LONG_PTR>(wParam));
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Creates a visible top-level window that uses command_proc. It belongs to the calling thread, so
// its posted messages wait until that thread dispatches them.
HWND make_window() {
    WNDCLASS wc;
    wc.lpfnWndProc = command_proc;
    wc.lpszClassName = u"Owner";
    RegisterClass(&wc);
    return CreateWindowEx(0, u"Owner", u"Owner", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(ShellTest, BitmapsAndIconsFromAModulesResources) {
    HMODULE module = LoadLibrary(u"\\Program Files\\Test Package\\TestProg.exe");
    ASSERT_NE(module, nullptr);
    HBITMAP bitmap = LoadBitmap(module, MAKEINTRESOURCE(20));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_GT(GetObject(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The two probes sit one above the other in the last column, and their three channels differ.
    // An upside-down picture or swapped red and blue would show.
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0xFF, 0x80, 0x00));
    EXPECT_EQ(GetPixel(dc, 2, 1), RGB(0x10, 0x20, 0x30));
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    // LoadIcon hands out a shared icon, so there is no DestroyIcon here, unlike the bitmap above,
    // which the test deletes.
    HICON icon = LoadIcon(module, MAKEINTRESOURCE(1));
    EXPECT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(module, MAKEINTRESOURCE(1)), icon);  // one shared icon
    // The module has no bitmap 21, and a missing resource gives null.
    EXPECT_EQ(LoadBitmap(module, MAKEINTRESOURCE(21)), nullptr);
    FreeLibrary(module);
}

TEST_F(ShellTest, MenuBarSoftKeysSendCommandsToTheOwner) {
    HWND owner = make_window();
    HMODULE resources = LoadLibrary(u"\\Program Files\\Test Package\\TestProg.exe");
    ASSERT_NE(resources, nullptr);
    char16_t greeting[64];
    // The result is the number of characters copied, without the closing zero.
    EXPECT_EQ(LoadString(resources, 7, greeting, 64), 27);
    SHMENUBARINFO mb;
    mb.hwndParent = owner;
    mb.nToolBarId = 100;
    mb.hInstRes = resources;
    // A successful call fills in hwndMB, which the checks below use to find the bar.
    ASSERT_TRUE(SHCreateMenuBar(&mb));
    EXPECT_EQ(SHFindMenuBar(owner), mb.hwndMB);
    RECT bar, window;
    GetWindowRect(mb.hwndMB, &bar);
    GetWindowRect(owner, &window);
    EXPECT_EQ(bar.bottom, 320);
    EXPECT_EQ(window.bottom, bar.top);  // the owner was shortened above the bar
    // The point lies near the bottom left corner of the 240x320 screen, inside the bar.
    tap(20, 310);                       // the left soft key
    // The window belongs to this thread, so the loop has to dispatch what the tap left in the
    // queue before the recorded command can be read.
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    // The low word is the command, 101, and the high word is 0.
    EXPECT_EQ(GetWindowLong(owner, GWL_USERDATA), MAKEWPARAM(101, 0));
    EXPECT_EQ(GetForegroundWindow(), owner);  // the bar does not take the activation
    // The package has no menu bar resource 999, so the same structure, otherwise unchanged, must
    // now be refused.
    mb.nToolBarId = 999;
    EXPECT_FALSE(SHCreateMenuBar(&mb));
    FreeLibrary(resources);
}

// A program greys a soft key through the bar's button information, as a
// dialog greys "OK" while no file is chosen: the key then sends nothing.
TEST_F(ShellTest, MenuBarSoftKeyGreyedThroughButtonInfoSendsNothing) {
    HWND owner = make_window();
    HMODULE resources = LoadLibrary(u"\\Program Files\\Test Package\\TestProg.exe");
    ASSERT_NE(resources, nullptr);
    SHMENUBARINFO mb;
    mb.hwndParent = owner;
    mb.nToolBarId = 100;
    mb.hInstRes = resources;
    ASSERT_TRUE(SHCreateMenuBar(&mb));
    // Sends one of the two button information messages to the bar. The button is named by its
    // command id, not by its position.
    auto button_info = [&](UINT msg, int command, TBBUTTONINFO* info) {
        return SendMessage(mb.hwndMB, msg, static_cast<WPARAM>(command), reinterpret_cast<LPARAM>(info));
    };
    // Clears the recorded command, taps, dispatches and returns what was recorded. Without the
    // clearing, a command from an earlier tap would still be there; with it, 0 means that nothing
    // was sent.
    auto tapped_command = [&]() {
        SetWindowLong(owner, GWL_USERDATA, 0);
        tap(20, 310);  // the left soft key, command 101
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        return GetWindowLong(owner, GWL_USERDATA);
    };
    char16_t text[16] = {};
    TBBUTTONINFO info;
    // The mask tells which fields take part: here the state, and the text, which is copied into
    // the caller's buffer of 16 characters.
    info.dwMask = TBIF_STATE | TBIF_TEXT;
    info.pszText = text;
    info.cchText = 16;
    // A successful TB_GETBUTTONINFO returns the button's position counted from 0, so 1 is the
    // second key. That is why failure further down is -1 and not 0.
    EXPECT_EQ(button_info(TB_GETBUTTONINFO, 102, &info), 1);
    EXPECT_EQ(std::u16string(text), u"Menu");
    EXPECT_EQ(info.fsState, TBSTATE_ENABLED);

    info.dwMask = TBIF_STATE;
    info.fsState = TBSTATE_INDETERMINATE;
    EXPECT_EQ(button_info(TB_SETBUTTONINFO, 101, &info), TRUE);
    // Cleared first, so that the state read back must have come from the bar and is not left over
    // from the call before.
    info.fsState = 0;
    // The 0 is the position of the left key here, not a failure.
    EXPECT_EQ(button_info(TB_GETBUTTONINFO, 101, &info), 0);
    EXPECT_EQ(info.fsState, TBSTATE_INDETERMINATE);
    EXPECT_EQ(tapped_command(), 0);
    // Enabling the key again must bring the command back, which shows that the silence before came
    // from the grey state.
    info.fsState = TBSTATE_ENABLED;
    button_info(TB_SETBUTTONINFO, 101, &info);
    EXPECT_EQ(tapped_command(), MAKEWPARAM(101, 0));

    // One call that the bar must refuse, with the error it must leave: an unknown command, a
    // structure size that is too small, and a field the bar does not handle.
    struct Refusal {
        int command;
        DWORD mask;
        UINT size;
        DWORD error;
    } refusals[] = {
        {999, TBIF_STATE, sizeof(TBBUTTONINFO), ERROR_INVALID_PARAMETER},
        {101, TBIF_STATE, 8, ERROR_INVALID_PARAMETER},
        {101, TBIF_IMAGE, sizeof(TBBUTTONINFO), ERROR_NOT_SUPPORTED},
    };
    for (const Refusal& r : refusals) {
        info.dwMask = r.mask;
        // The structure is reused from row to row, so its size is set each time; otherwise the 8
        // of the second row would spoil the third.
        info.cbSize = r.size;
        EXPECT_EQ(button_info(TB_SETBUTTONINFO, r.command, &info), FALSE) << r.command << " " << r.mask;
        EXPECT_EQ(button_info(TB_GETBUTTONINFO, r.command, &info), -1) << r.command << " " << r.mask;
        EXPECT_EQ(GetLastError(), r.error) << r.command << " " << r.mask;
    }
    FreeLibrary(resources);
}

// The desktop lies under the whole screen, the work area below the task
// bar: where a program in front hides the bar, the band shows the desktop,
// and a tap there activates it, which brings the bar back.
TEST_F(ShellTest, FullScreenHidesTheTaskBarWhileThatWindowIsInFront) {
    RECT desktop, area;
    GetWindowRect(GetDesktopWindow(), &desktop);
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    // RECT has no comparison of its own. As a vector the four edges can be compared and are
    // printed when they differ.
    auto edges = [](const RECT& r) { return std::vector<LONG>{r.left, r.top, r.right, r.bottom}; };
    EXPECT_EQ(edges(desktop), (std::vector<LONG>{0, 0, 240, 320}));
    // The task bar takes the top 26 rows, so the work area starts at y 26, and the point (120, 10)
    // used below falls into the bar's band.
    EXPECT_EQ(edges(area), (std::vector<LONG>{0, 26, 240, 320}));
    HWND owner = make_window();
    HWND taskbar = FindWindow(u"HHTaskBar", nullptr);
    EXPECT_EQ(WindowFromPoint(POINT{120, 10}), taskbar);
    ASSERT_TRUE(SHFullScreen(owner, SHFS_HIDETASKBAR));
    settle();
    EXPECT_FALSE(IsWindowVisible(taskbar));
    EXPECT_EQ(WindowFromPoint(POINT{120, 10}), GetDesktopWindow());
    tap(120, 10);
    EXPECT_EQ(GetForegroundWindow(), GetDesktopWindow());
    EXPECT_TRUE(IsWindowVisible(taskbar));
    // The request stays with the window: bringing it to the front hides the bar again without
    // another SHFullScreen call.
    SetForegroundWindow(owner);
    settle();
    EXPECT_FALSE(IsWindowVisible(taskbar));
    // The same change as the tap made, this time through SetForegroundWindow, so both ways of
    // losing the front bring the bar back.
    SetForegroundWindow(GetDesktopWindow());
    settle();
    EXPECT_TRUE(IsWindowVisible(taskbar));
    SetForegroundWindow(owner);
    settle();
    EXPECT_FALSE(IsWindowVisible(taskbar));
    // Withdraws the request while the window is still in front, and the bar must return without a
    // change of activation.
    SHFullScreen(owner, SHFS_SHOWTASKBAR);
    settle();
    EXPECT_TRUE(IsWindowVisible(taskbar));
}

// Shared by the test thread and the menu threads. The test sets it before it starts a thread and
// destroys the menu after the thread has ended, so no lock is needed.
HMENU g_menu = nullptr;
// TrackPopupMenu does not return until the menu closes, which is why it runs on a thread of its
// own. TPM_RETURNCMD makes it return the chosen command, or 0 for none, and the exit code carries
// that to the test.
DWORD menu_thread(void* param) {
    auto owner = static_cast<HWND>(param);
    return static_cast<DWORD>(TrackPopupMenu(g_menu, TPM_RETURNCMD, 50, 100, 0, owner, nullptr));
}

TEST_F(ShellTest, PopupMenuChoosesOrClosesOnATapOutside) {
    HWND owner = make_window();
    g_menu = CreatePopupMenu();
    AppendMenu(g_menu, MF_STRING, 11, u"Open");
    AppendMenu(g_menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(g_menu, MF_STRING, 12, u"Close");
    EXPECT_EQ(GetMenuItemCount(g_menu), 3);
    for (int round = 0; round < 2; ++round) {
        HANDLE t = CreateThread(nullptr, 0, menu_thread, owner, 0, nullptr);
        settle();
        std::vector<device::OpenMenuItem> items;
        ASSERT_TRUE(device::open_menu_items(&items));
        ASSERT_EQ(items.size(), 3u);
        // A separator is an entry of its own and is reported as "-", so "Close" is at index 2.
        EXPECT_EQ(items[1].text, u"-");
        // The first round taps the middle of "Close" and expects 12; the second taps away from the
        // menu and expects 0.
        if (round == 0) tap((items[2].rect.left + items[2].rect.right) / 2, (items[2].rect.top + items[2].rect.bottom) / 2);
        else tap(230, 300);
        WaitForSingleObject(t, INFINITE);
        // Neither round expects 99, so an exit code that was not fetched cannot pass for a result.
        DWORD chosen = 99;
        GetExitCodeThread(t, &chosen);
        EXPECT_EQ(chosen, round == 0 ? 12u : 0u);
        EXPECT_FALSE(device::open_menu_items(&items));
        CloseHandle(t);
    }
    DestroyMenu(g_menu);
}

// The keys and commands windows received, in order, for the menu's keys.
struct Seen {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    bool operator==(const Seen& o) const { return hwnd == o.hwnd && msg == o.msg && wParam == o.wParam; }
};
// Filled by seen_proc on whichever thread owns the window. The test clears it once the menu is
// open and compares it after the menu's thread has ended.
std::vector<Seen> g_seen;

// Lets the test framework print the entries when two lists differ.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{" << s.hwnd << " msg " << s.msg << " wParam " << s.wParam << "}";
}

LRESULT seen_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR || msg == WM_COMMAND)
        g_seen.push_back(Seen{hwnd, msg, wParam});
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The window runs from y 26 to 294, below the task bar and with 26 rows left free at the bottom of
// the screen.
HWND make_seen_window(const char16_t* title) {
    WNDCLASS wc;
    wc.lpfnWndProc = seen_proc;
    wc.lpszClassName = u"Seen";
    RegisterClass(&wc);
    return CreateWindowEx(0, u"Seen", title, WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
}

// A program's menu: its own window owns the menu (and with own_focus holds
// the focus); the chosen command is posted to it and handled here.
struct KeyedMenu {
    // The test fills in own_focus before the thread starts, and the thread reports its window in
    // owner. The structure is a local of the test, so it has to outlive the thread.
    bool own_focus = false;
    HWND owner = nullptr;
};

DWORD keyed_menu_thread(void* param) {
    auto* run = static_cast<KeyedMenu*>(param);
    run->owner = make_seen_window(u"Bar");
    if (run->own_focus) SetFocus(run->owner);
    // Without TPM_RETURNCMD the chosen command is posted to the owner. The loop that follows must
    // therefore run before DestroyWindow, or the command would be lost with the window.
    TrackPopupMenu(g_menu, 0, 50, 100, 0, run->owner, nullptr);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    DestroyWindow(run->owner);
    return 0;
}

// While a popup menu is open it takes the keys, whichever thread holds the
// focus (a program's own menu, or the engine's on the shell's task bar): the
// arrows move the highlight past separators and greyed items and round the
// ends, Return chooses as a tap does, Escape closes; no key reaches a window.
TEST_F(ShellTest, AnOpenPopupMenuTakesTheKeys) {
    g_menu = CreatePopupMenu();
    AppendMenu(g_menu, MF_STRING, 11, u"Open");
    AppendMenu(g_menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(g_menu, MF_STRING | MF_GRAYED, 13, u"Greyed");
    AppendMenu(g_menu, MF_STRING, 12, u"Close");
    HWND beneath = make_seen_window(u"Beneath");
    struct Case {
        const char* what;
        std::vector<UINT> keys;
        WORD command;  // 0: closed without one
    };
    // No item is highlighted when the menu opens. From there Down goes to "Open" (11), a second
    // Down skips the separator and the greyed item to "Close" (12), and a third wraps round to
    // "Open".
    const Case cases[] = {
        {"down, return: the first item", {VK_DOWN, VK_RETURN}, 11},
        {"down twice: past the separator and the greyed item", {VK_DOWN, VK_DOWN, VK_RETURN}, 12},
        {"up from none: the last item", {VK_UP, VK_RETURN}, 12},
        {"down past the last: round to the first", {VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, 11},
        {"left and right change nothing", {VK_DOWN, VK_LEFT, VK_RIGHT, VK_RETURN}, 11},
        {"escape: no command", {VK_DOWN, VK_ESCAPE}, 0},
        {"return with nothing highlighted: no command", {VK_RETURN}, 0},
    };
    for (bool own_focus : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (own_focus ? " (the menu's thread has the focus)" : ""));
            // Each case starts with the focus on this thread's window, wherever the case before
            // left it.
            SetFocus(beneath);
            KeyedMenu run;
            run.own_focus = own_focus;
            HANDLE t = CreateThread(nullptr, 0, keyed_menu_thread, &run, 0, nullptr);
            settle();
            std::vector<device::OpenMenuItem> items;
            ASSERT_TRUE(device::open_menu_items(&items));
            // Cleared after the menu has opened, so that just the messages caused by the keys
            // below are compared.
            g_seen.clear();
            // Settling after each key lets it act on the highlight that the key before it left.
            for (UINT vk : c.keys) {
                device::inject_key(vk);
                settle();
            }
            // The menu's window goes and activation comes back here: this
            // thread serves what is sent to it while it waits.
            MSG msg;
            // The zero timeout makes this a poll. A blocking wait would keep this thread from
            // dispatching, and the menu's thread may need an answer from it to finish.
            while (WaitForSingleObject(t, 0) != WAIT_OBJECT_0) {
                while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
                settle();
            }
            CloseHandle(t);
            EXPECT_FALSE(device::open_menu_items(&items));
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
            // The comparison covers the whole list, so it also proves that no key-down, key-up or
            // character message got through to either window.
            std::vector<Seen> expected;
            if (c.command != 0) expected.push_back(Seen{run.owner, WM_COMMAND, MAKEWPARAM(c.command, 0)});
            EXPECT_EQ(g_seen, expected);
        }
    }
    // With the menu gone the keys reach the focus again.
    SetFocus(beneath);
    g_seen.clear();
    // One injected key is a press and a release, hence the two expected messages. VK_DOWN produces
    // no WM_CHAR.
    device::inject_key(VK_DOWN);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    EXPECT_EQ(g_seen, (std::vector<Seen>{{beneath, WM_KEYDOWN, VK_DOWN}, {beneath, WM_KEYUP, VK_DOWN}}));
    DestroyMenu(g_menu);
}

// Blocks until the box is dismissed and passes the pressed button's id on as the exit code.
DWORD box_thread(void* param) {
    return static_cast<DWORD>(MessageBox(static_cast<HWND>(param), u"Saved.", u"Notes", MB_OK | MB_ICONINFORMATION));
}

TEST_F(ShellTest, MessageBoxIsModalUntilOk) {
    HWND owner = make_window();
    HANDLE t = CreateThread(nullptr, 0, box_thread, owner, 0, nullptr);
    settle();
    HWND box = FindWindow(u"Dialog", u"Notes");
    ASSERT_NE(box, nullptr);
    // Modal here means that the owner is disabled while the box is open; it must be enabled again
    // at the end.
    EXPECT_FALSE(IsWindowEnabled(owner));
    EXPECT_EQ(GetForegroundWindow(), box);
    device::inject_key(VK_RETURN);
    // The owner belongs to this thread: it answers the box's messages (enable,
    // activate) while the box closes.
    for (int i = 0; i < 100 && WaitForSingleObject(t, 0) == WAIT_TIMEOUT; ++i) settle();
    DWORD result = 0;
    GetExitCodeThread(t, &result);
    EXPECT_EQ(result, static_cast<DWORD>(IDOK));
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(box));
    CloseHandle(t);
}

}  // namespace
