// The message box: a modal window of class "Dialog" with a caption, an
// information icon, the text and an OK button.
#include "device/shell/MessageBox.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "device/controls/Painting.h"
#include "device/core/Device.h"
#include "device/core/Services.h"
#include "platform/api/dialogs.h"
#include "platform/api/gdi.h"
#include "platform/api/menus.h"
#include "platform/api/window.h"

namespace device {
namespace {

using namespace ce;

// Filled in completely by MessageBox before the dialog opens. Painting and hit testing both use
// the same ok rectangle.
struct Box {
    std::u16string text;
    std::u16string caption;
    DWORD process_id = 0;
    RECT frame;  // screen coordinates of the box
    RECT ok;     // client coordinates of the OK button
};

// The boxes open now, in the order they opened; each lives on its caller's stack.
std::mutex g_open_mu;
// The last entry is the box opened most recently, the one open_message_box reports.
std::vector<const Box*> g_open;

// Lists a box for exactly as long as the scope lasts. Removal goes by address rather than from the
// end, because boxes on different threads can close in any order.
struct OpenScope {
    explicit OpenScope(const Box* box) : box_(box) {
        std::lock_guard<std::mutex> g(g_open_mu);
        g_open.push_back(box);
    }
    ~OpenScope() {
        std::lock_guard<std::mutex> g(g_open_mu);
        g_open.erase(std::find(g_open.begin(), g_open.end(), box_));
    }
    // A copy would remove the same box a second time, when it is no longer in the list.
    OpenScope(const OpenScope&) = delete;
    OpenScope& operator=(const OpenScope&) = delete;

private:
    const Box* box_;
};

// The caller owns the font and must delete it. A negative height asks for a character height
// rather than a line height, and the zeroed LOGFONT ends the six copied letters of the name.
HFONT font(int px, bool bold) {
    LOGFONT lf{};
    lf.lfHeight = -px * screen_scale();
    lf.lfWeight = bold ? 700 : 400;
    std::u16string(u"Tahoma").copy(lf.lfFaceName, 6);
    return CreateFontIndirect(&lf);
}

using controls::fill;

// The rectangle is passed by value, so DrawText cannot alter the caller's. The old font is put
// back so that the caller may delete f afterwards.
void text_in(HDC dc, const std::u16string& text, RECT r, UINT format, COLORREF color, HFONT f) {
    HGDIOBJ old = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_NOPREFIX);
    SelectObject(dc, old);
}

// TRUE means the message was handled, and FALSE leaves it to the dialog manager. The Box pointer
// is kept in DWL_USER from WM_INITDIALOG on; a message that comes earlier finds null there, hence
// the null checks.
INT_PTR box_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Box* box = reinterpret_cast<Box*>(GetWindowLong(hwnd, DWL_USER));
    switch (msg) {
        case WM_INITDIALOG:
            box = reinterpret_cast<Box*>(lParam);
            SetWindowLong(hwnd, DWL_USER, lParam);
            // The template carries no size, so the box gets its real place here, in pixels.
            MoveWindow(hwnd, box->frame.left, box->frame.top, box->frame.right - box->frame.left,
                       box->frame.bottom - box->frame.top, FALSE);
            return FALSE;
        case WM_LBUTTONUP: {
            int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
            if (box != nullptr && x >= box->ok.left && x < box->ok.right && y >= box->ok.top && y < box->ok.bottom)
                EndDialog(hwnd, IDOK);
            return TRUE;
        }
        case WM_COMMAND:
            // Return and escape reach the box through the dialog manager; both close it.
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(hwnd, IDOK);
            return TRUE;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT r;
            GetClientRect(hwnd, &r);
            fill(dc, r, RGB(255, 255, 255));
            if (box != nullptr) {
                int s = screen_scale();
                // This height and the margins below must agree with the sums in MessageBox. The
                // text area, for instance, leaves 40 at the left and 6 at the right, the 46 taken
                // off the width for measuring.
                int caption_h = 22 * s;
                fill(dc, RECT{0, 0, r.right, caption_h}, RGB(0, 60, 140));
                HFONT bold = font(12, true), plain = font(12, false), icon = font(16, true);
                text_in(dc, box->caption, RECT{6 * s, 0, r.right, caption_h}, DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                        RGB(255, 255, 255), bold);
                RECT mark{8 * s, caption_h + 8 * s, 32 * s, caption_h + 32 * s};
                fill(dc, mark, RGB(30, 90, 200));
                text_in(dc, u"i", mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE, RGB(255, 255, 255), icon);
                text_in(dc, box->text, RECT{40 * s, caption_h + 8 * s, r.right - 6 * s, box->ok.top - 4 * s},
                        DT_LEFT | DT_WORDBREAK, RGB(0, 0, 0), plain);
                fill(dc, box->ok, RGB(90, 90, 90));
                // The face is inset by one pixel, which leaves the darker fill showing as the
                // button's border.
                RECT face{box->ok.left + 1, box->ok.top + 1, box->ok.right - 1, box->ok.bottom - 1};
                fill(dc, face, RGB(222, 226, 234));
                text_in(dc, u"OK", face, DT_CENTER | DT_VCENTER | DT_SINGLELINE, RGB(0, 0, 0), bold);
                DeleteObject(bold);
                DeleteObject(plain);
                DeleteObject(icon);
            }
            EndPaint(hwnd, &ps);
            return TRUE;
        }
        default:
            return FALSE;
    }
}

