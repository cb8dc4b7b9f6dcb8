// Window classes, windows, window procedures, the message loop, timers,
// activation, focus and capture.
//
// Unless a function says otherwise it may be called from any device thread.
// A dead or unknown window handle makes a function fail (FALSE, 0 or a null
// handle) with ERROR_INVALID_WINDOW_HANDLE.
#pragma once

#include "platform/api/messages.h"
#include "platform/api/types.h"

namespace ce {

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;

// Extended window styles.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CAPTIONOKBTN = 0x80000000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCWSTR lpszMenuName = nullptr;
    LPCWSTR lpszClassName = nullptr;
};

// WM_CREATE's lParam points at this.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    LPCWSTR lpszName = nullptr;
    LPCWSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};

// GetWindowLong / SetWindowLong indexes; 0 and up address the class's extra bytes.
constexpr int GWL_WNDPROC = -4;
constexpr int GWL_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
constexpr int DWL_MSGRESULT = 0;

// GetWindow relations.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;

// SetWindowPos.
inline const HWND HWND_TOP = reinterpret_cast<HWND>(0);
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED point at this. In
// WM_WINDOWPOSCHANGED, SWP_NOMOVE and SWP_NOSIZE say that the client area
// did not move or change size.
struct WINDOWPOS {
    HWND hwnd = nullptr;
    HWND hwndInsertAfter = nullptr;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};

// PeekMessage.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;

// --- Classes -------------------------------------------------------------

// Registers a class for the calling process; 0 with ERROR_CLASS_ALREADY_EXISTS
// when the process already has a class of that name (letter case ignored).
WORD RegisterClass(const WNDCLASS* wc);
// Removes the calling process's class of that name; fails while windows of it exist.
BOOL UnregisterClass(LPCWSTR className, HINSTANCE instance);
// Copies the class name of any program's window; returns its length.
int GetClassName(HWND hwnd, LPWSTR buffer, int maxCount);

// --- Windows -------------------------------------------------------------

// Creates a window owned by the calling thread. A child needs a parent; for a
// top-level window the parent argument names its owner. Sends WM_CREATE (-1
// refuses the window), WM_SIZE and WM_MOVE, then shows it when WS_VISIBLE.
HWND CreateWindowEx(DWORD exStyle, LPCWSTR className, LPCWSTR title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
inline HWND CreateWindow(LPCWSTR className, LPCWSTR title, DWORD style, int x, int y, int width,
                         int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
    return CreateWindowEx(0, className, title, style, x, y, width, height, parent, menu, instance,
                          param);
}
// Destroys a window of the calling thread, its owned windows and its children
// (WM_DESTROY to the window first, then to its children). Fails on another
// thread's window with ERROR_ACCESS_DENIED.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);  // the window and all its ancestors visible
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);  // returns TRUE when it was disabled before
BOOL ShowWindow(HWND hwnd, int cmd);        // returns TRUE when it was visible before
BOOL UpdateWindow(HWND hwnd);
// MoveWindow(x, y, w, h) is SetWindowPos with SWP_NOZORDER | SWP_NOACTIVATE.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// Sends WM_WINDOWPOSCHANGING (the window may change the request), applies it,
// then sends WM_WINDOWPOSCHANGED, whose default handling sends WM_MOVE when the
// client area moved and WM_SIZE when it changed size.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rect);  // 0, 0, width, height of the client area
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
HWND WindowFromPoint(POINT pt);  // the deepest visible enabled window under a screen point
HWND ChildWindowFromPoint(HWND parent, POINT clientPt);

HWND GetParent(HWND hwnd);  // a child's parent, a top-level window's owner
HWND SetParent(HWND child, HWND newParent);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetDesktopWindow();
HWND FindWindow(LPCWSTR className, LPCWSTR title);  // top-level windows only, hidden ones too
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param);   // top-level windows, topmost first
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);  // all descendants, depth first

int GetWindowText(HWND hwnd, LPWSTR buffer, int maxCount);
int GetWindowTextLength(HWND hwnd);
BOOL SetWindowText(HWND hwnd, LPCWSTR text);
int GetDlgCtrlID(HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);

// GWL_WNDPROC works on any program's window from any thread: the next message
// the window receives goes to the new procedure; a message already dispatched
// still completes in the procedure it was dispatched to.
LONG_PTR GetWindowLong(HWND hwnd, int index);
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value);

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// --- Messages ------------------------------------------------------------

