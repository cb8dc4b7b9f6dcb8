// Property sheets and the tab control they are made with.
//
// Functions that make or run a sheet run on the calling thread, which owns
// the sheet and its pages. A dead or unknown window handle makes a message
// fail (0).
#pragma once

#include "platform/api/controls.h"
#include "platform/api/dialogs.h"

namespace ce {

// --- Tab control ("SysTabControl32") ---------------------------------------------------
//
// A row of tabs, each as wide as its text and a margin, along the top edge of
// the control, or along its bottom edge with TCS_BOTTOM. Tabs that do not fit
// are narrowed alike and their texts cut short. A tap on a tab that is not
// the selected one asks the parent with TCN_SELCHANGING (an answer of TRUE
// refuses), selects it and sends TCN_SELCHANGE. TCM_SETCURSEL sends nothing.

inline constexpr LPCWSTR WC_TABCONTROL = u"SysTabControl32";

constexpr DWORD TCS_BOTTOM = 0x0002;
constexpr DWORD TCS_BUTTONS = 0x0100;    // not supported (creation fails)
constexpr DWORD TCS_MULTILINE = 0x0200;  // not supported (creation fails)
constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000;  // not supported (creation fails)

constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;      // wParam index
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;    // wParam index, lParam RECT* (client coordinates)
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;      // -1: none
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;      // answers the previous selection, -1 on failure
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;        // lParam TCHITTESTINFO*; answers the tab or -1
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;     // wParam FALSE: window rect to the area beside the tabs; TRUE: back
constexpr UINT TCM_GETITEMW = TCM_FIRST + 60;       // wParam index, lParam TCITEM*
constexpr UINT TCM_SETITEMW = TCM_FIRST + 61;
constexpr UINT TCM_INSERTITEMW = TCM_FIRST + 62;    // wParam index, lParam TCITEM*; answers the new index or -1
constexpr UINT TCM_GETITEM = TCM_GETITEMW;
constexpr UINT TCM_SETITEM = TCM_SETITEMW;
constexpr UINT TCM_INSERTITEM = TCM_INSERTITEMW;

constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;  // not supported
constexpr UINT TCIF_PARAM = 0x0008;

struct TCITEM {
    UINT mask = 0;
    DWORD dwState = 0;
    DWORD dwStateMask = 0;
    LPWSTR pszText = nullptr;
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};

constexpr UINT TCHT_NOWHERE = 0x0001;
constexpr UINT TCHT_ONITEM = 0x0006;

struct TCHITTESTINFO {
    POINT pt;  // client coordinates
    UINT flags = 0;
};

constexpr UINT TCN_FIRST = static_cast<UINT>(-550);
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

// --- Property sheet ------------------------------------------------------------------
//
// A full-screen dialog (class "Dialog") holding pages, one shown at a time,
// and a tab control ("SysTabControl32", TCS_BOTTOM) along its bottom edge,
// above the sheet's menu bar, with one tab per page. Each page is a child
// dialog made from its template when it is first shown (the start page when
// the sheet opens) and lives until the sheet goes; the page rectangle is the
// sheet's client area above the tabs. The sheet has no buttons of its own:
// IDOK (Return, or PSM_PRESSBUTTON with PSBTN_OK) applies the pages, and
// IDCANCEL (Escape, a close request, PSBTN_CANCEL) cancels the sheet.
//
// Pages hear of the sheet through WM_NOTIFY with a PSHNOTIFY whose hwndFrom
// is the sheet; a page answers through DWL_MSGRESULT:
//   PSN_SETACTIVE   the page is being shown.
//   PSN_KILLACTIVE  the shown page is being left (for another page, or for
//                   OK); TRUE keeps it shown and stops what was going on.
//   PSN_APPLY       OK: sent to every page that has been made, in sheet order;
//                   PSNRET_INVALID or PSNRET_INVALID_NOCHANGEPAGE stops the OK
//                   (the latter shows that page). When all agree the sheet ends.
//   PSN_QUERYCANCEL to the shown page on cancel; TRUE keeps the sheet open.
//   PSN_RESET       cancel: to every page that has been made, then the sheet ends.

constexpr DWORD PSP_DEFAULT = 0x0000;
constexpr DWORD PSP_DLGINDIRECT = 0x0001;  // pResource holds the template
constexpr DWORD PSP_USETITLE = 0x0008;     // pszTitle, not the template's title, names the tab

struct PROPSHEETPAGE {
    DWORD dwSize = sizeof(PROPSHEETPAGE);
    DWORD dwFlags = PSP_DEFAULT;
    HINSTANCE hInstance = nullptr;
    LPCWSTR pszTemplate = nullptr;                // a RT_DIALOG resource of hInstance
    const DLG_TEMPLATE* pResource = nullptr;      // with PSP_DLGINDIRECT
    LPCWSTR pszTitle = nullptr;
    DLGPROC pfnDlgProc = nullptr;
    LPARAM lParam = 0;
};

// Called with the sheet window right after it is made and before it hears
// WM_INITDIALOG: the place where a class library binds to the sheet.
using PFNPROPSHEETCALLBACK = int (*)(HWND sheet, UINT msg, LPARAM lParam);
constexpr UINT PSCB_INITIALIZED = 1;

constexpr DWORD PSH_DEFAULT = 0x0000;
constexpr DWORD PSH_PROPSHEETPAGE = 0x0008;  // ppsp is an array of nPages records
constexpr DWORD PSH_NOAPPLYNOW = 0x0080;     // accepted: the sheet never has an Apply button
constexpr DWORD PSH_USECALLBACK = 0x0100;
constexpr DWORD PSH_MODELESS = 0x0400;       // not supported (fails)
constexpr DWORD PSH_MAXIMIZE = 0x2000;       // accepted: every sheet is full-screen

struct PROPSHEETHEADER {
    DWORD dwSize = sizeof(PROPSHEETHEADER);
    DWORD dwFlags = PSH_DEFAULT;
    HWND hwndParent = nullptr;
    HINSTANCE hInstance = nullptr;
    LPCWSTR pszCaption = nullptr;  // the sheet's title
    UINT nPages = 0;
    UINT nStartPage = 0;
    const PROPSHEETPAGE* ppsp = nullptr;
    PFNPROPSHEETCALLBACK pfnCallback = nullptr;
};

struct PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam = 0;
};

