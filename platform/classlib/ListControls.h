// Wrappers of the controls that hold items, bound by identifier like the
// others (DialogBase::Bind): list box, list view and tree view. Each sends
// its control's messages; what the control answers is passed on unchanged.
#pragma once

#include <string>

#include "platform/api/controls.h"
#include "platform/classlib/Window.h"

namespace classlib {

// A single-selection list box ("listbox").
class ListBox : public Window {
public:
    // Adds an entry (in its sorted place in a sorted box); its index, or LB_ERR.
    int AddString(const std::u16string& text) { return Send(ce::LB_ADDSTRING, 0, text.c_str()); }
    // Deletes an entry; the entries left, or LB_ERR when there is no such entry.
    int DeleteString(int index) { return Send(ce::LB_DELETESTRING, static_cast<ce::WPARAM>(index), nullptr); }
    void ResetContent() { Send(ce::LB_RESETCONTENT, 0, nullptr); }
    int GetCount() const { return Send(ce::LB_GETCOUNT, 0, nullptr); }
    // The selected entry, or LB_ERR when none is.
    int GetCurSel() const { return Send(ce::LB_GETCURSEL, 0, nullptr); }
    // Selects an entry (-1: none).
    void SetCurSel(int index) { Send(ce::LB_SETCURSEL, static_cast<ce::WPARAM>(index), nullptr); }
    // The text of an entry; "" when there is none.
    std::u16string GetText(int index) const;
    // The first entry after start (-1: from the first) that begins with
    // prefix, letter case ignored; LB_ERR when none does.
    int FindString(int start, const std::u16string& prefix) const {
        return Send(ce::LB_FINDSTRING, static_cast<ce::WPARAM>(start), prefix.c_str());
    }

private:
    int Send(ce::UINT msg, ce::WPARAM wParam, const char16_t* text) const {
        return static_cast<int>(ce::SendMessage(Handle(), msg, wParam, reinterpret_cast<ce::LPARAM>(text)));
    }
};

// A list view ("SysListView32") used as a list of texts with check boxes.
class ListView : public Window {
public:
    ce::DWORD GetExtendedStyle() const {
        return static_cast<ce::DWORD>(ce::SendMessage(Handle(), ce::LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    }
    void SetExtendedStyle(ce::DWORD styles) {
        ce::SendMessage(Handle(), ce::LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<ce::LPARAM>(styles));
    }
    // Inserts a column with a heading; its index, or -1.
    int InsertColumn(int index, const std::u16string& heading, int format);
    // Inserts an item with a text only; its index, or -1.
    int InsertItem(int index, const std::u16string& text);
    int GetItemCount() const { return static_cast<int>(ce::SendMessage(Handle(), ce::LVM_GETITEMCOUNT, 0, 0)); }
    std::u16string GetItemText(int index) const;
    // Whether the item's check box is ticked (state image 2).
    bool GetCheck(int index) const;
    void SetCheck(int index, bool checked);
};

// A tree view ("SysTreeView32").
class TreeView : public Window {
public:
    ce::HIMAGELIST GetImageList(int which) const {
        return reinterpret_cast<ce::HIMAGELIST>(ce::SendMessage(Handle(), ce::TVM_GETIMAGELIST, static_cast<ce::WPARAM>(which), 0));
    }
    // Makes list the tree's image list of that kind; answers the previous one.
    // The caller keeps owning both.
    ce::HIMAGELIST SetImageList(ce::HIMAGELIST list, int which) {
        return reinterpret_cast<ce::HIMAGELIST>(ce::SendMessage(Handle(), ce::TVM_SETIMAGELIST,
                                                                static_cast<ce::WPARAM>(which),
                                                                reinterpret_cast<ce::LPARAM>(list)));
    }
    ce::HTREEITEM InsertItem(const ce::TVINSERTSTRUCT& insert) {
        return reinterpret_cast<ce::HTREEITEM>(
            ce::SendMessage(Handle(), ce::TVM_INSERTITEM, 0, reinterpret_cast<ce::LPARAM>(&insert)));
    }
    bool Expand(ce::HTREEITEM item, ce::UINT action) {
        return ce::SendMessage(Handle(), ce::TVM_EXPAND, action, reinterpret_cast<ce::LPARAM>(item)) != 0;
    }
    bool DeleteAllItems() {
        return ce::SendMessage(Handle(), ce::TVM_DELETEITEM, 0, reinterpret_cast<ce::LPARAM>(ce::TVI_ROOT)) != 0;
    }
    bool SelectItem(ce::HTREEITEM item) {
        return ce::SendMessage(Handle(), ce::TVM_SELECTITEM, ce::TVGN_CARET, reinterpret_cast<ce::LPARAM>(item)) != 0;
    }
    ce::HTREEITEM GetNextItem(ce::HTREEITEM item, ce::UINT how) const {
        return reinterpret_cast<ce::HTREEITEM>(
            ce::SendMessage(Handle(), ce::TVM_GETNEXTITEM, how, reinterpret_cast<ce::LPARAM>(item)));
    }
    ce::HTREEITEM GetRootItem() const { return GetNextItem(nullptr, ce::TVGN_ROOT); }
    ce::HTREEITEM GetChildItem(ce::HTREEITEM item) const { return GetNextItem(item, ce::TVGN_CHILD); }
    ce::HTREEITEM GetNextSiblingItem(ce::HTREEITEM item) const { return GetNextItem(item, ce::TVGN_NEXT); }
    ce::HTREEITEM GetParentItem(ce::HTREEITEM item) const { return GetNextItem(item, ce::TVGN_PARENT); }
    ce::HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, ce::TVGN_CARET); }
    // The item's text, read through a buffer of textChars characters.
    std::u16string GetItemText(ce::HTREEITEM item, int textChars = 260) const;
    ce::LPARAM GetItemData(ce::HTREEITEM item) const;
    // WM_SETREDRAW: while off, changes are neither drawn nor scrolled for.
    void SetRedraw(bool redraw) { SendMessage(ce::WM_SETREDRAW, redraw ? ce::TRUE : ce::FALSE); }
};

}  // namespace classlib
