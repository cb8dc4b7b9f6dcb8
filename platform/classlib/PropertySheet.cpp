/*
 * Runs a modal property sheet and binds its windows to their objects. DoModal turns the added
 * pages into platform records and starts the sheet; StaticCallback attaches the PropertySheet
 * through a per-thread pointer, while a page's object travels in its own record and is attached at
 * WM_INITDIALOG. After that, the sheet's notifications reach PropertyPage::WindowProc, which turns
 * the answers of the page's virtual methods into the codes the platform expects.
 */
#include "platform/classlib/PropertySheet.h"

#include "platform/api/resources.h"
#include "platform/classlib/Application.h"

namespace classlib {
namespace {

// The sheet being made on this thread, until the platform hands over its window.
thread_local PropertySheet* t_pending = nullptr;

}  // namespace

PropertyPage::PropertyPage(ce::UINT templateId, std::u16string title)
    : template_id_(templateId), title_(std::move(title)) {}

PropertyPage::PropertyPage(const ce::DLG_TEMPLATE* dialog, std::u16string title)
    : template_(dialog), title_(std::move(title)) {}

// The record points at title_ and at the page itself, so the page must stay in place, with its
// title unchanged, until the sheet has ended.
ce::PROPSHEETPAGE PropertyPage::Record() {
    ce::PROPSHEETPAGE psp;
    Application* app = Application::Current();
    psp.hInstance = app != nullptr ? app->Instance() : nullptr;
    if (template_ != nullptr) {
        psp.dwFlags |= ce::PSP_DLGINDIRECT;
        psp.pResource = template_;
    } else {
        psp.pszTemplate = ce::MAKEINTRESOURCE(template_id_);
    }
    // Without a title the flag stays off and the tab shows the caption from the dialog template.
    if (!title_.empty()) {
        psp.dwFlags |= ce::PSP_USETITLE;
        psp.pszTitle = title_.c_str();
    }
    psp.pfnDlgProc = &StaticPageProc;
    psp.lParam = reinterpret_cast<ce::LPARAM>(this);
    return psp;
}

// The page's object is bound when its window hears WM_INITDIALOG, whose
// lParam is the sheet's copy of the page's record; from then on the object
// gets the window's messages through its own procedure and this answers
// FALSE, leaving each message's default to the dialog manager.
ce::INT_PTR PropertyPage::StaticPageProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    if (msg != ce::WM_INITDIALOG || FromHandle(hwnd) != nullptr || lParam == 0) return ce::FALSE;
    auto* page = reinterpret_cast<PropertyPage*>(reinterpret_cast<const ce::PROPSHEETPAGE*>(lParam)->lParam);
    if (page == nullptr) return ce::FALSE;
    page->Attach(hwnd);
    // Sent again because the object was attached only now; this time it passes through the page's
    // WindowProc and so reaches OnInitDialog.
    return ce::SendMessage(hwnd, msg, wParam, lParam);
}

ce::LRESULT PropertyPage::WindowProc(ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    if (msg == ce::WM_NOTIFY && lParam != 0) {
        auto* header = reinterpret_cast<const ce::NMHDR*>(lParam);
        // Only notifications from the sheet, the page's parent, are handled here; those from the
        // page's controls go on to the base.
        if (header->hwndFrom == ce::GetParent(Handle())) {
            switch (header->code) {
                case ce::PSN_SETACTIVE: return OnSetActive() ? 0 : -1;
                // The sense is reversed here and for PSN_QUERYCANCEL: TRUE tells the sheet to
                // stay, so a method answering false becomes TRUE.
                case ce::PSN_KILLACTIVE: return OnKillActive() ? ce::FALSE : ce::TRUE;
                case ce::PSN_APPLY: return OnApply() ? ce::PSNRET_NOERROR : ce::PSNRET_INVALID_NOCHANGEPAGE;
                case ce::PSN_QUERYCANCEL: return OnQueryCancel() ? ce::FALSE : ce::TRUE;
                case ce::PSN_RESET: OnCancel(); return 0;
                default: break;
            }
        }
    }
    return DialogBase::WindowProc(msg, wParam, lParam);
}

void PropertySheet::AddPage(PropertyPage* page) {
    // Only the pointer is kept, so the page must outlive its use by the sheet.
    page->sheet_ = this;
    pages_.push_back(page);
}

PropertyPage* PropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

ce::INT_PTR PropertySheet::DoModal() {
    std::vector<ce::PROPSHEETPAGE> records;
    for (PropertyPage* page : pages_) records.push_back(page->Record());
    ce::PROPSHEETHEADER header;
    header.dwFlags = ce::PSH_PROPSHEETPAGE | ce::PSH_USECALLBACK | ce::PSH_NOAPPLYNOW;
    header.hwndParent = parent_ != nullptr ? parent_->Handle() : nullptr;
    Application* app = Application::Current();
    header.hInstance = app != nullptr ? app->Instance() : nullptr;
    header.pszCaption = caption_.c_str();
    header.nPages = static_cast<ce::UINT>(records.size());
    header.nStartPage = start_page_;
    // The header points into the vector, so no record may be added after this and the vector must
    // live until the call returns.
    header.ppsp = records.data();
    header.pfnCallback = &StaticCallback;
    // Saved and put back so that a sheet started while another is still pending on this thread
    // does not lose the outer one.
    PropertySheet* outer = t_pending;
    t_pending = this;
    ce::INT_PTR result = ce::PropertySheet(&header);
    t_pending = outer;
    Detach();
    // The platform answers 0 for a cancelled sheet; other results, including -1 for a failure, are
    // passed on.
    if (result == 0) return ce::IDCANCEL;
    return result;
}

int PropertySheet::StaticCallback(ce::HWND hwnd, ce::UINT msg, ce::LPARAM) {
    if (msg == ce::PSCB_INITIALIZED && t_pending != nullptr && FromHandle(hwnd) == nullptr) {
        PropertySheet* sheet = t_pending;
        // Cleared before attaching, so that one pending sheet is bound to one window only.
        t_pending = nullptr;
        sheet->Attach(hwnd);
    }
    return 0;
}

ce::LRESULT PropertySheet::WindowProc(ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    if (msg == ce::WM_INITDIALOG) return OnInitDialog() ? ce::TRUE : ce::FALSE;
    return Window::WindowProc(msg, wParam, lParam);
}

}  // namespace classlib
