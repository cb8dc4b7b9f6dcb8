// The scrollable views (rich edit, ink note, HTML view), the tool bar and the
// soft-key bar. Like the other standard controls they are registered for
// every process when the device boots.
//
// The views scroll by lines: the vertical bar's position is the first line
// shown, its range 0 .. lines - 1 and its page the lines that fit whole. The
// HTML view also scrolls sideways by columns of the same size. Each line step
// that moves a view costs its thread 4 ms of device time, as for the other
// controls; a step at the end of the range moves nothing and costs nothing.
// A tap gives a view the focus; a drag on it does nothing by itself.
#pragma once

#include "platform/api/controls.h"
#include "platform/api/resources.h"

namespace ce {

inline constexpr LPCWSTR MSFTEDIT_CLASS = u"RICHEDIT50W";
inline constexpr LPCWSTR WC_INKVIEW = u"richink";
inline constexpr LPCWSTR WC_HTMLVIEW = u"PIEHTML";
inline constexpr LPCWSTR WC_WEBVIEW = u"Webview";
inline constexpr LPCWSTR TOOLBARCLASSNAME = u"ToolbarWindow32";
inline constexpr LPCWSTR WC_SOFTKEYBAR = u"MS_SOFTKEY_CE_1.0";

// --- Rich edit ("RICHEDIT50W") ----------------------------------------------------
//
// Shows its window text (WM_SETTEXT) in lines of the Tahoma font: paragraphs
// end at CR, LF or CR LF and wrap at the window's width unless the window has
// WS_HSCROLL or ES_AUTOHSCROLL. It manages the scroll bars its creation style
// names. Typed characters (WM_CHAR) go in at the insertion point, which a tap
// places (WM_SETTEXT puts it at the start) and which shows as a caret while
// the view has the focus: Return starts a new paragraph (CR LF), Backspace
// takes the character before it, and each change sends EN_UPDATE and
// EN_CHANGE to the parent. With ES_READONLY nothing typed changes the text.
// The arrow keys scroll.

constexpr UINT EM_SCROLL = 0x00B5;              // wParam SB_LINEUP .. SB_PAGEDOWN; answers MAKELRESULT(lines moved, TRUE)
constexpr UINT EM_LINESCROLL = 0x00B6;          // wParam columns, lParam lines (may be negative), moved in one
                                                // go without the line steps' cost; answers TRUE
constexpr UINT EM_GETLINECOUNT = 0x00BA;        // the lines as shown (wrapped); at least 1
constexpr UINT EM_GETFIRSTVISIBLELINE = 0x00CE; // the first line shown

// --- Ink note ("richink") ---------------------------------------------------------------
//
// A page of ruled lines holding its window text, written in ink colour, and
// ink strokes. It scrolls vertically by ruled lines; the page ends a line
// below the lowest text or stroke.

struct INKSTROKE {
    const POINT* points = nullptr;  // page coordinates: x from the left edge, y from the top of the page
    int count = 0;                  // at least 2
};

constexpr UINT IM_ADDSTROKE = WM_USER + 0x60;    // lParam const INKSTROKE*; answers the stroke's index, -1 on failure
constexpr UINT IM_CLEARSTROKES = WM_USER + 0x61; // answers TRUE
constexpr UINT IM_GETSTROKECOUNT = WM_USER + 0x62;

// --- HTML view ("PIEHTML", "Webview") -------------------------------------------------
//
// Shows a generated page, at least three screens wide and tall, headed by its
// window text: headings, paragraphs and a ruled grid, with both scroll bars.

// --- Tool bar ("ToolbarWindow32") ---------------------------------------------------------
//
// A row of buttons. A tap on an enabled button sends the parent WM_COMMAND
// (low half the button's command, high half BN_CLICKED, lParam the tool bar);
// a TBSTYLE_CHECK button toggles its checked state first.

constexpr DWORD CCS_TOP = 0x0001;
constexpr DWORD CCS_BOTTOM = 0x0003;
constexpr DWORD CCS_NORESIZE = 0x0004;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr DWORD TBSTYLE_LIST = 0x1000;  // the text beside the image instead of below it

constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;
constexpr BYTE TBSTATE_INDETERMINATE = 0x10;  // drawn greyed; taps do nothing while TBSTATE_ENABLED is off

constexpr BYTE TBSTYLE_BUTTON = 0x00;
constexpr BYTE TBSTYLE_SEP = 0x01;    // a gap; iBitmap is its width (0: the default)
constexpr BYTE TBSTYLE_CHECK = 0x02;

struct TBBUTTON {
    int iBitmap = 0;            // index in the tool bar's image list; -1: none
    int idCommand = 0;
    BYTE fsState = 0;
    BYTE fsStyle = 0;
    std::uintptr_t dwData = 0;
    std::intptr_t iString = -1; // index of a TB_ADDSTRING string, or a pointer to the text; -1: none
};

constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;     // wParam command, lParam TRUE to enable
constexpr UINT TB_CHECKBUTTON = WM_USER + 2;      // wParam command, lParam TRUE to check
constexpr UINT TB_ISBUTTONENABLED = WM_USER + 9;
constexpr UINT TB_ISBUTTONCHECKED = WM_USER + 10;
constexpr UINT TB_SETSTATE = WM_USER + 17;        // wParam command, lParam the TBSTATE_ bits
constexpr UINT TB_GETSTATE = WM_USER + 18;        // answers the state, -1 for an unknown command
constexpr UINT TB_ADDBUTTONS = WM_USER + 20;      // wParam count, lParam TBBUTTON array; answers TRUE
constexpr UINT TB_DELETEBUTTON = WM_USER + 22;    // wParam index
constexpr UINT TB_GETBUTTON = WM_USER + 23;       // wParam index, lParam TBBUTTON*
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_COMMANDTOINDEX = WM_USER + 25;  // answers the index, -1 for an unknown command
constexpr UINT TB_ADDSTRING = WM_USER + 28;       // wParam 0: lParam texts each ended by 0, the list by
                                                  // another 0; else wParam an instance and lParam a string
                                                  // resource. Answers the first new index, -1 on failure
constexpr UINT TB_GETITEMRECT = WM_USER + 29;     // wParam index, lParam RECT*
constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30; // wParam sizeof(TBBUTTON); any other size fails
constexpr UINT TB_SETBUTTONSIZE = WM_USER + 31;   // lParam MAKELPARAM(width, height)
constexpr UINT TB_AUTOSIZE = WM_USER + 33;        // fits the bar to its parent's width (not with CCS_NORESIZE)
constexpr UINT TB_SETIMAGELIST = WM_USER + 48;    // lParam the list (the caller keeps it); answers the previous
constexpr UINT TB_GETIMAGELIST = WM_USER + 49;
constexpr UINT TB_GETBUTTONINFO = WM_USER + 63;   // wParam command, lParam TBBUTTONINFO*; answers the index or -1
constexpr UINT TB_SETBUTTONINFO = WM_USER + 64;   // wParam command, lParam const TBBUTTONINFO*; answers TRUE

// What TB_GETBUTTONINFO and TB_SETBUTTONINFO read or write: the fields that
// dwMask names. cbSize must be sizeof(TBBUTTONINFO), else the call fails with
// ERROR_INVALID_PARAMETER.
constexpr DWORD TBIF_IMAGE = 0x0001;
constexpr DWORD TBIF_TEXT = 0x0002;
constexpr DWORD TBIF_STATE = 0x0004;
constexpr DWORD TBIF_STYLE = 0x0008;
constexpr DWORD TBIF_LPARAM = 0x0010;
constexpr DWORD TBIF_COMMAND = 0x0020;
constexpr DWORD TBIF_SIZE = 0x0040;

struct TBBUTTONINFO {
    UINT cbSize = sizeof(TBBUTTONINFO);
    DWORD dwMask = 0;
    int idCommand = 0;
    int iImage = 0;
    BYTE fsState = 0;
    BYTE fsStyle = 0;
    WORD cx = 0;
    std::uintptr_t lParam = 0;
    LPWSTR pszText = nullptr;  // TB_GETBUTTONINFO copies the text into it (cchText characters with the end)
    int cchText = 0;
};

// --- Soft-key bar ("MS_SOFTKEY_CE_1.0") ------------------------------------------------------
//
// Two soft keys side by side, left and right, each a text and a command. The
// keys come from the MENUBAR_TEMPLATE that lpCreateParams may point at, or
// from SKBM_SETKEY. A tap on a key with a command posts WM_COMMAND (low half
// the command, high half 0, lParam 0) to the bar's parent or owner.

constexpr WPARAM SKB_LEFT = 0;
constexpr WPARAM SKB_RIGHT = 1;
constexpr UINT SKBM_SETKEY = WM_USER + 0x70;  // wParam SKB_*, lParam const SOFTKEY_TEMPLATE* (text copied)
constexpr UINT SKBM_GETKEY = WM_USER + 0x71;  // wParam SKB_*, lParam SOFTKEY_TEMPLATE*; the text stays
                                              // valid until that key changes

}  // namespace ce
