// Dialogs made from dialog resources of the module: a modal dialog, and what
// it shares with a property page (controls found and bound by identifier,
// the data exchange at initialisation).
#pragma once

#include "platform/api/dialogs.h"
#include "platform/api/menus.h"
#include "platform/classlib/Window.h"

namespace classlib {

class DialogBase : public Window {
public:
    // --- Not meant to be overridden ---------------------------------------

    ce::HWND Item(int id) const { return ce::GetDlgItem(Handle(), id); }
    // Binds the dialog's control id to its object (Window::Subclass), so that
    // the object gets the control's messages and what its parent reflects;
    // false when the dialog has no such control or it is bound already.
    bool Bind(int id, Window& control) { return control.Subclass(Item(id)); }

protected:
    // --- Override these ----------------------------------------------------

    // Binds the dialog's controls to their objects (Bind); the base
    // OnInitDialog runs it first.
    virtual void DoDataExchange() {}
    // WM_INITDIALOG: true leaves the focus to the dialog manager. The base
    // runs DoDataExchange.
    virtual bool OnInitDialog() {
        DoDataExchange();
        return true;
    }

    ce::LRESULT WindowProc(ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) override;
};

// A modal dialog: OK and Cancel end it by default.
class Dialog : public DialogBase {
public:
    Dialog(ce::UINT templateId, ce::HWND owner) : template_id_(templateId), owner_(owner) {}

    // --- Not meant to be overridden ---------------------------------------

    // Makes the dialog and runs it until it ends: EndDialog's result, or -1
    // when it could not be made or its window was destroyed without ending.
    ce::INT_PTR DoModal();
    void EndDialog(ce::INT_PTR result);
    // A full-screen dialog fills the screen above its menu bar from its
    // initialisation on and fits it again when the screen turns (the shell's
    // SHInitDialog and SHHandleWMSettingChange). Set before DoModal.
    void SetFullScreen(bool fullScreen) { full_screen_ = fullScreen; }
    bool FullScreen() const { return full_screen_; }

protected:
    // --- Override these ----------------------------------------------------

    // WM_INITDIALOG: the base runs DoDataExchange and makes a full-screen
    // dialog full-screen; true leaves the focus to the dialog manager.
    bool OnInitDialog() override;
    // The OK action (Return, or a button with IDOK): ends the dialog with IDOK.
    virtual void OnOK() { EndDialog(ce::IDOK); }
    // The cancel action (Escape, a close request): ends the dialog with IDCANCEL.
    virtual void OnCancel() { EndDialog(ce::IDCANCEL); }

    ce::LRESULT WindowProc(ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) override;
    bool OnCommand(ce::WORD id, ce::WORD code, ce::HWND from) override;

private:
    static ce::INT_PTR StaticDialogProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam);

    ce::UINT template_id_;
    ce::HWND owner_;
    bool full_screen_ = false;
};

}  // namespace classlib
