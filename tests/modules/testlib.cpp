// A library module with one export, for tests of loading and unloading.
#include "platform/api/window.h"

extern "C" ce::LRESULT DefaultProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    return ce::DefWindowProc(hwnd, msg, wParam, lParam);
}
