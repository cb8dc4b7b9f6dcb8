#include "platform/classlib/Dialog.h"

#include "platform/api/menus.h"
#include "platform/api/resources.h"
#include "platform/classlib/Application.h"

namespace classlib {
namespace {

// The dialog being made on this thread, until its window exists.
thread_local Dialog* t_pending = nullptr;

}  // namespace

ce::INT_PTR Dialog::DoModal() {
    Application* app = Application::Current();
    ce::HINSTANCE instance = app != nullptr ? app->Instance() : nullptr;
    Dialog* outer = t_pending;
    t_pending = this;
    ce::INT_PTR result = ce::DialogBoxParam(instance, ce::MAKEINTRESOURCE(template_id_), owner_, &StaticDialogProc,
                                            reinterpret_cast<ce::LPARAM>(this));
    t_pending = outer;
    Detach();
    return result;
}

void Dialog::EndDialog(ce::INT_PTR result) { ce::EndDialog(Handle(), result); }

ce::LRESULT DialogBase::WindowProc(ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    if (msg == ce::WM_INITDIALOG) return OnInitDialog() ? ce::TRUE : ce::FALSE;
    return Window::WindowProc(msg, wParam, lParam);
}

bool Dialog::OnInitDialog() {
    bool focus = DialogBase::OnInitDialog();
    if (full_screen_) {
        ce::SHINITDLGINFO info;
        info.hDlg = Handle();
        info.dwFlags = ce::SHIDIF_SIZEDLGFULLSCREEN;
        ce::SHInitDialog(&info);
    }
    return focus;
}

// The shell fits a full-screen dialog to the turned screen before anything
// of the dialog's own hears of the turn.
ce::LRESULT Dialog::WindowProc(ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    if (msg == ce::WM_SETTINGCHANGE && full_screen_) ce::SHHandleWMSettingChange(Handle(), wParam, lParam, nullptr);
    return DialogBase::WindowProc(msg, wParam, lParam);
}

// OK and Cancel are the dialog's own actions unless a command handler claims them.
bool Dialog::OnCommand(ce::WORD id, ce::WORD, ce::HWND) {
    if (id == ce::IDOK) {
        OnOK();
        return true;
    }
    if (id == ce::IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

// The dialog manager calls this for the dialog's messages; the object gets
// them through its own window procedure instead, bound at the first message,
// so this answers ce::FALSE and leaves each message's default to the manager.
ce::INT_PTR Dialog::StaticDialogProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    if (FromHandle(hwnd) == nullptr && t_pending != nullptr) {
        Dialog* d = t_pending;
        t_pending = nullptr;
        d->Attach(hwnd);
        // WM_INITDIALOG may itself be the first message: it has not been
        // through the object's procedure yet.
        if (msg == ce::WM_INITDIALOG) {
            return ce::SendMessage(hwnd, msg, wParam, lParam);
        }
    }
    return ce::FALSE;
}

}  // namespace classlib
