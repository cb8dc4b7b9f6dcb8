// "\Windows\testwin.exe TITLE": a titled window that writes the messages it
// gets to the device log, for scenarios about activation, touch and program
// starts. Escape closes it; its program then ends.
#include <cstdio>
#include <string>

#include "device/core/Programs.h"
#include "platform/api/text.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace device {
namespace {

using namespace ce;

struct MessageName {
    UINT msg;
    const char* name;
};

// Also the filter: log_message drops a message that is not in this table.
constexpr MessageName kLogged[] = {
    {WM_CREATE, "WM_CREATE"},         {WM_DESTROY, "WM_DESTROY"},
    {WM_ACTIVATE, "WM_ACTIVATE"},     {WM_SETFOCUS, "WM_SETFOCUS"},
    {WM_KILLFOCUS, "WM_KILLFOCUS"},   {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"},
    {WM_MOUSEMOVE, "WM_MOUSEMOVE"},   {WM_LBUTTONUP, "WM_LBUTTONUP"},
    {WM_KEYDOWN, "WM_KEYDOWN"},       {WM_KEYUP, "WM_KEYUP"},
    {WM_CHAR, "WM_CHAR"},             {WM_TIMER, "WM_TIMER"},
    {WM_CLOSE, "WM_CLOSE"},           {WM_SETTINGCHANGE, "WM_SETTINGCHANGE"},
    {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
};

std::string title_of(HWND hwnd) {
    // WM_ACTIVATE may come without another window, and the log then says so instead of showing an
    // empty title.
    if (hwnd == nullptr) return "(none)";
    char16_t buffer[128];
    GetWindowText(hwnd, buffer, 128);
    std::string out = "\"" + narrow(buffer) + "\"";
    return out;
}

// Writes one line per listed message: the window's title, the message's name, and details where
// the switch has some. Escape pressed in a window titled "Test" gives "Test WM_KEYDOWN 0x1B".
void log_message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const char* name = nullptr;
    for (const MessageName& m : kLogged)
        if (m.msg == msg) name = m.name;
    if (name == nullptr) return;
    char detail[160] = "";
    switch (msg) {
        case WM_ACTIVATE: {
            static const char* states[] = {"WA_INACTIVE", "WA_ACTIVE", "WA_CLICKACTIVE"};
            // The remainder keeps the index within the three names. The temporary string lives
            // until the call returns, so its c_str() may be passed here; a long title is cut to
            // fit the buffer.
            std::snprintf(detail, sizeof detail, " %s other=%s", states[LOWORD(wParam) % 3],
                          title_of(reinterpret_cast<HWND>(lParam)).c_str());
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP:
            // The macros read the coordinates as signed numbers, so a point left of or above the
            // client area shows as negative.
            std::snprintf(detail, sizeof detail, " x=%d y=%d keys=%u", GET_X_LPARAM(lParam),
                          GET_Y_LPARAM(lParam), static_cast<unsigned>(wParam));
            break;
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_TIMER:
            std::snprintf(detail, sizeof detail, " 0x%02X", static_cast<unsigned>(wParam));
            break;
        case WM_SETTINGCHANGE:
            std::snprintf(detail, sizeof detail, " 0x%X", static_cast<unsigned>(wParam));
            break;
        default:
            break;
    }
    // Holds at most 127 characters and the closing zero; a longer title is cut in the log.
    char16_t title[128];
    GetWindowText(hwnd, title, 128);
    std::string line = narrow(title) + " " + name + detail;
    OutputDebugString(ce::AnsiToWide(line).c_str());
}

LRESULT test_window_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Logged before it is handled, so WM_DESTROY is in the log before the quit message is posted.
    log_message(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_KEYDOWN:
            // Posted rather than destroying the window here, so that WM_CLOSE arrives as a message
            // of its own and is logged. DefWindowProc then destroys the window, and WM_DESTROY
            // ends the loop.
            if (wParam == VK_ESCAPE) PostMessage(hwnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_SETTINGCHANGE:
            // Like any program of the device, it fills the work area again after a turn.
            if (wParam == SETTINGCHANGE_RESET) {
                RECT area;
                SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
                // MoveWindow takes a width and a height, hence the differences of the edges.
                MoveWindow(hwnd, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
            }
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

int test_window_main(HINSTANCE instance, HINSTANCE, LPWSTR cmdline, int show) {
    WNDCLASS wc;
    wc.lpfnWndProc = test_window_proc;
    wc.hInstance = instance;
    wc.lpszClassName = u"TestWindow";
    RegisterClass(&wc);
    // A missing or empty command line gives the title "Test"; otherwise the whole line is the
    // title, spaces included.
    std::u16string title = cmdline != nullptr && cmdline[0] != 0 ? cmdline : u"Test";
    HWND hwnd = CreateWindowEx(0, u"TestWindow", title.c_str(), 0, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    // Without a window no WM_DESTROY would come to post the quit message, and the loop below would
    // wait forever.
    if (hwnd == nullptr) return 1;
    ShowWindow(hwnd, show);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // The value given to PostQuitMessage, here 0.
    return static_cast<int>(msg.wParam);
}

const bool registered = register_builtin_program(u"\\Windows\\testwin.exe", test_window_main);

}  // namespace
}  // namespace device
