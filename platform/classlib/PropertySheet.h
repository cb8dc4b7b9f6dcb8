// Property sheets and their pages. A page's window exists only once the
// user has shown the page; the sheet tells the pages whose windows exist to
// store their controls when it is confirmed (PSN_APPLY, OnOK).
#pragma once

#include <string>
#include <vector>

#include "platform/api/propsheet.h"
#include "platform/classlib/Dialog.h"

namespace classlib {

class PropertySheet;

class PropertyPage : public DialogBase {
public:
    // A page from a dialog resource of the program; its tab shows title, or
    // the template's title when title is empty.
    explicit PropertyPage(ce::UINT templateId, std::u16string title = u"");
    // A page from a template in memory.
    explicit PropertyPage(const ce::DLG_TEMPLATE* dialog, std::u16string title = u"");

    // --- Not meant to be overridden ---------------------------------------

    // The sheet the page was added to, or null.
    PropertySheet* Sheet() const { return sheet_; }
    // The record the sheet makes the page from.
    ce::PROPSHEETPAGE Record();

    // --- Override these ----------------------------------------------------

    // Stores the page's controls; the base does nothing. Called when the
    // sheet is confirmed (through OnApply), or directly by a sheet's code.
    virtual void OnOK() {}
    // The sheet was cancelled; the base does nothing.
    virtual void OnCancel() {}

protected:
    // The page is being shown; the base agrees.
    virtual bool OnSetActive() { return true; }
    // The shown page is being left; false keeps it shown.
    virtual bool OnKillActive() { return true; }
    // The sheet is being confirmed: the base stores the page (OnOK); false stops the OK.
    virtual bool OnApply() {
        OnOK();
        return true;
    }
    // The sheet is being cancelled; false keeps it open.
    virtual bool OnQueryCancel() { return true; }

    ce::LRESULT WindowProc(ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) override;

private:
    friend class PropertySheet;
    static ce::INT_PTR StaticPageProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam);

    ce::UINT template_id_ = 0;
    const ce::DLG_TEMPLATE* template_ = nullptr;
    std::u16string title_;
    PropertySheet* sheet_ = nullptr;
};

class PropertySheet : public Window {
public:
    PropertySheet(std::u16string caption, Window* parent, ce::UINT startPage = 0)
        : caption_(std::move(caption)), parent_(parent), start_page_(startPage) {}

    // --- Not meant to be overridden ---------------------------------------

    // Adds a page; the sheet refers to it, its owner keeps it alive while the sheet runs.
    void AddPage(PropertyPage* page);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    PropertyPage* GetPage(int index) const;
    // Runs the sheet modally: IDOK when its pages were applied, IDCANCEL when
    // it was cancelled, what EndDialog said when the sheet's code ended it,
    // -1 when it could not be made.
    ce::INT_PTR DoModal();
    void EndDialog(ce::INT_PTR result) { ce::EndDialog(Handle(), result); }
    // The platform's OK (PSBTN_OK) or cancel (PSBTN_CANCEL).
    void PressButton(ce::WPARAM button) { SendMessage(ce::PSM_PRESSBUTTON, button); }
    const std::u16string& Caption() const { return caption_; }

protected:
    // --- Override these ----------------------------------------------------

    // WM_INITDIALOG: the base runs the platform's initialisation, which
    // makes and shows the start page.
    virtual bool OnInitDialog() { return Default() != 0; }

    ce::LRESULT WindowProc(ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) override;

private:
    static int StaticCallback(ce::HWND hwnd, ce::UINT msg, ce::LPARAM lParam);

    std::u16string caption_;
    Window* parent_;
    ce::UINT start_page_;
    std::vector<PropertyPage*> pages_;
};

}  // namespace classlib
