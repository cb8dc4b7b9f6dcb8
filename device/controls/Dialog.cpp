// Dialogs from templates: the class "Dialog" with its default procedure, the
// modal loop and the dialog manager's keys.
#include <algorithm>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "device/controls/DialogManager.h"
#include "device/core/Device.h"
#include "device/core/Faults.h"
#include "device/core/Programs.h"
#include "device/core/Services.h"
#include "platform/api/controls.h"
#include "platform/api/dialogs.h"
#include "platform/api/gdi.h"
#include "platform/api/menus.h"
#include "platform/api/resources.h"
#include "platform/api/window.h"

namespace device {
namespace {

using namespace ce;

// What the dialog manager keeps per dialog beyond the window's own bytes.
struct DialogInfo {
    HFONT font = nullptr;       // made from the template; deleted with the dialog
    int base_x = 0;             // dialog base units of that font, in pixels
    int base_y = 0;
    // Set by EndDialog and polled by the modal loop, which does the actual closing.
    bool ended = false;
    // Counts once ended is set; until then the modal loop reports -1 instead.
    INT_PTR result = 0;
    WORD default_id = IDOK;
    HWND saved_focus = nullptr;  // the focus control when the dialog lost activation
    bool modeless = false;       // forgotten when its window goes; a modal one when its loop ends
};

// Guards g_dialogs. It is not recursive, and the dialog's message handling takes it too, so do not
// send messages while holding it.
std::mutex g_dialogs_mu;
std::map<HWND, DialogInfo> g_dialogs;

// The caller must hold g_dialogs_mu and may use the pointer only while it does, because another
// thread can erase the entry afterwards.
DialogInfo* info_of(HWND hwnd) {
    auto it = g_dialogs.find(hwnd);
    return it != g_dialogs.end() ? &it->second : nullptr;
}

// Runs f under the lock with the dialog's record, or with null for a window that has none, so
// every f must handle null.
template <class F>
auto with_info(HWND hwnd, F f) {
    std::lock_guard<std::mutex> g(g_dialogs_mu);
    return f(info_of(hwnd));
}

void forget_dialogs(Device&) {
    std::lock_guard<std::mutex> g(g_dialogs_mu);
    g_dialogs.clear();  // the fonts went with the device of an earlier boot
}

// The dialog itself counts, and so do windows nested deeper than its direct children, such as the
// edit field inside a combo box.
bool is_control_of(HWND dialog, HWND hwnd) { return hwnd != nullptr && (hwnd == dialog || IsChild(dialog, hwnd)); }

// The control's own style decides, so that the first control can be named
// while the dialog itself is still hidden (WM_INITDIALOG).
bool can_take_focus(HWND c) {
    auto style = static_cast<DWORD>(GetWindowLong(c, GWL_STYLE));
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

bool is_dialog_window(HWND hwnd) {
    char16_t name[16];
    int n = GetClassName(hwnd, name, 16);
    // A failed GetClassName gives a length of 0, which counts as not being a dialog.
    return n > 0 && equal_ignore_case(std::u16string(name, static_cast<std::size_t>(n)), u"Dialog");
}

// A child dialog whose controls count as the enclosing dialog's own (a property page).
bool is_control_parent(HWND hwnd) {
    auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    // The class is checked as well because the low style bits mean something different for each
    // window class; another control could have the DS_CONTROL bit set by chance.
    return (style & WS_CHILD) && (style & DS_CONTROL) && is_dialog_window(hwnd);
}

// The direct children in z-order (creation order for a dialog's controls).
std::vector<HWND> children_of(HWND parent) {
    std::vector<HWND> out;
    for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
    return out;
}

// The dialog's controls in tab order: a shown child dialog with DS_CONTROL
// stands for its own controls, a hidden one for none.
std::vector<HWND> controls_of(HWND dialog) {
    std::vector<HWND> out;
    for (HWND c : children_of(dialog)) {
        if (!is_control_parent(c)) {
            out.push_back(c);
        } else if (GetWindowLong(c, GWL_STYLE) & WS_VISIBLE) {
            // The child dialog itself is left out and its controls take its place in the order.
            // The recursion also covers pages nested inside pages.
            std::vector<HWND> inner = controls_of(c);
            out.insert(out.end(), inner.begin(), inner.end());
        }
    }
    return out;
}

HWND first_tab_stop(HWND dialog) {
    for (HWND c : controls_of(dialog))
        if ((GetWindowLong(c, GWL_STYLE) & WS_TABSTOP) && can_take_focus(c)) return c;
    return nullptr;
}

// The control of the dialog (or of one of its child dialogs with DS_CONTROL)
// that holds the focus or contains it.
HWND control_holding(HWND dialog, HWND focus) {
    // Climbs from the focus window until its parent is the dialog or a page. With the focus in the
    // edit field of a combo box, the first step reaches the combo box, whose parent is the dialog,
    // and stops there. A focus outside the dialog climbs until no parent is left and gives null.
    while (focus != nullptr && GetParent(focus) != dialog && !is_control_parent(GetParent(focus)))
        focus = GetParent(focus);
    return focus;
}

HWND next_tab_stop(HWND dialog, HWND from, bool backward) {
    std::vector<HWND> cs = controls_of(dialog);
    // Reversing the list lets one forward scan serve both directions.
    if (backward) std::reverse(cs.begin(), cs.end());
    auto at = std::find(cs.begin(), cs.end(), from);
    // The scan starts just after from, or at the beginning when from is null or not in the list.
    // With four controls and from at index 2, start is 3 and the order tried is 3, 0, 1, 2, so
    // from itself comes last and is found again if it is the only stop.
    std::size_t start = at == cs.end() ? 0 : static_cast<std::size_t>(at - cs.begin()) + 1;
    for (std::size_t i = 0; i < cs.size(); ++i) {
        HWND c = cs[(start + i) % cs.size()];
        if ((GetWindowLong(c, GWL_STYLE) & WS_TABSTOP) && can_take_focus(c)) return c;
    }
    return nullptr;
}

// The next or previous control of from's group (the siblings from the nearest
// WS_GROUP at or before it up to the next WS_GROUP), wrapping around.
HWND next_in_group(HWND from, bool backward) {
    // Only siblings are considered, so the arrow keys stay within one child dialog, while Tab
    // crosses into and out of them.
    std::vector<HWND> cs = children_of(GetParent(from));
    auto at = std::find(cs.begin(), cs.end(), from);
    if (at == cs.end()) return nullptr;
    std::size_t i = static_cast<std::size_t>(at - cs.begin());
    // The range from first up to but not including end is the group. Without any WS_GROUP the
    // group spans all the siblings.
    std::size_t first = i;
    while (first > 0 && !(GetWindowLong(cs[first], GWL_STYLE) & WS_GROUP)) --first;
    std::size_t end = i + 1;
    while (end < cs.size() && !(GetWindowLong(cs[end], GWL_STYLE) & WS_GROUP)) ++end;
    std::size_t n = end - first;
    for (std::size_t k = 1; k < n; ++k) {
        // Positions are counted from first and wrap modulo n; adding n before subtracting k keeps
        // the unsigned value from going below zero. With first 2, n 3 and i 4, one step forward
        // gives 2 + 3 % 3 = 2 and one step back gives 2 + 4 % 3 = 3.
        std::size_t j = backward ? first + (i - first + n - k) % n : first + (i - first + k) % n;
        if (can_take_focus(cs[j])) return cs[j];
    }
    return nullptr;
}

// When the dialog has no control with this id the command is still sent, with a null handle, so
// Enter reports IDOK even in a dialog without an OK button.
void send_button_command(HWND dialog, WORD id) {
    HWND button = GetDlgItem(dialog, id);
    if (button != nullptr && !IsWindowEnabled(button)) return;  // a disabled button cannot be pressed
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Pixels of the dialog's font base units; the system font's when it has none.
void base_units(HFONT font, int* bx, int* by) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    // The average width of the letters, as the platform measures it.
    static const char16_t kLetters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size;
    // The width of 52 letters divided by 26 is twice the average, and adding 1 before halving
    // rounds it to the nearest pixel. An extent of 390 gives 15, then 16 / 2 = 8 for a true
    // average of 7.5. Both units are kept at 1 or more so that no dialog collapses to nothing.
    GetTextExtentPoint32(dc, kLetters, 52, &size);
    *bx = std::max(1, static_cast<int>((size.cx / 26 + 1) / 2));
    *by = std::max(1, static_cast<int>(tm.tmHeight));
    // The font has to leave the device context first, because it lives on with the dialog and is
    // deleted there.
    if (old != nullptr) SelectObject(dc, old);
    DeleteDC(dc);
}

// Converts dialog units, a quarter of bx across and an eighth of by down. The right and bottom
// edges are scaled as positions, not as sizes, so neighbours meet without a gap. With bx 7, x 5
// and cx 10 the edges are 35 / 4 = 8 and 105 / 4 = 26, and a control starting at x 15 also begins
// at 26.
RECT to_pixels(int bx, int by, int x, int y, int cx, int cy) {
    RECT r;
    r.left = x * bx / 4;
    r.top = y * by / 8;
    r.right = (x + cx) * bx / 4;
    r.bottom = (y + cy) * by / 8;
    return r;
}

HFONT template_font(const DLG_TEMPLATE* t) {
    // Null means that the template asks for no usable font; the dialog is then measured with the
    // system font and no WM_SETFONT is sent.
    if (!(t->style & DS_SETFONT) || t->faceName == nullptr || t->pointSize == 0) return nullptr;
    LOGFONT lf{};
    int dpi = 96 * screen_scale();
    // Adding 36, half of 72, rounds points to the nearest pixel. At a scale of 1, 8 points give
    // (768 + 36) / 72 = 11. The negative sign asks for a character height instead of a cell
    // height.
    lf.lfHeight = -static_cast<LONG>((t->pointSize * dpi + 36) / 72);
    lf.lfWeight = 400;
    std::u16string face = t->faceName;
    // copy writes no terminator; the zeroed LOGFONT supplies it, which is why at most LF_FACESIZE
    // - 1 characters are taken.
    face.copy(lf.lfFaceName, std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
    return CreateFontIndirect(&lf);
}

// Runs before anything is created, so a bad template leaves nothing to undo. Sizes of zero are
// accepted, and a null item list is fine when the count is 0.
bool valid_template(const DLG_TEMPLATE* t) {
    if (t == nullptr || t->cx < 0 || t->cy < 0) return false;
    if (t->itemCount > 0 && t->items == nullptr) return false;
    for (UINT i = 0; i < t->itemCount; ++i)
        if (t->items[i].className == nullptr || t->items[i].cx < 0 || t->items[i].cy < 0) return false;
    return true;
}

// Makes the dialog window, its font and controls, and sends WM_INITDIALOG;
// the window is still hidden. Null when any part could not be made.
HWND create_dialog(const DialogMaking& m, HWND* focus) {
    const DLG_TEMPLATE* t = m.t;
    HINSTANCE instance = m.instance;
    HFONT font = template_font(t);
    int bx = 0, by = 0;
    base_units(font, &bx, &by);
    RECT r = to_pixels(bx, by, t->x, t->y, t->cx, t->cy);
    bool child = (t->style & WS_CHILD) != 0;
    // A popup's template position counts from the client area of its owner, so it is moved to
    // screen coordinates here. A child stays relative to its parent, and DS_ABSALIGN means the
    // position is on the screen already.
    if (m.parent != nullptr && !child && !(t->style & DS_ABSALIGN)) {
        POINT o{0, 0};
        ClientToScreen(m.parent, &o);
        r = RECT{r.left + o.x, r.top + o.y, r.right + o.x, r.bottom + o.y};
    }
    // Clearing WS_VISIBLE keeps the half-built dialog off the screen; the callers show it after
    // WM_INITDIALOG. The rest makes the window either a child or a popup, never both.
    DWORD style = child ? (t->style & ~WS_VISIBLE & ~WS_POPUP) : (t->style & ~WS_VISIBLE & ~WS_CHILD) | WS_POPUP;
    HWND dialog = CreateWindowEx(t->exStyle, u"Dialog", t->title != nullptr ? t->title : u"", style, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, m.parent, nullptr, instance, nullptr);
    if (dialog == nullptr) {
        // No record holds the font yet, so the WM_DESTROY handling would not find it and it must
        // be deleted here.
        if (font != nullptr) DeleteObject(font);
        return nullptr;
    }
    {
        std::lock_guard<std::mutex> g(g_dialogs_mu);
        // From here on the record owns the font. The block ends before the messages below are
        // sent, because their handlers take the same lock.
        DialogInfo& info = g_dialogs[dialog];
        info.font = font;
        info.base_x = bx;
        info.base_y = by;
        info.modeless = m.modeless;
    }
    // Messages sent during CreateWindowEx came before this line, so they got the default handling
    // and the dialog procedure did not see them.
    SetWindowLong(dialog, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(m.proc));
    if (font != nullptr) SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Controls are made in template order, which then becomes the tab order and the order that
    // groups follow.
    for (UINT i = 0; i < t->itemCount; ++i) {
        const DLGITEM_TEMPLATE& item = t->items[i];
        RECT c = to_pixels(bx, by, item.x, item.y, item.cx, item.cy);
        HWND control = CreateWindowEx(item.exStyle, item.className, item.text != nullptr ? item.text : u"",
                                      item.style | WS_CHILD, c.left, c.top, c.right - c.left, c.bottom - c.top,
                                      dialog, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(item.id)),
                                      instance, nullptr);
        if (control == nullptr) {
            // A control that cannot be made fails the whole dialog, as on the platform.
            DestroyWindow(dialog);
            return nullptr;
        }
        if (font != nullptr) SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // The type bits mean a default button only for the button class, hence the class check. If
        // several items qualify, the last one wins.
        if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && equal_ignore_case(item.className, u"button"))
            with_info(dialog, [&](DialogInfo* info) {
                if (info != nullptr) info->default_id = item.id;
                return 0;
            });
    }
    // At this point the controls exist but the dialog procedure has not had WM_INITDIALOG. The
    // callback may destroy the dialog, so the window is checked again after it.
    if (m.before_init) m.before_init(dialog);
    if (!IsWindow(dialog)) return nullptr;
    HWND first = first_tab_stop(dialog);
    // A zero answer means that the procedure placed the focus itself, and *focus becomes null.
    // Otherwise the first tab stop is looked up again, since the handler may have hidden, disabled
    // or destroyed the one offered.
    LRESULT wants_focus = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), m.param);
    *focus = wants_focus && IsWindow(dialog) ? first_tab_stop(dialog) : nullptr;
    return IsWindow(dialog) ? dialog : nullptr;
}

}  // namespace

