#include "options/lists/HideTitleDlg.h"

#include "options/appearance/Scale.h"
#include "options/lists/ListLayout.h"
#include "options/shell/ConfigFile.h"
#include "options/shell/WideText.h"
#include "platform/api/controls.h"
#include "platform/api/menus.h"
#include "resources/options/OptionsResourceIds.h"

namespace zemrick {

namespace {

constexpr int kHideTitleIcon = 7;

}  // namespace

CHideTitleDlg::CHideTitleDlg(ce::HWND owner) : CSkinDialog(kDialogHideTitle, owner) {
    menuBarResource_ = kMenuBarOkCancel;
    OnCommandId(static_cast<ce::WORD>(kCommandOk), [this] { OnOK(); });
    OnCommandId(static_cast<ce::WORD>(kCommandDialogCancel), [this] { OnCancel(); });
}

void CHideTitleDlg::DoDataExchange() {
    Bind(kIdHideTitlePrompt, prompt_);
    Bind(kIdHideTitleEdit, edit_);
}

bool CHideTitleDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    SetupSkin();
    LayOut();
    return true;
}

void CHideTitleDlg::ChooseImageIds() {
    CSkinDialog::ChooseImageIds();
    iconNumber_ = ScaledImageNumber(kHideTitleIcon);
}

void CHideTitleDlg::SetupSkin() {
    CSkinDialog::SetupSkin();
    prompt_.SetFont(Font(), true);
    edit_.SetFont(Font(), true);
    // A title longer than a HIDDEN line holds could be listed but never
    // saved: the field takes no more, so what the list shows is what the
    // file gets.
    edit_.SendMessage(ce::EM_LIMITTEXT, ValueRoom(u"HIDDEN"));
}

void CHideTitleDlg::OnOK() {
    title_ = std::u16string(TrimWhiteSpace(edit_.GetText()));
    if (!title_.empty()) {
        EndDialog(ce::IDOK);
        return;
    }
    ce::MessageBox(Handle(), u"Empty title name is invalid.\nPlease enter another title.", u"Zemrick",
                   ce::MB_OK | ce::MB_ICONINFORMATION);
}

// The prompt and the field span the owner's width (the dialog's own, which
// fills the screen, when it has no owner).
void CHideTitleDlg::LayOut() {
    ce::HWND owner = ce::GetWindow(Handle(), ce::GW_OWNER);
    ce::RECT reference = ClientRect();
    if (owner != nullptr) ce::GetClientRect(owner, &reference);
    ce::RECT edit;
    ce::GetWindowRect(edit_.Handle(), &edit);
    const HideTitleLayout layout = ComputeHideTitleLayout(reference.right, ScaleFactor, edit.bottom - edit.top);
    prompt_.MoveWindow(layout.prompt, true);
    edit_.MoveWindow(layout.edit, true);
}

void CHideTitleDlg::OnSettingChange(ce::WPARAM flag) {
    CSkinDialog::OnSettingChange(flag);
    if (flag == ce::SETTINGCHANGE_RESET) LayOut();
}

}  // namespace zemrick
