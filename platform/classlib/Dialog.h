// A modal dialog made from a dialog resource of the module: its controls are
// found by identifier, OK and Cancel end it by default.
#pragma once

#include "platform/api/dialogs.h"
#include "platform/api/menus.h"
#include "platform/classlib/Window.h"

namespace classlib {

class Dialog : public Window {
public:
    Dialog(ce::UINT templateId, ce::HWND owner) : template_id_(templateId), owner_(owner) {}

    // --- Not meant to be overridden ---------------------------------------

    // Makes the dialog and runs it until it ends: EndDialog's result, or -1
    // when it could not be made or its window was destroyed without ending.
    ce::INT_PTR DoModal();
    void EndDialog(ce::INT_PTR result);
    ce::HWND Item(int id) const { return ce::GetDlgItem(Handle(), id); }

protected:
    // --- Override these ----------------------------------------------------

    // WM_INITDIALOG: true leaves the focus to the dialog manager.
    virtual bool OnInitDialog() { return true; }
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
};

}  // namespace classlib