// For callers outside this namespace; focus may be null if they don't need it. The template is not
// checked here, unlike in dialog_box and create_modeless.
HWND make_dialog(const DialogMaking& making, HWND* focus) {
    HWND ignored = nullptr;
    return create_dialog(making, focus != nullptr ? focus : &ignored);
}

// Climbs out of child windows, because an owner must be a top-level window: disabling just a child
// would leave the rest of its window usable during a modal dialog. Null gives null.
HWND top_level_of(HWND hwnd) {
    while (hwnd != nullptr && (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = GetParent(hwnd);
    return hwnd;
}

// The modal loop: runs until EndDialog or until the dialog window is gone.
INT_PTR run_modal(HWND dialog, HWND owner_top, HWND focus, bool visible) {
    // Remembers whether this loop did the disabling. An owner that was disabled already, for
    // example by another modal dialog, stays so afterwards.
    bool disabled_owner = owner_top != nullptr && IsWindowEnabled(owner_top);
    if (disabled_owner) EnableWindow(owner_top, FALSE);
    // A missing record counts as ended, so the loop also stops when all records are cleared.
    auto ended = [dialog] { return with_info(dialog, [](DialogInfo* i) { return i == nullptr || i->ended; }); };
    // If WM_INITDIALOG already called EndDialog, the dialog is not shown, the loop below does not
    // run and the result is returned at once.
    if (visible && !ended()) {
        ShowWindow(dialog, SW_SHOW);
        if (focus != nullptr && IsWindow(focus)) SetFocus(focus);
    }
    MSG msg;
    bool quit = false;
    while (!ended() && IsWindow(dialog)) {
        // There is no window filter, so the thread's other windows keep getting their messages
        // while the dialog is open. Zero means WM_QUIT.
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            quit = true;
            break;
        }
        if (!IsDialogMessage(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // The answer is -1 when the dialog went away or the program was told to quit without an
    // EndDialog.
    INT_PTR result = with_info(dialog, [](DialogInfo* i) -> INT_PTR { return i != nullptr && i->ended ? i->result : -1; });
    // Must be read before the owner is enabled and the dialog destroyed, since both can change the
    // foreground window.
    bool was_active = GetForegroundWindow() == dialog;
    // The owner is enabled before the dialog goes, so that activation can pass to it.
    if (disabled_owner && IsWindow(owner_top)) EnableWindow(owner_top, TRUE);
    // EndDialog only sets a flag, so the window normally still exists here. This lets a dialog
    // procedure go on using its controls after calling EndDialog.
    if (IsWindow(dialog)) {
        ShowWindow(dialog, SW_HIDE);
        DestroyWindow(dialog);
    }
    {
        std::lock_guard<std::mutex> g(g_dialogs_mu);
        // The record goes last: handling WM_DESTROY above still needed it to find and delete the
        // font.
        g_dialogs.erase(dialog);
    }
    if (was_active && owner_top != nullptr && IsWindow(owner_top)) SetForegroundWindow(owner_top);
    // This loop consumed the WM_QUIT, so it is posted again with the same exit code for the loop
    // outside to end too.
    if (quit) PostQuitMessage(static_cast<int>(msg.wParam));
    return result;
}

namespace {

INT_PTR dialog_box(HINSTANCE instance, const DLG_TEMPLATE* t, HWND owner, DLGPROC proc, LPARAM param) {
    if (!valid_template(t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    HWND owner_top = top_level_of(owner);
    if (owner != nullptr && owner_top == nullptr) return -1;
    HWND focus = nullptr;
    // A modal dialog is always a top-level window, whatever its template says.
    DLG_TEMPLATE popup = *t;
    // Works on a copy because the caller's template is const. The copy shares the item list and
    // strings, and only has to last until create_dialog returns.
    popup.style &= ~WS_CHILD;
    HWND dialog = create_dialog(DialogMaking{instance, &popup, owner_top, proc, param}, &focus);
    if (dialog == nullptr) return -1;
    // Without WS_VISIBLE the loop runs all the same, with the dialog hidden until its own code
    // shows it.
    return run_modal(dialog, owner_top, focus, (t->style & WS_VISIBLE) != 0);
}

HWND create_modeless(HINSTANCE instance, const DLG_TEMPLATE* t, HWND parent, DLGPROC proc, LPARAM param) {
    // A child dialog needs an existing parent window, whereas a popup may do without one.
    if (!valid_template(t) || ((t->style & WS_CHILD) && !IsWindow(parent))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A child keeps exactly the parent it was given; a popup is owned by the top-level window
    // around it.
    DialogMaking making{instance, t, (t->style & WS_CHILD) ? parent : top_level_of(parent), proc, param};
    // No modal loop will clean up after this dialog, so its record is erased in the WM_DESTROY
    // handling.
    making.modeless = true;
    HWND focus = nullptr;
    HWND dialog = create_dialog(making, &focus);
    if (dialog == nullptr) return nullptr;
    if (t->style & WS_VISIBLE) {
        ShowWindow(dialog, SW_SHOW);
        // A child dialog leaves the focus alone, so that showing a page does not pull it away from
        // the enclosing dialog.
        if (!(t->style & WS_CHILD) && focus != nullptr && IsWindow(focus)) SetFocus(focus);
    }
    return dialog;
}

// Messages whose answer the dialog procedure returns itself instead of
// through DWL_MSGRESULT.
bool answers_directly(UINT msg) {
    // For these the returned value is itself the answer, such as the brush for a WM_CTLCOLOR
    // message, so DefDlgProc passes it on unchanged.
    switch (msg) {
        case WM_INITDIALOG:
        case WM_CTLCOLORMSGBOX:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSCROLLBAR:
        case WM_CTLCOLORSTATIC:
            return true;
        default:
            return false;
    }
}

// Handles what the dialog procedure left unanswered. DefDlgProc calls it after the procedure, and
// on WM_DESTROY whatever the procedure answered.
LRESULT default_dialog_handling(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_INITDIALOG:
            return 0;
        case WM_CLOSE:
            // Closing a dialog is its cancel action; the dialog procedure decides to end it.
            PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
            return 0;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORMSGBOX:
            // Texts and buttons sit on the dialog's own ground.
            SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_STATICTEXT));
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_STATIC));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_STATIC));
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        case WM_SETFONT:
            return 0;  // kept by the dialog manager from the template
        case WM_GETFONT:
            return with_info(dialog, [](DialogInfo* i) { return reinterpret_cast<LRESULT>(i != nullptr ? i->font : nullptr); });
        case DM_GETDEFID:
            // The high word tells a real answer from none. An unknown dialog answers 0, which the
            // Enter key handling takes as IDOK.
            return with_info(dialog, [](DialogInfo* i) {
                return i != nullptr ? MAKELRESULT(i->default_id, DC_HASDEFID) : 0;
            });
        case DM_SETDEFID:
            return with_info(dialog, [wParam](DialogInfo* i) {
                if (i != nullptr) i->default_id = static_cast<WORD>(wParam);
                return TRUE;
            });
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                with_info(dialog, [&](DialogInfo* i) {
                    // The last known control is kept when the focus is already outside the dialog
                    // or nowhere.
                    if (i != nullptr && focus != nullptr && IsChild(dialog, focus)) i->saved_focus = focus;
                    return 0;
                });
            } else {
                HWND saved = with_info(dialog, [](DialogInfo* i) { return i != nullptr ? i->saved_focus : nullptr; });
                // The saved control may have been destroyed meanwhile. The first tab stop replaces
                // it, and the dialog itself takes the focus if there is none.
                if (saved == nullptr || !IsWindow(saved)) saved = first_tab_stop(dialog);
                SetFocus(saved != nullptr ? saved : dialog);
            }
            return 0;
        case WM_ERASEBKGND: {
            RECT r;
            GetClientRect(dialog, &r);
            HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
            FillRect(reinterpret_cast<HDC>(wParam), &r, white);
            DeleteObject(white);
            return 1;
        }
        case WM_DESTROY: {
            HFONT font = nullptr;
            {
                std::lock_guard<std::mutex> g(g_dialogs_mu);
                if (DialogInfo* i = info_of(dialog)) {
                    font = i->font;
                    // Clearing the handle hands the font over to this call, so it is deleted once.
                    // A modal dialog keeps its record, because run_modal has yet to read the
                    // result from it.
                    i->font = nullptr;
                    if (i->modeless) g_dialogs.erase(dialog);
                }
            }
            if (font != nullptr) DeleteObject(font);
            return 0;
        }
        default:
            return DefWindowProc(dialog, msg, wParam, lParam);
    }
}

