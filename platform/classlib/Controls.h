// Wrappers of the standard controls a dialog binds by identifier
// (DialogBase::Bind): each sends its control's messages.
#pragma once

#include <string>

#include "platform/api/controls.h"
#include "platform/classlib/Window.h"

namespace classlib {

// A drop-down list box ("combobox").
class ComboBox : public Window {
public:
    // Adds an entry (in its sorted place in a sorted box); its index, or CB_ERR.
    int AddString(const std::u16string& text) { return Send(ce::CB_ADDSTRING, 0, text.c_str()); }
    int GetCount() const { return Send(ce::CB_GETCOUNT, 0, nullptr); }
    // The selected entry, or CB_ERR when none is.
    int GetCurSel() const { return Send(ce::CB_GETCURSEL, 0, nullptr); }
    // Selects an entry (-1: none); false when there is no such entry.
    bool SetCurSel(int index) { return Send(ce::CB_SETCURSEL, static_cast<ce::WPARAM>(index), nullptr) != ce::CB_ERR || index < 0; }
    // The text of an entry; "" when there is none.
    std::u16string GetLBText(int index) const;
    // The first entry after start (-1: from the first) equal to text, letter case ignored; CB_ERR when none.
    int FindStringExact(int start, const std::u16string& text) const {
        return Send(ce::CB_FINDSTRINGEXACT, static_cast<ce::WPARAM>(start), text.c_str());
    }

private:
    int Send(ce::UINT msg, ce::WPARAM wParam, const char16_t* text) const {
        return static_cast<int>(ce::SendMessage(Handle(), msg, wParam, reinterpret_cast<ce::LPARAM>(text)));
    }
};

// A button: push button, check box or radio button.
class Button : public Window {
public:
    ce::WPARAM GetCheck() const { return static_cast<ce::WPARAM>(ce::SendMessage(Handle(), ce::BM_GETCHECK, 0, 0)); }
    void SetCheck(ce::WPARAM state) { SendMessage(ce::BM_SETCHECK, state); }
};

// A static text.
class Static : public Window {};

}  // namespace classlib