constexpr UINT PSN_FIRST = static_cast<UINT>(-200);
constexpr UINT PSN_SETACTIVE = PSN_FIRST - 0;
constexpr UINT PSN_KILLACTIVE = PSN_FIRST - 1;
constexpr UINT PSN_APPLY = PSN_FIRST - 2;
constexpr UINT PSN_RESET = PSN_FIRST - 3;
constexpr UINT PSN_QUERYCANCEL = PSN_FIRST - 9;

constexpr LRESULT PSNRET_NOERROR = 0;
constexpr LRESULT PSNRET_INVALID = 1;
constexpr LRESULT PSNRET_INVALID_NOCHANGEPAGE = 2;

constexpr UINT PSM_SETCURSEL = WM_USER + 101;          // wParam the page's index; TRUE when it is shown
constexpr UINT PSM_PRESSBUTTON = WM_USER + 112;        // wParam PSBTN_OK or PSBTN_CANCEL
constexpr UINT PSM_GETTABCONTROL = WM_USER + 116;
constexpr UINT PSM_GETCURRENTPAGEHWND = WM_USER + 118;
constexpr UINT PSM_HWNDTOINDEX = WM_USER + 129;        // wParam a page window; -1 when not a page
constexpr UINT PSM_INDEXTOHWND = WM_USER + 130;        // wParam an index; 0 while that page is not made

constexpr WPARAM PSBTN_OK = 1;
constexpr WPARAM PSBTN_CANCEL = 5;

// Makes the sheet (hidden) with its tab control, calls pfnCallback with
// PSCB_INITIALIZED, sends WM_INITDIALOG (whose default handling makes and
// shows the start page), shows the sheet and runs a modal loop on the
// calling thread, the owner's top-level window disabled meanwhile. Answers
// 1 when the pages were applied, 0 when the sheet was cancelled, the result
// of EndDialog when its code ended the sheet so, and -1 when the sheet could
// not be made (ERROR_INVALID_PARAMETER: a bad header or page;
// ERROR_RESOURCE_NAME_NOT_FOUND: a missing template; ERROR_NOT_SUPPORTED).
INT_PTR PropertySheet(const PROPSHEETHEADER* header);

}  // namespace ce
