// The property sheet: a full-screen dialog with its pages above a row of tabs
// along its bottom edge. Pages are child dialogs made when first shown.
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/controls/DialogManager.h"
#include "device/core/Services.h"
#include "device/shell/ShellDialogs.h"
#include "platform/api/menus.h"
#include "platform/api/propsheet.h"
#include "platform/api/resources.h"
#include "platform/api/sip.h"
#include "platform/api/window.h"

namespace device {
namespace {

using namespace ce;

constexpr WORD kTabsId = 0x3020;
// The flags a header may carry; read_header refuses any other bit. PSH_MODELESS is listed only so
// that it gets its own answer, ERROR_NOT_SUPPORTED.
constexpr DWORD kSheetFlags = PSH_PROPSHEETPAGE | PSH_NOAPPLYNOW | PSH_USECALLBACK | PSH_MODELESS | PSH_MAXIMIZE;
constexpr DWORD kPageFlags = PSP_DLGINDIRECT | PSP_USETITLE;

// The sheet holds each page by pointer, so the address of psp that goes to WM_INITDIALOG stays the
// same while the list grows. hwnd is null until the page is first shown.
struct Page {
    PROPSHEETPAGE psp;  // the sheet's copy: a page's WM_INITDIALOG points at it
    const DLG_TEMPLATE* t = nullptr;
    std::u16string title;
    HWND hwnd = nullptr;
};

// A sheet's state; only the sheet's own thread uses it, the map is shared.
struct Sheet {
    std::vector<std::unique_ptr<Page>> pages;
    // -1 until the first page is shown; afterwards an index into pages.
    int current = -1;
    UINT start = 0;
    HWND tabs = nullptr;
};

// Guards the map, not the sheets in it, and is held just for a lookup or a change, not while
// messages are sent.
std::mutex g_mu;
std::map<HWND, std::shared_ptr<Sheet>> g_sheets;

// The caller gets a share of the sheet, so its state outlives a WM_DESTROY that arrives while a
// handler is still at work.
std::shared_ptr<Sheet> sheet_of(HWND hwnd) {
    std::lock_guard<std::mutex> g(g_mu);
    auto it = g_sheets.find(hwnd);
    return it != g_sheets.end() ? it->second : nullptr;
}

void forget_sheets(Device&) {
    std::lock_guard<std::mutex> g(g_mu);
    g_sheets.clear();
}

const bool registered = register_service(Service{"property sheets", 22, forget_sheets, forget_sheets});

// The page answers before this returns and may do anything meanwhile, even destroy the sheet.
// Callers that go on to use a window check it with IsWindow first.
LRESULT notify_page(HWND sheet, HWND page, UINT code) {
    PSHNOTIFY n;
    n.hdr.hwndFrom = sheet;
    n.hdr.idFrom = 0;
    n.hdr.code = code;
    return SendMessage(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
}

// The area of the pages: the client area above the tabs.
RECT page_area(HWND sheet, const Sheet& s) {
    RECT r;
    GetClientRect(sheet, &r);
    // The tab control takes its own strip off the rectangle. Without a tab control the pages get
    // the whole client area.
    if (s.tabs != nullptr) SendMessage(s.tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return r;
}

void lay_out(HWND sheet, const Sheet& s) {
    RECT client;
    GetClientRect(sheet, &client);
    RECT area = page_area(sheet, s);
    // The tabs get what page_area left over: with a client height of 268 and an area ending at 246
    // they lie at 246 and are 22 high.
    if (s.tabs != nullptr) MoveWindow(s.tabs, 0, area.bottom, client.right, client.bottom - area.bottom, TRUE);
    for (const auto& p : s.pages)
        if (p->hwnd != nullptr) MoveWindow(p->hwnd, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
}

bool make_page(HWND sheet, Sheet& s, Page& p) {
    // The template belongs to the caller or to the resources, so the child styles go into a copy:
    // no popup, no caption, and hidden until show_page shows it.
    DLG_TEMPLATE child = *p.t;
    child.style = (child.style & ~(WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME)) | WS_CHILD | DS_CONTROL;
    DialogMaking making;
    making.instance = p.psp.hInstance;
    making.t = &child;
    making.parent = sheet;
    making.proc = p.psp.pfnDlgProc;
    making.param = reinterpret_cast<LPARAM>(&p.psp);
    making.modeless = true;
    // The page is in its place before it hears WM_INITDIALOG.
    making.before_init = [&](HWND page) {
        // Set ahead of make_dialog's return, so that messages the page sends to the sheet during
        // WM_INITDIALOG already find its handle.
        p.hwnd = page;
        RECT area = page_area(sheet, s);
        MoveWindow(page, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
    };
    HWND page = make_dialog(making, nullptr);
    // Takes the final result: if the dialog fails after before_init has run, the early handle is
    // replaced by null and a later call can try again.
    p.hwnd = page;
    return page != nullptr;
}

// Shows page index, making it first when it was never shown.
bool show_page(HWND sheet, Sheet& s, int index) {
    // Doesn't ask the old page whether it may be left; callers that need its consent call
    // may_leave first.
    if (index < 0 || index >= static_cast<int>(s.pages.size())) return false;
    if (index == s.current) return true;
    Page& p = *s.pages[static_cast<std::size_t>(index)];
    if (p.hwnd == nullptr && !make_page(sheet, s, p)) return false;
    HWND old = s.current >= 0 ? s.pages[static_cast<std::size_t>(s.current)]->hwnd : nullptr;
    // Set before the page is told, so a page that asks the sheet for the current page during
    // PSN_SETACTIVE gets itself.
    s.current = index;
    // TCM_SETCURSEL sends no TCN_SELCHANGING or TCN_SELCHANGE, so this does not lead back into
    // show_page.
    SendMessage(s.tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    notify_page(sheet, p.hwnd, PSN_SETACTIVE);
    if (!IsWindow(p.hwnd)) return false;
    HWND focus = GetFocus();
    // Must be found out before the old page is hidden. The focus then goes to the sheet and does
    // not stay in a window no longer seen.
    bool focus_was_on_old = old != nullptr && focus != nullptr && (focus == old || IsChild(old, focus));
    // The new page appears before the old one is hidden, so the area between the two steps is not
    // left bare.
    ShowWindow(p.hwnd, SW_SHOW);
    if (old != nullptr && IsWindow(old)) ShowWindow(old, SW_HIDE);
    if (focus_was_on_old) SetFocus(sheet);
    return true;
}

// Asks the shown page whether it may be left; true when it may.
bool may_leave(HWND sheet, const Sheet& s) {
    if (s.current < 0) return true;
    HWND page = s.pages[static_cast<std::size_t>(s.current)]->hwnd;
    return page == nullptr || notify_page(sheet, page, PSN_KILLACTIVE) == 0;
}

void apply_pages(HWND sheet, const std::shared_ptr<Sheet>& s) {
    if (!may_leave(sheet, *s)) return;
    // Pages are told in order, and those not made yet are passed over since they have no window to
    // tell. A refusal stops the round, but the pages before it have already heard PSN_APPLY.
    for (std::size_t i = 0; i < s->pages.size(); ++i) {
        HWND page = s->pages[i]->hwnd;
        if (page == nullptr) continue;
        LRESULT answer = notify_page(sheet, page, PSN_APPLY);
        // The page may have closed the sheet itself; s still keeps the state alive, but there is
        // no window left to end.
        if (!IsWindow(sheet)) return;
        if (answer == PSNRET_INVALID_NOCHANGEPAGE) show_page(sheet, *s, static_cast<int>(i));
        if (answer == PSNRET_INVALID || answer == PSNRET_INVALID_NOCHANGEPAGE) return;
    }
    EndDialog(sheet, 1);
}

void cancel_sheet(HWND sheet, const std::shared_ptr<Sheet>& s) {
    // Only the shown page can refuse. After that every page with a window hears PSN_RESET, and the
    // answers are ignored.
    if (s->current >= 0) {
        HWND page = s->pages[static_cast<std::size_t>(s->current)]->hwnd;
        if (page != nullptr && notify_page(sheet, page, PSN_QUERYCANCEL) != 0) return;
    }
    for (const auto& p : s->pages) {
        if (p->hwnd == nullptr) continue;
        notify_page(sheet, p->hwnd, PSN_RESET);
        if (!IsWindow(sheet)) return;
    }
    EndDialog(sheet, 0);
}

// A dialog procedure's return value only says that the message was handled; the answer the sender
// receives is the one stored in DWL_MSGRESULT.
INT_PTR answer(HWND sheet, LRESULT value) {
    SetWindowLong(sheet, DWL_MSGRESULT, value);
    return TRUE;
}

INT_PTR sheet_proc(HWND sheet, UINT msg, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<Sheet> s = sheet_of(sheet);
    // Messages that come before the sheet is in the map, or after WM_DESTROY has taken it out, get
    // the default handling.
    if (s == nullptr) return FALSE;
    switch (msg) {
        case WM_INITDIALOG:
            // The tabs are in place by now, as before_init runs ahead of this message.
            show_page(sheet, *s, static_cast<int>(s->start));
            return TRUE;
        case WM_NOTIFY: {
            auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            if (hdr == nullptr || hdr->hwndFrom != s->tabs) return FALSE;
            // TRUE forbids the change of tab. TCN_SELCHANGE thus follows only when the page has
            // agreed, and it is not asked a second time there.
            if (hdr->code == TCN_SELCHANGING) return answer(sheet, may_leave(sheet, *s) ? FALSE : TRUE);
            if (hdr->code == TCN_SELCHANGE) {
                show_page(sheet, *s, static_cast<int>(SendMessage(s->tabs, TCM_GETCURSEL, 0, 0)));
                return TRUE;
            }
            return FALSE;
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK) apply_pages(sheet, s);
            else if (LOWORD(wParam) == IDCANCEL) cancel_sheet(sheet, s);
            else return FALSE;
            return TRUE;
        case WM_SIZE:
            lay_out(sheet, *s);
            return TRUE;
        case WM_SETTINGCHANGE:
            // A turned screen, or the input panel coming or going.
            if (wParam == SETTINGCHANGE_RESET || wParam == SPI_SETSIPINFO) fit_to_screen(sheet, true);
            return FALSE;
        case PSM_SETCURSEL:
            if (static_cast<int>(wParam) == s->current) return answer(sheet, TRUE);
            // wParam is unsigned, so an index of -1 becomes a huge number and fails the size test
            // before it is used.
            if (wParam >= s->pages.size() || !may_leave(sheet, *s)) return answer(sheet, FALSE);
            return answer(sheet, show_page(sheet, *s, static_cast<int>(wParam)) ? TRUE : FALSE);
        case PSM_PRESSBUTTON:
            if (wParam == PSBTN_OK) apply_pages(sheet, s);
            else if (wParam == PSBTN_CANCEL) cancel_sheet(sheet, s);
            else SetLastError(ERROR_NOT_SUPPORTED);
            return answer(sheet, 0);
        case PSM_GETTABCONTROL:
            return answer(sheet, reinterpret_cast<LRESULT>(s->tabs));
        case PSM_GETCURRENTPAGEHWND:
            return answer(sheet, s->current >= 0 ? reinterpret_cast<LRESULT>(s->pages[static_cast<std::size_t>(s->current)]->hwnd) : 0);
        case PSM_HWNDTOINDEX:
            // Pages without a window are passed over, so a null handle matches none and the answer
            // is -1.
            for (std::size_t i = 0; i < s->pages.size(); ++i)
                if (s->pages[i]->hwnd != nullptr && s->pages[i]->hwnd == reinterpret_cast<HWND>(wParam))
                    return answer(sheet, static_cast<LRESULT>(i));
            return answer(sheet, -1);
        case PSM_INDEXTOHWND:
            // 0 stands both for an index out of range and for a page that hasn't been made yet.
            return answer(sheet, wParam < s->pages.size() ? reinterpret_cast<LRESULT>(s->pages[wParam]->hwnd) : 0);
        case WM_DESTROY: {
            // Only the map's share goes; the copy in s keeps the sheet's state until this call
            // returns.
            std::lock_guard<std::mutex> g(g_mu);
            g_sheets.erase(sheet);
            return FALSE;
        }
        default:
            return FALSE;
    }
}

// Checks the header and its pages and copies them; false (with the error
// set) when the sheet cannot be made.
bool read_header(const PROPSHEETHEADER* h, Sheet& s) {
    if (h == nullptr || h->dwSize != sizeof(PROPSHEETHEADER) || (h->dwFlags & ~kSheetFlags) ||
        h->nPages == 0 || h->ppsp == nullptr || ((h->dwFlags & PSH_USECALLBACK) && h->pfnCallback == nullptr)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // Well-formed requests that this sheet does not carry out: a modeless sheet, or pages given as
    // handles and not as structures.
    if ((h->dwFlags & PSH_MODELESS) || !(h->dwFlags & PSH_PROPSHEETPAGE)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return false;
    }
    // A start page out of range falls back to the first.
    s.start = h->nStartPage < h->nPages ? h->nStartPage : 0;
    for (UINT i = 0; i < h->nPages; ++i) {
        const PROPSHEETPAGE& psp = h->ppsp[i];
        if (psp.dwSize != sizeof(PROPSHEETPAGE) || (psp.dwFlags & ~kPageFlags)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        auto page = std::make_unique<Page>();
        // Only the structure is copied. The template it points to stays where it is and must last
        // as long as the sheet, because a page may be made much later.
        page->psp = psp;
        if (psp.dwFlags & PSP_DLGINDIRECT) {
            page->t = psp.pResource;
        } else {
            // pszTemplate is read as a number, the resource's identifier in the form
            // MAKEINTRESOURCE gives, and not as text.
            auto id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(psp.pszTemplate));
            page->t = static_cast<const DLG_TEMPLATE*>(LoadResourceData(psp.hInstance, RT_DIALOG, id, nullptr));
            if (page->t == nullptr) {
                SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
                return false;
            }
        }
        if (page->t == nullptr) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return false;
        }
        // The page's own title counts only with PSP_USETITLE; otherwise the template's caption is
        // used, or an empty text if it has none.
        LPCWSTR title = (psp.dwFlags & PSP_USETITLE) && psp.pszTitle != nullptr ? psp.pszTitle : page->t->title;
        page->title = title != nullptr ? title : u"";
        s.pages.push_back(std::move(page));
    }
    return true;
}

INT_PTR property_sheet(const PROPSHEETHEADER* h) {
    auto s = std::make_shared<Sheet>();
    if (!read_header(h, *s)) return -1;
    HWND owner_top = top_level_of(h->hwndParent);
    // No parent at all is accepted, but one without a top-level window is refused.
    if (h->hwndParent != nullptr && owner_top == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    // The size is zero because fit_to_screen sets the real one in before_init.
    const DLG_TEMPLATE frame = {WS_POPUP | WS_CLIPCHILDREN | DS_SETFONT, 0, 0, 0, 0, 0,
                                h->pszCaption != nullptr ? h->pszCaption : u"", 8, u"Tahoma", nullptr, 0};
    DialogMaking making;
    making.instance = h->hInstance;
    making.t = &frame;
    making.parent = owner_top;
    making.proc = sheet_proc;
    // The order matters: the font and the tabs must be there before lay_out can measure, and the
    // sheet must be in the map before WM_INITDIALOG, or sheet_proc would ignore it and show no
    // page.
    making.before_init = [&](HWND sheet) {
        fit_to_screen(sheet, true);
        s->tabs = CreateWindowEx(0, WC_TABCONTROL, u"", WS_CHILD | WS_VISIBLE | TCS_BOTTOM, 0, 0, 0, 0, sheet,
                                 reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kTabsId)), nullptr, nullptr);
        if (s->tabs != nullptr) {
            SendMessage(s->tabs, WM_SETFONT, static_cast<WPARAM>(SendMessage(sheet, WM_GETFONT, 0, 0)), FALSE);
            for (std::size_t i = 0; i < s->pages.size(); ++i) {
                TCITEM item;
                item.mask = TCIF_TEXT;
                item.pszText = s->pages[i]->title.data();
                SendMessage(s->tabs, TCM_INSERTITEM, i, reinterpret_cast<LPARAM>(&item));
            }
        }
        {
            std::lock_guard<std::mutex> g(g_mu);
            g_sheets[sheet] = s;
        }
        // Called directly because a WM_SIZE sent by the steps above found no sheet in the map.
        lay_out(sheet, *s);
        // The callback runs when the frame and tabs are complete but before WM_INITDIALOG shows
        // the start page.
        if (h->dwFlags & PSH_USECALLBACK) h->pfnCallback(sheet, PSCB_INITIALIZED, 0);
    };
    HWND focus = nullptr;
    HWND sheet = make_dialog(making, &focus);
    if (sheet == nullptr) return -1;
    return run_modal(sheet, owner_top, focus, true);
}

}  // namespace
}  // namespace device

namespace ce {

INT_PTR PropertySheet(const PROPSHEETHEADER* header) { return device::property_sheet(header); }

}  // namespace ce
