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
constexpr DWORD SHRG_NOANIMATION = 0x00000010;   // draw no ring of dots while waiting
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
// larger movement first answers 0 and leaves those messages queued. While
// it waits a ring of red dots fills in round the point, over the screen,
// and goes when the wait ends; SHRG_NOANIMATION leaves it out.
DWORD SHRecognizeGesture(SHRGINFO* info);

}  // namespace ce

namespace ce {

// --- Menu bars -------------------------------------------------------------

constexpr DWORD SHCMBF_EMPTYBAR = 0x0001;
constexpr DWORD SHCMBF_HIDDEN = 0x0002;
constexpr DWORD SHCMBF_HIDESIPBUTTON = 0x0004;
constexpr DWORD SHCMBF_COLORBK = 0x0008;

struct SHMENUBARINFO {
    DWORD cbSize = sizeof(SHMENUBARINFO);
    HWND hwndParent = nullptr;
    DWORD dwFlags = 0;
    UINT nToolBarId = 0;       // the RT_MENUBAR resource with the two soft keys
    HINSTANCE hInstRes = nullptr;
    int nBmpId = 0;
    int cBmpImages = 0;
    HWND hwndMB = nullptr;     // receives the menu bar
    COLORREF clrBk = 0;
};

// Makes the menu bar of a top-level window: a window of class "menu_worker"
// across the bottom of the screen, owned by hwndParent, whose soft keys send
// WM_COMMAND to it. The parent is shortened so that the bar does not cover it.
// Call on the parent's thread. The bar answers TB_GETBUTTONINFO and
// TB_SETBUTTONINFO (views.h) for a soft key by its command: state, text and
// command. A key without TBSTATE_ENABLED (TBSTATE_INDETERMINATE alone, say)
// is drawn greyed and sends nothing when tapped.
BOOL SHCreateMenuBar(SHMENUBARINFO* info);
// The menu bar of a window, or 0.
HWND SHFindMenuBar(HWND hwnd);

// --- Full screen -------------------------------------------------------------

constexpr DWORD SHFS_SHOWTASKBAR = 0x0001;
constexpr DWORD SHFS_HIDETASKBAR = 0x0002;
constexpr DWORD SHFS_SHOWSIPBUTTON = 0x0004;
constexpr DWORD SHFS_HIDESIPBUTTON = 0x0008;
constexpr DWORD SHFS_SHOWSTARTICON = 0x0010;
constexpr DWORD SHFS_HIDESTARTICON = 0x0020;

// What the shell shows while this window is in front: the task bar, the
// input-panel button, the start icon. Takes effect at once when it is in front.
BOOL SHFullScreen(HWND hwnd, DWORD state);

// --- Folders, shortcuts, file information ------------------------------------

constexpr int CSIDL_PROGRAMS = 0x0002;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_STARTMENU = 0x000B;
constexpr int CSIDL_WINDOWS = 0x0024;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;

// The device path of a special folder (buffer of MAX_PATH characters); with
// create, a missing folder is made. FALSE when it is missing or unknown.
BOOL SHGetSpecialFolderPath(HWND owner, LPWSTR path, int csidl, BOOL create);
// The command line a shortcut file holds, trimmed. FALSE for a file that is
// missing or not a shortcut.
BOOL SHGetShortcutTarget(LPCWSTR shortcut, LPWSTR target, int maxCount);

constexpr UINT SHGFI_LARGEICON = 0x0000;
constexpr UINT SHGFI_SMALLICON = 0x0001;
constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x0010;
constexpr UINT SHGFI_ICON = 0x0100;
constexpr UINT SHGFI_DISPLAYNAME = 0x0200;
constexpr UINT SHGFI_TYPENAME = 0x0400;
constexpr UINT SHGFI_ATTRIBUTES = 0x0800;
constexpr UINT SHGFI_SYSICONINDEX = 0x4000;

struct SHFILEINFO {
    HICON hIcon = nullptr;
    int iIcon = 0;
    DWORD dwAttributes = 0;
    WCHAR szDisplayName[260] = {};
    WCHAR szTypeName[80] = {};
};

// Information about a device path: its type name ("Folder", "System Folder",
// "Removable Storage", "Application", "TXT File" ...), display name, icon
// (a new icon the caller destroys) or index in the system image list. With
// SHGFI_SYSICONINDEX answers the system image list, else nonzero on success.
UINT_PTR SHGetFileInfo(LPCWSTR path, DWORD attributes, SHFILEINFO* info, UINT size, UINT flags);

}  // namespace ce
