// The hide-title dialog: asks for the title of a window that program
// switching is to pass over; OK refuses a title of white space only.
#pragma once

#include <string>

#include "options/appearance/SkinDialog.h"
#include "platform/classlib/Controls.h"

namespace zemrick {

class CHideTitleDlg : public CSkinDialog {
public:
    explicit CHideTitleDlg(ce::HWND owner);

    // After OK: the edit field's text without white space at either end,
    // never empty.
    const std::u16string& Title() const { return title_; }

protected:
    void DoDataExchange() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void ChooseImageIds() override;
    // The base's set-up, then the dialog font on the prompt and the field.
    void SetupSkin() override;
    void OnSettingChange(ce::WPARAM flag) override;

private:
    void LayOut();

    std::u16string title_;
    classlib::Static prompt_;
    classlib::Window edit_;
};

}  // namespace zemrick
