// The shell's execute operation.
#pragma once

#include "platform/api/messages.h"
#include "platform/api/types.h"

namespace ce {

constexpr DWORD SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr DWORD SEE_MASK_FLAG_NO_UI = 0x00000400;

struct SHELLEXECUTEINFO {
    DWORD cbSize = sizeof(SHELLEXECUTEINFO);
    DWORD fMask = 0;
    HWND hwnd = nullptr;
    LPCWSTR lpVerb = nullptr;
    LPCWSTR lpFile = nullptr;
    LPCWSTR lpParameters = nullptr;
    LPCWSTR lpDirectory = nullptr;
    int nShow = 0;
    HINSTANCE hInstApp = nullptr;
    HANDLE hProcess = nullptr;
};

// Starts the program at lpFile (a device path; a bare name is looked for in
// lpDirectory, then "\Windows") with lpParameters as its command line. With
// SEE_MASK_NOCLOSEPROCESS hProcess receives a handle the caller must close.
// Fails with ERROR_FILE_NOT_FOUND when there is no such program.
BOOL ShellExecuteEx(SHELLEXECUTEINFO* info);

// --- Tap-and-hold ------------------------------------------------------------

constexpr DWORD SHRG_RETURNCMD = 0x00000001;     // answer the result instead of sending it
constexpr DWORD SHRG_NOTIFYPARENT = 0x00000002;  // send the result to the window's parent
constexpr DWORD SHRG_LONGDELAY = 0x00000008;     // wait 1000 ms instead of 600 ms
constexpr UINT GN_CONTEXTMENU = 1000;

struct SHRGINFO {
    DWORD cbSize = sizeof(SHRGINFO);
    HWND hwndClient = nullptr;
    POINT ptDown;  // client coordinates of hwndClient
    DWORD dwFlags = 0;
};

// The WM_NOTIFY of a recognised hold: code GN_CONTEXTMENU, the point in screen coordinates.
struct NMRGINFO {
    NMHDR hdr;
    POINT ptAction;
    DWORD dwItemSpec = 0;
};

// Call on the thread of hwndClient right after its touch-down. Waits in
// device time: when the stylus stays within 5 pixels for the hold delay it
// answers GN_CONTEXTMENU (or, without SHRG_RETURNCMD, sends WM_NOTIFY with
// NMRGINFO to the window, or its parent with SHRG_NOTIFYPARENT, and answers
// GN_CONTEXTMENU) and the release of that touch is swallowed. A release or a
// larger movement first answers 0 and leaves those messages queued.
DWORD SHRecognizeGesture(SHRGINFO* info);

}  // namespace ce
