// A program module: a window titled by its command line whose WM_APP answers
// a count kept in the module's own data, so each process shows its own.
#include "platform/api/window.h"

namespace {

int g_count = 0;

ce::LRESULT proc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    if (msg == ce::WM_APP) return ++g_count;
    if (msg == ce::WM_DESTROY) ce::PostQuitMessage(0);
    return ce::DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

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
