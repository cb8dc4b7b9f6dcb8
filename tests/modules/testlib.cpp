// A library module with a few exports, for tests of loading and unloading:
// a window procedure, a dialog procedure and threads' start routines.
#include "platform/api/dialogs.h"
#include "platform/api/modules.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

extern "C" ce::LRESULT DefaultProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    return ce::DefWindowProc(hwnd, msg, wParam, lParam);
}

// Leaves every message to the dialog manager.
extern "C" ce::INT_PTR DialogProc(ce::HWND, ce::UINT, ce::WPARAM, ce::LPARAM) { return ce::FALSE; }

// Frees the library it lies in, then returns into it.
extern "C" ce::DWORD FreeAndReturn(void* library) {
    ce::FreeLibrary(static_cast<ce::HMODULE>(library));
    return 0;
}

// Ticks every 10 ms for ten seconds of device time.
extern "C" ce::DWORD Ticker(void*) {
    for (int i = 0; i < 1000; ++i) ce::Sleep(10);
    return 0;
}