// The height the text takes when wrapped to a width, in the box's font.
int text_height(const std::u16string& text, int width) {
    // A memory DC is enough, as DT_CALCRECT draws nothing and only extends r. The font and the
    // wrapping flags must match those used in WM_PAINT, or the measured height will not fit the
    // painted text.
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT plain = font(12, false);
    HGDIOBJ old = SelectObject(dc, plain);
    RECT r{0, 0, width, 0};
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    SelectObject(dc, old);
    DeleteObject(plain);
    DeleteDC(dc);
    return r.bottom - r.top;
}

}  // namespace

bool open_message_box(OpenMessageBox* out) {
    // The lock is held while the strings are copied. A box lives on another thread's stack, and
    // its OpenScope cannot end, nor the box go away, until the lock is released.
    std::lock_guard<std::mutex> g(g_open_mu);
    if (g_open.empty()) return false;
    out->caption = g_open.back()->caption;
    out->text = g_open.back()->text;
    out->process_id = g_open.back()->process_id;
    return true;
}

}  // namespace device

namespace ce {

int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    using namespace device;
    // The low four bits select the set of buttons, and only the single OK button is offered. Other
    // bits, such as the icon choice, are accepted and have no effect.
    if ((type & 0xF) != MB_OK) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    Box box;
    box.text = text != nullptr ? text : u"";
    box.caption = caption != nullptr ? caption : u"Error";
    // A caller that is not a device thread with a process leaves the id at 0.
    if (const DeviceThread* self = self_thread(); self != nullptr && self->process != nullptr)
        box.process_id = self->process->id;
    int s = screen_scale();
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // The box grows with its text (caption, text, button), up to the screen's height.
    int w = sw - 16 * s;
    // At least as tall as the icon, which is 24 scaled pixels.
    int text_h = std::max(24 * s, text_height(box.text, w - 46 * s));
    // At scale 1, text 100 high gives 22 + 8 + 100 + 4 + 30 = 164, while text 40 high gives 104
    // and is raised to 120. When the screen's height is the limit the button stays visible, being
    // placed from the bottom, and the text gets less room.
    int h = std::min(sh, std::max(120 * s, 22 * s + 8 * s + text_h + 4 * s + 30 * s));
    box.frame = RECT{8 * s, (sh - h) / 2, 8 * s + w, (sh - h) / 2 + h};
    box.ok = RECT{w / 2 - 30 * s, h - 30 * s, w / 2 + 30 * s, h - 8 * s};
    // The owner may be a child control, so the loop climbs to the top-level window that contains
    // it; that is the window the modal dialog needs as its owner.
    HWND top = owner;
    while (top != nullptr && GetWindowLong(top, GWL_STYLE) & WS_CHILD) top = GetParent(top);
    // The box is a dialog of the dialog manager, placed in pixels once it exists.
    DLG_TEMPLATE t{};
    // The template describes no controls, since box_proc paints the caption, text and button
    // itself.
    t.style = WS_VISIBLE | WS_BORDER | DS_ABSALIGN | DS_MODALFRAME;
    t.title = box.caption.c_str();
    INT_PTR answer;
    {
        // The inner block takes the box off the list as soon as the dialog ends, before the
        // foreground changes and while box still exists.
        OpenScope open(&box);
        answer = DialogBoxIndirectParam(nullptr, &t, top, box_proc, reinterpret_cast<LPARAM>(&box));
    }
    // A dialog that could not be opened gives some other answer, which is reported as 0, the
    // failure value of MessageBox.
    int result = answer == IDOK ? IDOK : 0;
    // The owner may have been destroyed while the box was up, so it is checked again before being
    // brought forward.
    if (top != nullptr && IsWindow(top)) SetForegroundWindow(top);
    return result;
}

}  // namespace ce
