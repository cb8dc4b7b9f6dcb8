// Options.exe on a booted device with the product installed, and the
// touches that drive its sheet, pages and dialogs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InstalledDevice.h"
#include "device/core/Device.h"
#include "device/core/Input.h"
#include "device/core/Programs.h"
#include "device/installer/Installer.h"
#include "device/shell/PopupMenu.h"
#include "platform/api/controls.h"
#include "platform/api/gdi.h"
#include "platform/api/propsheet.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"

namespace options_test {

using namespace ce;

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Boots a device of a screen size, opens the sheet and works it by touch;
// a test opens and closes the program itself, and may boot again.
class OptionsProgram : public ::testing::Test {
protected:
    void Boot(int width, int height) { product_test::boot_installed(width, height); }
    void TearDown() override {
        if (device::Device::running()) device::Device::shutdown();
    }
    static void settle() { product_test::settle(); }
    static void wait(DWORD ms) {
        Sleep(ms);
        settle();
    }
    static void tap(POINT p) {
        device::inject_touch(device::Touch::Down, p.x, p.y);
        settle();
        device::inject_touch(device::Touch::Up, p.x, p.y);
        settle();
    }
    // The running engines' process ids.
    static std::vector<DWORD> engines() {
        std::vector<DWORD> ids;
        device::Device& dev = device::Device::get();
        device::Lock lk(dev.mu);
        for (auto& p : dev.processes)
            if (!p->ended && device::equal_ignore_case(device::file_name_of(p->path), u"Zemrick.exe")) ids.push_back(p->id);
        return ids;
    }
    void Open() {
        SHELLEXECUTEINFO info;
        info.lpFile = u"\\Program Files\\Zemrick\\Options.exe";
        ASSERT_TRUE(ShellExecuteEx(&info));
        settle();
        sheet_ = FindWindow(u"Dialog", u"Options");
        ASSERT_NE(sheet_, nullptr);
        ASSERT_EQ(GetForegroundWindow(), sheet_);
    }
    HWND Page() const { return reinterpret_cast<HWND>(SendMessage(sheet_, PSM_GETCURRENTPAGEHWND, 0, 0)); }
    void TapKey(HWND owner, bool left) {
        HWND bar = SHFindMenuBar(owner);
        ASSERT_NE(bar, nullptr);
        RECT r;
        GetWindowRect(bar, &r);
        tap(POINT{left ? r.left + (r.right - r.left) / 8 : r.right - (r.right - r.left) / 8, (r.top + r.bottom) / 2});
    }
    void Choose(const std::u16string& text) {
        std::vector<device::OpenMenuItem> items;
        ASSERT_TRUE(device::open_menu_items(&items));
        for (const device::OpenMenuItem& i : items)
            if (i.text == text) {
                tap(POINT{(i.rect.left + i.rect.right) / 2, (i.rect.top + i.rect.bottom) / 2});
                return;
            }
        FAIL() << "no such item";
    }
    void ShowTab(int index) {
        HWND tabs = reinterpret_cast<HWND>(SendMessage(sheet_, PSM_GETTABCONTROL, 0, 0));
        RECT r{};
        SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(tabs, &p);
        tap(p);
    }
    // Cancels the sheet; a program left open at shutdown would leave its
    // controls behind (a device ends no window of a program it stops).
    void Close() {
        TapKey(sheet_, false);
        wait(100);
        EXPECT_EQ(FindWindow(u"Dialog", u"Options"), nullptr);
    }
    void SaveAndExit() {
        TapKey(sheet_, true);
        Choose(u"Save and Exit");
        wait(300);
    }
    static COLORREF Pixel(HWND hwnd, int x, int y) {
        HDC dc = GetDC(hwnd);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(hwnd, dc);
        return c;
    }
    // Pixels that are not white in a rectangle of the window's client area.
    static int Inked(HWND hwnd, RECT r) {
        HDC dc = GetDC(hwnd);
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += GetPixel(dc, x, y) != kWhite;
        ReleaseDC(hwnd, dc);
        return n;
    }
    static RECT ChildRect(HWND parent, int id) {
        RECT r;
        GetWindowRect(GetDlgItem(parent, id), &r);
        POINT tl{r.left, r.top}, br{r.right, r.bottom};
        ScreenToClient(parent, &tl);
        ScreenToClient(parent, &br);
        return RECT{tl.x, tl.y, br.x, br.y};
    }

    // Taps the centre of a control.
    static void TapControl(HWND parent, int id) {
        const RECT r = ChildRect(parent, id);
        POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(parent, &centre);
        tap(centre);
    }

    HWND sheet_ = nullptr;
};

}  // namespace options_test
