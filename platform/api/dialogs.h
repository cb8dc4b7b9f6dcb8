// Dialogs built from templates held as resources: the window class "Dialog",
// the modal loop, the dialog manager's keys and controls by identifier.
//
// Functions that make or run a dialog run on the calling thread, which owns
// the dialog. A dead or unknown window handle makes a function fail (FALSE,
// 0 or a null handle) with ERROR_INVALID_WINDOW_HANDLE.
#pragma once

#include "platform/api/messages.h"
#include "platform/api/types.h"

namespace ce {

using INT_PTR = std::intptr_t;

// Dialog styles (the low bits of a dialog template's style).
constexpr DWORD DS_ABSALIGN = 0x0001;   // x, y are screen positions, not relative to the owner
constexpr DWORD DS_SETFONT = 0x0040;    // the template names the dialog's font
constexpr DWORD DS_MODALFRAME = 0x0080;
// A child dialog (a property page) whose controls the dialog manager of its
// top-level dialog treats as its own: keys, tab order, the default button.
constexpr DWORD DS_CONTROL = 0x0400;

// Extended style: the window asks the shell for an application button.
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

// One control of a dialog template. Positions and sizes are dialog units.
struct DLGITEM_TEMPLATE {
    LPCWSTR className;  // a registered class: "button", "static", "edit", "listbox", ...
    LPCWSTR text;
    WORD id;
    DWORD style;        // WS_CHILD is implied
    DWORD exStyle;
    short x, y, cx, cy;
};

// A dialog resource (RT_DIALOG). Positions and sizes are dialog units: a
// horizontal unit is a quarter of the font's average character width, a
// vertical one an eighth of its height.
struct DLG_TEMPLATE {
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    LPCWSTR title;
    WORD pointSize;     // with DS_SETFONT: the font's size in points
    LPCWSTR faceName;   // with DS_SETFONT: the font's face
    const DLGITEM_TEMPLATE* items;
    UINT itemCount;
};

// A dialog procedure answers TRUE for a message it handled (its answer to the
// sender in DWL_MSGRESULT), FALSE to leave it to the dialog manager. For
// WM_INITDIALOG, TRUE asks for the focus on the first control with WS_TABSTOP.
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// Window extra bytes of class "Dialog" (GetWindowLong / SetWindowLong).
constexpr int DWL_DLGPROC = 4;
constexpr int DWL_USER = 8;
constexpr int DLGWINDOWEXTRA = 12;

// Dialog manager messages.
constexpr UINT DM_GETDEFID = WM_USER + 0;  // answers MAKELRESULT(id, DC_HASDEFID)
constexpr UINT DM_SETDEFID = WM_USER + 1;  // wParam the default push button's id
constexpr WORD DC_HASDEFID = 0x534B;

// Makes the dialog of a RT_DIALOG resource of the instance's module (owned by
// owner's top-level window, which is disabled meanwhile) and runs a modal
// loop on the calling thread until EndDialog. The dialog is made hidden; its
// font (DS_SETFONT) and controls come first, then WM_INITDIALOG (lParam
// param), then it is shown when its template says WS_VISIBLE. Returns
// EndDialog's result, or -1 when the template is missing or bad
// (ERROR_RESOURCE_NAME_NOT_FOUND, ERROR_INVALID_PARAMETER) or the dialog
// window was destroyed without EndDialog. A WM_QUIT ends the loop and is
// posted again.
INT_PTR DialogBoxParam(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
inline INT_PTR DialogBox(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, templateName, owner, proc, 0);
}
// The same from a template in memory.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DLG_TEMPLATE* dialog, HWND owner, DLGPROC proc,
                               LPARAM param);
// Makes a modeless dialog from a RT_DIALOG resource on the calling thread and
// returns it (null as DialogBoxParam fails). Made in the same order as a
// modal one, without a loop of its own: the caller's message loop passes its
// messages through IsDialogMessage. A template with WS_CHILD makes a child of
// parent (placed in parent's client area), else a top-level window owned by
// parent's top-level window. It is shown when the template says WS_VISIBLE.
// DestroyWindow ends it; EndDialog does not apply.
HWND CreateDialogParam(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param);
// The same from a template in memory.
HWND CreateDialogIndirectParam(HINSTANCE instance, const DLG_TEMPLATE* dialog, HWND parent, DLGPROC proc,
                               LPARAM param);
// Ends a modal dialog of the calling thread: its loop returns result once the
// current message is done; the dialog is hidden and then destroyed.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The procedure of class "Dialog": offers every message to the dialog
// procedure, then does the dialog's default handling.
LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);
// The dialog manager's keys for a message of the dialog or its controls:
// Return sends WM_COMMAND with the default push button's id (IDOK when none,
// BN_CLICKED in the high half, the button or 0 as lParam), Escape IDCANCEL,
// Tab moves the focus among the WS_TABSTOP controls, the arrows within a
// group, unless the window's WM_GETDLGCODE asks for them. TRUE when the
// message was handled (dispatched or turned into a command).
BOOL IsDialogMessage(HWND dialog, MSG* msg);
// Converts a rectangle in dialog units of the dialog's font into pixels.
BOOL MapDialogRect(HWND dialog, RECT* rect);
BOOL SetDlgItemText(HWND dialog, int id, LPCWSTR text);
int GetDlgItemText(HWND dialog, int id, LPWSTR buffer, int maxCount);

constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

// --- The shell's full-screen dialogs ------------------------------------------

constexpr DWORD SHIDIM_FLAGS = 0x0001;
constexpr DWORD SHIDIF_DONEBUTTON = 0x0001;          // a caption OK button: not supported
constexpr DWORD SHIDIF_SIZEDLG = 0x0002;             // above the input panel: as SHIDIF_SIZEDLGFULLSCREEN
constexpr DWORD SHIDIF_SIZEDLGFULLSCREEN = 0x0004;
constexpr DWORD SHIDIF_SIPDOWN = 0x0008;
constexpr DWORD SHIDIF_FULLSCREENNOMENUBAR = 0x0010;

struct SHINITDLGINFO {
    DWORD dwMask = SHIDIM_FLAGS;
    HWND hDlg = nullptr;
    DWORD dwFlags = 0;
};

// Makes a top-level dialog of the calling thread full-screen: the width of
// the screen, from under the task bar down to its menu bar (the screen's
// bottom with SHIDIF_FULLSCREENNOMENUBAR, or while it has none; a menu bar
// made later shortens it). FALSE with ERROR_INVALID_PARAMETER for a window
// that is not a top-level dialog, ERROR_NOT_SUPPORTED for SHIDIF_DONEBUTTON.
BOOL SHInitDialog(SHINITDLGINFO* info);

struct SHACTIVATEINFO {
    DWORD cbSize = sizeof(SHACTIVATEINFO);
    HWND hwndLastFocus = nullptr;
    UINT fSipUp = 0;
    UINT fSipOnDeactivation = 0;
    UINT fActive = 0;
    UINT fReserved = 0;
};

// For WM_SETTINGCHANGE. When the input panel came or went (wParam
// SPI_SETSIPINFO) fits hwnd, any top-level window, from under the task bar
// down to the panel's top while it is up, else to its menu bar's top (the
// screen's bottom when it has none, or for a dialog SHInitDialog made
// full-screen without one). After a rotation (wParam 0x3002) fits a window
// made full-screen by SHInitDialog to the new screen as SHInitDialog did.
// Other windows and changes are left alone (TRUE).
BOOL SHHandleWMSettingChange(HWND hwnd, WPARAM wParam, LPARAM lParam, SHACTIVATEINFO* info);

}  // namespace ce