// Runs the window's procedure on its own thread and returns its answer. To
// another thread's window it waits, serving messages sent to the caller.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
constexpr UINT SMTO_NORMAL = 0x0000;
constexpr UINT SMTO_BLOCK = 0x0001;        // serve no messages sent to the caller while waiting
constexpr UINT SMTO_ABORTIFHUNG = 0x0002;  // fail at once when the window's thread is hung
// Like SendMessage, but waits at most timeoutMs of device time. Nonzero with
// the answer in *result; 0 on a dead window or a time-out (ERROR_TIMEOUT),
// after which the message still runs and its answer is dropped. A thread that
// has not looked at its queue for 5 s is hung.
LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           DWORD_PTR* result);
// TRUE while the calling thread's innermost window procedure call answers a
// message that another thread sent (and is waiting for, unless ReplyMessage
// has answered it); FALSE for the thread's own messages. Any device thread.
BOOL InSendMessage();
// Answers the message another thread sent and the calling thread is serving,
// so the sender goes on at once with result; the procedure's own return value
// is then dropped. FALSE (nothing done) when the message is the thread's own.
BOOL ReplyMessage(LRESULT result);
// Queues a message for the window's thread (hwnd 0: the calling thread).
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
// Waits for a message of the calling thread; FALSE for WM_QUIT.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
void PostQuitMessage(int exitCode);

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);

// --- Timers --------------------------------------------------------------

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// --- Activation, focus, capture --------------------------------------------
//
// The foreground window is the device's; the focus, the active window and
// the capture are each thread's own, and the Get functions answer for the
// calling thread (null when its windows have none of them).

// The window in front, whichever program's it is.
HWND GetForegroundWindow();
// Brings any program's window to the front. WM_ACTIVATE goes to the window
// losing activation (WA_INACTIVE; a thread losing the front then loses its
// focus, WM_KILLFOCUS naming none) and then to the one gaining it, whose
// default handling gives it the focus. lParam names the other window when
// it belongs to the same process, else 0. The caller's own windows hear at
// once; another thread's hear when that thread next reads its queue.
BOOL SetForegroundWindow(HWND hwnd);
// The calling thread's window in front, or 0 when the front is another thread's.
HWND GetActiveWindow();
// Activates a visible, enabled top-level window of the calling thread while
// that thread is in front (or nothing is); answers the window active before.
// 0 and nothing sent for another thread's window (ERROR_ACCESS_DENIED), a
// child, or a thread in the background.
HWND SetActiveWindow(HWND hwnd);
// The calling thread's focus window.
HWND GetFocus();
// Gives a window of the calling thread the keys (WM_KILLFOCUS to the old
// focus, then WM_SETFOCUS, each naming the other); answers the old focus. A
// window of an inactive top-level window is activated first, but only when
// the caller owns the active window (else 0, ERROR_ACCESS_DENIED): a program
// that lost the front cannot take it back. Another thread's window: 0,
// ERROR_ACCESS_DENIED, nothing sent.
HWND SetFocus(HWND hwnd);
// The capture, when a window of the calling thread holds it.
HWND GetCapture();
// Routes the stylus to the window until released; the window that held it
// before hears WM_CAPTURECHANGED. Destroying, hiding or disabling the holder
// (or a window it lies in) takes the capture away, with WM_CAPTURECHANGED.
HWND SetCapture(HWND hwnd);
// Releases the capture; FALSE (ERROR_ACCESS_DENIED) from a thread other than
// the one whose window holds it.
BOOL ReleaseCapture();

// --- Stylus ----------------------------------------------------------------

// Stylus moves that a thread has not read yet are merged into one
// WM_MOUSEMOVE at the latest position. This hands the calling thread the
// path of the WM_LBUTTONDOWN or WM_MOUSEMOVE it took from its queue last:
// the positions merged away, oldest first, then the message's own, in screen
// coordinates at four times the screen's resolution (quarter pixels).
// *retrieved gets the number of points; FALSE with ERROR_INSUFFICIENT_BUFFER
// (nothing copied) when capacity is smaller, ERROR_INVALID_PARAMETER for a
// null pointer. TRUE with 0 points before the thread has taken any.
BOOL GetMouseMovePoints(POINT* points, UINT capacity, UINT* retrieved);

// --- Screen and cursor -----------------------------------------------------

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
int GetSystemMetrics(int index);

constexpr UINT SPI_GETWORKAREA = 0x0030;
BOOL SystemParametersInfo(UINT action, UINT param, void* value, UINT winIni);

inline LPCWSTR const IDC_WAIT = reinterpret_cast<LPCWSTR>(32514);
// The device has one cursor, the busy wheel: LoadCursor(0, IDC_WAIT). Any
// other name fails with ERROR_RESOURCE_NAME_NOT_FOUND.
HCURSOR LoadCursor(HINSTANCE instance, LPCWSTR name);
// Shows the cursor (the busy wheel in the centre of the screen, over every
// window) or, with 0, removes it; answers the cursor shown before. The cursor
// belongs to the whole device, not to the calling thread. Any thread.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// Appends a line to the device's log.
void OutputDebugString(LPCWSTR text);

}  // namespace ce
