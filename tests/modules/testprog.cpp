// A program module: a window titled by its command line whose WM_APP answers
// a count kept in the module's own data, so each process shows its own.
#include "platform/api/resources.h"
#include "platform/api/window.h"

namespace {

int g_count = 0;

ce::LRESULT proc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    if (msg == ce::WM_APP) return ++g_count;
    if (msg == ce::WM_DESTROY) ce::PostQuitMessage(0);
    return ce::DefWindowProc(hwnd, msg, wParam, lParam);
}

// A 2x2 icon in both sizes: red, green / blue, transparent.
const ce::DWORD kPixels[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000};
const ce::ICON_TEMPLATE kIcon = {2, 2, kPixels};
const ce::DWORD kArrow[] = {0x00000000, 0x00FFFFFF, 0x00FF8000, 0x000000FF, 0x0000FF00, 0x00102030};
const ce::BITMAP_TEMPLATE kBitmap = {3, 2, kArrow};
const ce::MENUBAR_TEMPLATE kMenuBar = {{u"Done", 101}, {u"Menu", 102}};
const char16_t kGreeting[] = u"Hello from the test program";

const ce::RESOURCE_ENTRY kResources[] = {
    {ce::RT_ICON, 1, &kIcon, sizeof kIcon},
    {ce::RT_ICON, 2, &kIcon, sizeof kIcon},
    {ce::RT_MENUBAR, 100, &kMenuBar, sizeof kMenuBar},
    {ce::RT_STRING, 7, kGreeting, sizeof kGreeting},
    {ce::RT_BITMAP, 20, &kBitmap, sizeof kBitmap},
};

}  // namespace

extern "C" const ce::RESOURCE_ENTRY* ModuleResources(ce::DWORD* count) {
    *count = sizeof kResources / sizeof kResources[0];
    return kResources;
}

extern "C" int WinMain(ce::HINSTANCE instance, ce::HINSTANCE, ce::LPWSTR cmdline, int show) {
    ce::WNDCLASS wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.lpszClassName = u"TestProgram";
    ce::RegisterClass(&wc);
    ce::HWND hwnd = ce::CreateWindowEx(0, u"TestProgram", cmdline, 0, ce::CW_USEDEFAULT, ce::CW_USEDEFAULT,
                                       ce::CW_USEDEFAULT, ce::CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    ce::ShowWindow(hwnd, show);
    ce::MSG msg;
    while (ce::GetMessage(&msg, nullptr, 0, 0)) ce::DispatchMessage(&msg);
    return static_cast<int>(msg.wParam);
}
