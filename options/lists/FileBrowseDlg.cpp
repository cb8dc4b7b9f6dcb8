/*
 * Lets the user pick an executable from a file tree and keeps the choice in path_. Each selection
 * change updates path_ and the state of the OK button, while OnOK reads the tree again and checks
 * the file before closing. Cancelling empties path_. The tree is laid out at the start and again
 * when the screen is reset.
 */
#include "options/lists/FileBrowseDlg.h"

#include "options/appearance/Scale.h"
#include "options/lists/ListLayout.h"
#include "options/lists/ProgramNames.h"
#include "options/shell/ConfigFile.h"
#include "platform/api/menus.h"
#include "platform/api/views.h"
#include "resources/options/OptionsResourceIds.h"

namespace zemrick {

namespace {

constexpr int kBrowserIcon = 8;
constexpr char16_t kFilter[] = u".exe";

}  // namespace

CFileBrowseDlg::CFileBrowseDlg(ce::HWND owner) : CSkinDialog(kDialogFileBrowse, owner) {
    menuBarResource_ = kMenuBarOkCancel;
    OnCommandId(static_cast<ce::WORD>(kCommandOk), [this] { OnOK(); });
    OnCommandId(static_cast<ce::WORD>(kCommandDialogCancel), [this] { OnMenuCancel(); });
    OnMessage(ce::WM_NOTIFY, [this](ce::WPARAM, ce::LPARAM lParam) -> ce::LRESULT {
        const auto* header = reinterpret_cast<const ce::NMHDR*>(lParam);
        // Only a selection change of the file tree is acted on; other notifications just get 0.
        if (header->idFrom == kIdFileTree && header->code == ce::TVN_SELCHANGED) OnSelectionChanged();
        return 0;
    });
}

void CFileBrowseDlg::DoDataExchange() { Bind(kIdFileTree, tree_); }

bool CFileBrowseDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    SetupSkin();
    LayOut();
    tree_.Initialise(kFilter);
    return true;
}

void CFileBrowseDlg::ChooseImageIds() {
    // The base chooses its numbers first, so the browser icon set afterwards is the one that
    // stands.
    CSkinDialog::ChooseImageIds();
    iconNumber_ = ScaledImageNumber(kBrowserIcon);
}

void CFileBrowseDlg::OnOK() {
    // The checks are made here as well as on selection, so accepting does not depend on the
    // button's state. Either rejection returns without EndDialog, leaving the dialog open for
    // another choice.
    path_ = tree_.SelectedPath();
    if (!IsFile(path_)) {
        ce::MessageBox(Handle(), u"You must select an executable file (*.exe)", u"Zemrick",
                       ce::MB_OK | ce::MB_ICONINFORMATION);
        return;
    }
    // The Touch page lists the file's name on an APP line; a name that a
    // line cannot hold would be listed and then lost at saving.
    if (!IsWritableEntry(u"APP", FileNameOf(path_))) {
        ce::MessageBox(Handle(), u"The name of this file is too long.\nPlease select another file.", u"Zemrick",
                       ce::MB_OK | ce::MB_ICONINFORMATION);
        return;
    }
    EndDialog(ce::IDOK);
}

void CFileBrowseDlg::OnMenuCancel() {
    // OnSelectionChanged has already written the browsed path here, so it is cleared to keep a
    // cancelled choice from looking like an accepted one.
    path_.clear();
    OnCancel();
}

// "OK" is greyed while the selection is no file.
void CFileBrowseDlg::OnSelectionChanged() {
    path_ = tree_.SelectedPath();
    ce::TBBUTTONINFO info;
    // The mask limits the change to the button's state, leaving its text and other properties
    // alone.
    info.dwMask = ce::TBIF_STATE;
    info.fsState = IsFile(path_) ? ce::TBSTATE_ENABLED : ce::TBSTATE_INDETERMINATE;
    // Without a menu bar there is no button to update, but path_ has still been refreshed.
    if (MenuBar() != nullptr)
        ce::SendMessage(MenuBar(), ce::TB_SETBUTTONINFO, kCommandOk, reinterpret_cast<ce::LPARAM>(&info));
}

void CFileBrowseDlg::LayOut() { tree_.MoveWindow(PickerControlRect(ClientRect(), ScaleFactor), true); }

void CFileBrowseDlg::OnSettingChange(ce::WPARAM flag) {
    CSkinDialog::OnSettingChange(flag);
    // Follows the base's handling, so the tree is placed by the client area as it stands after
    // that.
    if (flag == ce::SETTINGCHANGE_RESET) LayOut();
}

}  // namespace zemrick
