// A booted device with the product installed, the device's programs to
// switch between, and Pivrane started as the engine would start it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "InstalledDevice.h"
#include "device/core/Device.h"
#include "device/core/Input.h"
#include "device/installer/Installer.h"
#include "platform/api/dialogs.h"
#include "platform/api/modules.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace switchertest {

// Drives a whole device from a test: Boot comes first, then launch opens programs, start_switcher
// puts the strip over them, and touches and keys go in as a user's would. Each of these steps
// settles the device before it returns, so a test can look at strip() or foreground_title()
// straight away. The window is searched for anew on each call, so no handle outlives a closed
// strip.
class SwitcherFixture : public ::testing::Test {
protected:
    void Boot(int width, int height) { product_test::boot_installed(width, height); }
    void TearDown() override {
        // A test that boots several times shuts the device down itself, so there may be nothing
        // left to stop.
        if (device::Device::running()) device::Device::shutdown();
    }

    static void settle() { product_test::settle(); }
    static void launch(const char16_t* path, const char16_t* args = nullptr) {
        ce::SHELLEXECUTEINFO info;
        info.lpVerb = u"open";
        info.lpFile = path;
        info.lpParameters = args;
        info.nShow = ce::SW_SHOW;
        // A failed assertion leaves only this function; the calling test goes on.
        ASSERT_TRUE(ce::ShellExecuteEx(&info));
        settle();
    }
    static void start_switcher(const char16_t* y) { launch(u"\\Program Files\\Zemrick\\Pivrane.exe", y); }
    // The strip's window, or null when the switcher is not open.
    static ce::HWND strip() {
        // Walks the top-level windows from the front.
        for (ce::HWND w = ce::GetWindow(ce::GetDesktopWindow(), ce::GW_HWNDFIRST); w != nullptr;
             w = ce::GetWindow(w, ce::GW_HWNDNEXT)) {
            char16_t cls[32];
            ce::GetClassName(w, cls, 32);
            ce::DWORD pid = 0;
            ce::GetWindowThreadProcessId(w, &pid);
            // Other programs can have dialogs too, so the owning process decides.
            if (std::u16string(cls) == u"Dialog" && ce::IsWindowVisible(w) && is_switcher_process(pid)) return w;
        }
        return nullptr;
    }
    static bool is_switcher_process(ce::DWORD pid) {
        ce::HANDLE p = ce::OpenProcess(0, ce::FALSE, pid);
        if (p == nullptr) return false;
        char16_t path[260];
        // The process handle stands in for a module, which yields the path of that process's
        // program.
        ce::GetModuleFileName(reinterpret_cast<ce::HMODULE>(p), path, 260);
        ce::CloseHandle(p);
        return std::u16string(path) == u"\\Program Files\\Zemrick\\Pivrane.exe";
    }
    static std::u16string foreground_title() {
        char16_t t[64] = {};
        ce::GetWindowText(ce::GetForegroundWindow(), t, 64);
        return t;
    }
    static void touch(device::Touch kind, int x, int y) {
        device::inject_touch(kind, x, y);
        settle();
    }
    static void tap(int x, int y) {
        touch(device::Touch::Down, x, y);
        touch(device::Touch::Up, x, y);
    }
    static void swipe(int x0, int y0, int x1, int y1) {
        touch(device::Touch::Down, x0, y0);
        // One move halfway, (137, 121) for a swipe from (150, 120) to (125, 122).
        touch(device::Touch::Move, (x0 + x1) / 2, (y0 + y1) / 2);
        touch(device::Touch::Up, x1, y1);
    }
    static void key(ce::UINT vk) {
        device::inject_key(vk);
        settle();
    }
    static void wait(ce::DWORD ms) {
        ce::Sleep(ms);
        settle();
    }
};

}  // namespace switchertest
