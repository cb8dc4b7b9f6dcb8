// The Touch page: the program list (APP) where the engine's finger
// navigation works, or which it leaves alone (ONLY), filled from the file
// browser and the installed-programs picker.
#pragma once

#include "options/appearance/SkinPage.h"
#include "platform/classlib/Controls.h"
#include "platform/classlib/ListControls.h"

namespace zemrick {

class CProtectPage : public CSkinPage {
public:
    CProtectPage();

    // Stores the list and the choice (APP, ONLY); the sheet calls it on "Save and Exit".
    void OnOK() override;

protected:
    void DoDataExchange() override;
    bool OnInitDialog() override;
    // The base's set-up, then the page's font and its settings.
    void SetupSkin() override;
    void OnSettingChange(ce::WPARAM flag) override;
    bool OnCommand(ce::WORD id, ce::WORD code, ce::HWND from) override;

private:
    void LayOut();
    void UpdateButtons();
    // The list goes into the store after every change; the file is written
    // only when the sheet is saved.
    void StoreList();
    void OnBrowse();
    void OnAddFromInstalled();
    void OnRemove();
    void OnRemoveAll();

    classlib::ListBox list_;
    classlib::Button browse_, addApp_, remove_, removeAll_;
    classlib::Button only_, except_;
};

}  // namespace zemrick