// Goes through the public DefDlgProc, so template dialogs and programs that call it directly get
// the same behaviour.
LRESULT dialog_class_proc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(dialog, msg, wParam, lParam);
}

void register_dialog_class(Device&) {
    WNDCLASS wc;
    wc.lpfnWndProc = dialog_class_proc;
    // Reserves the window's own bytes, which hold the dialog procedure at DWL_DLGPROC and its
    // answer at DWL_MSGRESULT.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.lpszClassName = u"Dialog";
    RegisterClass(&wc);
}

// Initialising this constant registers the service as the program loads. Records are cleared both
// at boot and at shutdown, so no handle carries over to the next boot.
const bool registered = register_service(Service{"dialogs", 21, [](Device& dev) {
                                                     forget_dialogs(dev);
                                                     register_dialog_class(dev);
                                                 },
                                                 forget_dialogs});

}  // namespace
}  // namespace device

namespace ce {

INT_PTR DialogBoxParam(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
    // The name is taken as an integer id packed into the pointer, as MAKEINTRESOURCE does; it is
    // not read as a string.
    auto id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(templateName));
    auto* t = static_cast<const DLG_TEMPLATE*>(LoadResourceData(instance, RT_DIALOG, id, nullptr));
    if (t == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    return device::dialog_box(instance, t, owner, proc, param);
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DLG_TEMPLATE* dialog, HWND owner, DLGPROC proc,
                               LPARAM param) {
    return device::dialog_box(instance, dialog, owner, proc, param);
}

// Differs from DialogBoxParam in returning at once with the window, or null on failure. The
// calling program's own message loop has to serve the dialog.
HWND CreateDialogParam(HINSTANCE instance, LPCWSTR templateName, HWND parent, DLGPROC proc, LPARAM param) {
    auto id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(templateName));
    auto* t = static_cast<const DLG_TEMPLATE*>(LoadResourceData(instance, RT_DIALOG, id, nullptr));
    if (t == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return device::create_modeless(instance, t, parent, proc, param);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const DLG_TEMPLATE* dialog, HWND parent, DLGPROC proc,
                               LPARAM param) {
    return device::create_modeless(instance, dialog, parent, proc, param);
}

// Only marks the dialog and stores the result; run_modal hides and destroys the window once
// control is back in its loop. It works as early as WM_INITDIALOG, since the record exists by
// then.
BOOL EndDialog(HWND dialog, INT_PTR result) {
    bool known = device::with_info(dialog, [result](device::DialogInfo* i) {
        if (i == nullptr) return false;
        i->ended = true;
        i->result = result;
        return true;
    });
    if (!known) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Wakes the modal loop, which may be waiting for a message.
    PostMessage(dialog, WM_NULL, 0, 0);
    return TRUE;
}

LRESULT DefDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A modal loop waiting for a message would not notice its dialog going
    // while it serves a sent message (a lost activation): wake it.
    if (msg == WM_DESTROY && device::with_info(dialog, [](device::DialogInfo* i) { return i != nullptr; }))
        PostMessage(nullptr, WM_NULL, 0, 0);
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLong(dialog, DWL_DLGPROC));
    // A dialog procedure left in an unloaded module faults as a window procedure does.
    if (proc != nullptr && device::refuses_unloaded_call(reinterpret_cast<const void*>(proc), dialog)) return 0;
    if (proc != nullptr) {
        // Clears the answer of an earlier message, so a procedure that handles this one without
        // setting DWL_MSGRESULT answers 0.
        SetWindowLong(dialog, DWL_MSGRESULT, 0);
        INT_PTR handled = proc(dialog, msg, wParam, lParam);
        if (msg == WM_DESTROY || msg == WM_INITDIALOG) {
            // WM_INITDIALOG answers whether to set the focus; WM_DESTROY still frees the font.
            if (msg == WM_INITDIALOG) return handled;
        } else if (handled) {
            if (device::answers_directly(msg)) return handled;
            // The procedure may have destroyed the dialog while handling the message, and then its
            // window bytes can no longer be read.
            return IsWindow(dialog) ? GetWindowLong(dialog, DWL_MSGRESULT) : 0;
        }
        if (!IsWindow(dialog)) return 0;
    }
    // Reached when there is no dialog procedure; TRUE lets create_dialog choose the first tab stop
    // for the focus.
    if (msg == WM_INITDIALOG) return TRUE;
    return device::default_dialog_handling(dialog, msg, wParam, lParam);
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
    // FALSE tells the caller to dispatch the message itself. After this check the answer is TRUE,
    // because the message is either used as a key or dispatched below.
    if (msg == nullptr || !IsWindow(dialog) || !device::is_control_of(dialog, msg->hwnd)) return FALSE;
    if (msg->message == WM_KEYDOWN) {
        // The control is asked first, with the key at hand, so that one wanting all keys gets even
        // Enter and Escape.
        LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        if (!(code & DLGC_WANTALLKEYS)) {
            switch (msg->wParam) {
                case VK_RETURN: {
                    HWND focus = device::control_holding(dialog, GetFocus());
                    LRESULT focus_code = focus != nullptr ? SendMessage(focus, WM_GETDLGCODE, 0, 0) : 0;
                    WORD id;
                    // A focused push button takes Enter for itself; from other controls Enter
                    // presses the dialog's default button.
                    if (focus_code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
                        id = static_cast<WORD>(GetDlgCtrlID(focus));
                    } else {
                        LRESULT def = SendMessage(dialog, DM_GETDEFID, 0, 0);
                        id = HIWORD(static_cast<std::uintptr_t>(def)) == DC_HASDEFID ? LOWORD(static_cast<std::uintptr_t>(def)) : IDOK;
                    }
                    device::send_button_command(dialog, id);
                    return TRUE;
                }
                case VK_ESCAPE:
                    // Unlike Enter, Escape does not look at whether a Cancel button exists or is
                    // enabled.
                    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
                    return TRUE;
                case VK_TAB:
                    // Leaves the switch, so the key is dispatched to the control like any other
                    // input.
                    if (code & DLGC_WANTTAB) break;
                    if (HWND next = device::next_tab_stop(dialog, device::control_holding(dialog, GetFocus()), false))
                        SetFocus(next);
                    return TRUE;
                case VK_LEFT:
                case VK_UP:
                case VK_RIGHT:
                case VK_DOWN: {
                    if (code & DLGC_WANTARROWS) break;
                    bool backward = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
                    // Uses the control that contains the focus, as the focus itself may be an
                    // inner window that belongs to no group.
                    HWND from = device::control_holding(dialog, GetFocus());
                    if (HWND next = from != nullptr ? device::next_in_group(from, backward) : nullptr)
                        SetFocus(next);
                    return TRUE;
                }
                default:
                    break;
            }
        }
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

// Converts with the base units stored at creation, so the result matches the layout of the
// dialog's controls. With units of 7 by 16, the rectangle 4, 8, 54, 22 becomes 7, 16, 94, 44.
BOOL MapDialogRect(HWND dialog, RECT* rect) {
    if (rect == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int bx = 0, by = 0;
    bool known = device::with_info(dialog, [&](device::DialogInfo* i) {
        if (i == nullptr) return false;
        bx = i->base_x;
        by = i->base_y;
        return true;
    });
    if (!known) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = device::to_pixels(bx, by, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    return TRUE;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCWSTR text) {
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? SetWindowText(control, text) : FALSE;
}

int GetDlgItemText(HWND dialog, int id, LPWSTR buffer, int maxCount) {
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr) {
        // Leaves an empty string, so a caller that ignores the returned 0 does not read an
        // uninitialised buffer.
        if (buffer != nullptr && maxCount > 0) buffer[0] = 0;
        return 0;
    }
    return GetWindowText(control, buffer, maxCount);
}

}  // namespace ce
