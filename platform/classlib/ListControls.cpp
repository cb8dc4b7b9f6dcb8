/*
 * Carries out the item calls of the list box, list view and tree view that need a record or a text
 * buffer. Each call fills a local structure or buffer, sends one message that the control answers
 * before returning, and copies out what is needed, so no pointer to a local is handed to the
 * caller.
 */
#include "platform/classlib/ListControls.h"

#include <vector>

namespace classlib {

namespace {

// State image indexes count from 1, as 0 means that the item has no state image.
constexpr ce::UINT kUnchecked = 1;
constexpr ce::UINT kChecked = 2;

}  // namespace

std::u16string ListBox::GetText(int index) const {
    const int n = Send(ce::LB_GETTEXTLEN, static_cast<ce::WPARAM>(index), nullptr);
    if (n <= 0) return u"";
    // One character more than the length, for the null the control writes; the resize to the
    // copied count removes it.
    std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
    const int got = static_cast<int>(ce::SendMessage(Handle(), ce::LB_GETTEXT, static_cast<ce::WPARAM>(index),
                                                     reinterpret_cast<ce::LPARAM>(text.data())));
    text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
    return text;
}

int ListView::InsertColumn(int index, const std::u16string& heading, int format) {
    ce::LVCOLUMN column;
    column.mask = ce::LVCF_FMT | ce::LVCF_TEXT;
    column.fmt = format;
    // The record's text field also serves for reading and so is not const; on an insert the
    // control only reads it.
    column.pszText = const_cast<ce::LPWSTR>(heading.c_str());
    return static_cast<int>(
        ce::SendMessage(Handle(), ce::LVM_INSERTCOLUMN, static_cast<ce::WPARAM>(index), reinterpret_cast<ce::LPARAM>(&column)));
}

int ListView::InsertItem(int index, const std::u16string& text) {
    ce::LVITEM item;
    item.mask = ce::LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<ce::LPWSTR>(text.c_str());
    return static_cast<int>(ce::SendMessage(Handle(), ce::LVM_INSERTITEM, 0, reinterpret_cast<ce::LPARAM>(&item)));
}

std::u16string ListView::GetItemText(int index) const {
    // Room for 260 characters and the null; longer text is cut. The zero fill makes the result
    // empty if the control writes nothing.
    std::vector<char16_t> buffer(261, u'\0');
    ce::LVITEM item;
    item.iSubItem = 0;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    ce::SendMessage(Handle(), ce::LVM_GETITEMTEXT, static_cast<ce::WPARAM>(index), reinterpret_cast<ce::LPARAM>(&item));
    return buffer.data();
}

bool ListView::GetCheck(int index) const {
    const auto state = static_cast<ce::UINT>(
        ce::SendMessage(Handle(), ce::LVM_GETITEMSTATE, static_cast<ce::WPARAM>(index), ce::LVIS_STATEIMAGEMASK));
    // The state image index sits in bits 12 to 15: a ticked item gives 0x2000, and 0x2000 >> 12 is
    // 2.
    return (state >> 12) == kChecked;
}

void ListView::SetCheck(int index, bool checked) {
    ce::LVITEM item;
    // The mask confines the change to the state image, leaving selection and focus as they are.
    item.stateMask = ce::LVIS_STATEIMAGEMASK;
    item.state = ce::INDEXTOSTATEIMAGEMASK(checked ? kChecked : kUnchecked);
    ce::SendMessage(Handle(), ce::LVM_SETITEMSTATE, static_cast<ce::WPARAM>(index), reinterpret_cast<ce::LPARAM>(&item));
}

std::u16string TreeView::GetItemText(ce::HTREEITEM item, int textChars) const {
    // At least one character, so that buffer.back() below exists even for a textChars of 0 or
    // less; such a call gives an empty text.
    std::vector<char16_t> buffer(static_cast<std::size_t>(textChars > 0 ? textChars : 1), u'\0');
    ce::TVITEM tv;
    tv.mask = ce::TVIF_TEXT | ce::TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = buffer.data();
    tv.cchTextMax = static_cast<int>(buffer.size());
    if (ce::SendMessage(Handle(), ce::TVM_GETITEM, 0, reinterpret_cast<ce::LPARAM>(&tv)) == 0) return u"";
    // Ends the text even if the control filled the whole buffer: with 260 characters at most 259
    // are returned.
    buffer.back() = u'\0';
    return buffer.data();
}

ce::LPARAM TreeView::GetItemData(ce::HTREEITEM item) const {
    ce::TVITEM tv;
    tv.mask = ce::TVIF_PARAM | ce::TVIF_HANDLE;
    tv.hItem = item;
    // A failed query gives 0, the same as an item whose stored data is 0.
    if (ce::SendMessage(Handle(), ce::TVM_GETITEM, 0, reinterpret_cast<ce::LPARAM>(&tv)) == 0) return 0;
    return tv.lParam;
}

}  // namespace classlib
