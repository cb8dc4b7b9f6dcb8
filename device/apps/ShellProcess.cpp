// The shell process "shell32.exe": it owns the Today screen, which is also
// the desktop window (class "DesktopExplorerWindow", title "Desktop"), the
// bottom-most top-level window. What the Today screen shows is the device's
// apps' (Today.cpp); a device without them shows an empty desktop.
#include "device/core/Programs.h"
#include "device/core/Services.h"
#include "platform/api/gdi.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace device {
namespace {

using namespace ce;

LRESULT desktop_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int shell_main(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
    WNDCLASS wc;
    wc.lpfnWndProc = today_screen() != nullptr ? today_screen() : desktop_proc;
    // The default painting fills the desktop with the background colour.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BACKGROUND + 1);
    wc.hInstance = instance;
    wc.lpszClassName = u"DesktopExplorerWindow";
    RegisterClass(&wc);
    int w = GetSystemMetrics(SM_CXSCREEN);
    int h = GetSystemMetrics(SM_CYSCREEN);
    HWND desktop = CreateWindowEx(0, u"DesktopExplorerWindow", u"Desktop", WS_VISIBLE, 0, 0, w, h,
                                  nullptr, nullptr, instance, nullptr);
    {
        Device& dev = Device::get();
        Lock lk(dev.mu);
        dev.desktop = dev.window(desktop);
    }
    if (ShellExtension extend = shell_extension()) extend(instance, desktop);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

void boot_shell(Device& dev) {
    SHELLEXECUTEINFO info;
    info.lpFile = u"\\Windows\\shell32.exe";
    ShellExecuteEx(&info);
    Lock lk(dev.mu);
    dev.settle(lk, require_self());
}

const bool registered = register_builtin_program(u"\\Windows\\shell32.exe", shell_main) &&
                        register_service(Service{"shell", 50, boot_shell, nullptr});

}  // namespace
}  // namespace device
