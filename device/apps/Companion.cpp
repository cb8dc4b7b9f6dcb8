// "\Windows\companion.exe": the companion stand-in. A hidden window of class
// "RovaskHook" answers the engine's messages and appends each message of the
// companion protocol it receives to "\Windows\companion.log" as a line
// "MSG WPARAM LPARAM" in decimal. Started with "announce" it tells a running
// engine its window (3084); with "forget" it tells the engine to forget it
// (3084 with 0) and ends.
#include <cstdio>
#include <string>

#include "device/core/Programs.h"
#include "platform/api/files.h"
#include "platform/api/window.h"

namespace device {
namespace {

using namespace ce;

constexpr UINT kHello = 3082;
constexpr UINT kCompanionWindow = 3084;
constexpr UINT kBye = 3085;

void append_to_log(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (ce::FILE* log = ce::fopen("\\Windows\\companion.log", "a")) {
        char line[64];
        int n = std::snprintf(line, sizeof line, "%u %llu %lld\r\n", msg,
                              static_cast<unsigned long long>(wParam), static_cast<long long>(lParam));
        ce::fwrite(line, 1, static_cast<std::size_t>(n), log);
        ce::fclose(log);
    }
}

LRESULT companion_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= kHello && msg <= kBye) {
        append_to_log(msg, wParam, lParam);
        return 0;
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

int companion_main(HINSTANCE instance, HINSTANCE, LPWSTR cmdline, int) {
    std::u16string mode = cmdline != nullptr ? cmdline : u"";
    if (mode == u"forget") {
        if (HWND engine = FindWindow(u"TOVARINOSTRELLE", nullptr)) SendMessage(engine, kCompanionWindow, 0, 0);
        return 0;
    }
    WNDCLASS wc;
    wc.lpfnWndProc = companion_proc;
    wc.hInstance = instance;
    wc.lpszClassName = u"RovaskHook";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, u"RovaskHook", u"", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (hwnd == nullptr) return 1;
    if (mode == u"announce")
        if (HWND engine = FindWindow(u"TOVARINOSTRELLE", nullptr))
            SendMessage(engine, kCompanionWindow, 0, reinterpret_cast<LPARAM>(hwnd));
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return 0;
}

const bool registered = register_builtin_program(u"\\Windows\\companion.exe", companion_main);

}  // namespace
}  // namespace device
