// The installed-programs picker: a check list of the Start Menu's program
// shortcuts, those whose programs are in the program list checked; OK hands
// back every shortcut shown and those left checked.
#pragma once

#include <string>
#include <vector>

#include "options/appearance/SkinDialog.h"
#include "platform/classlib/ListControls.h"

namespace zemrick {

// Whether a shortcut whose target is this starts checked: some program list
// entry occurs in it (case-sensitive).
bool IsPreChecked(std::u16string_view target, const std::vector<std::u16string>& programs);

class CInstalledAppsDlg : public CSkinDialog {
public:
    explicit CInstalledAppsDlg(ce::HWND owner);

    // The full paths of the shortcut files listed, in display order.
    const std::vector<std::u16string>& Shown() const { return shown_; }
    // After OK: the paths of Shown whose items were checked, in list order.
    const std::vector<std::u16string>& Checked() const { return checked_; }

protected:
    void DoDataExchange() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void ChooseImageIds() override;
    // The base's set-up, then the check list filled from the Start Menu.
    void SetupSkin() override;
    void OnSettingChange(ce::WPARAM flag) override;

private:
    void LayOut();

    std::vector<std::u16string> shown_;
    std::vector<std::u16string> checked_;
    classlib::ListView list_;
};

}  // namespace zemrick
