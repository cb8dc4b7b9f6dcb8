/*
 * Shows the Start Menu's program shortcuts as a check list and hands back the checked ones.
 * SetupSkin scans the folder into shown_, sorts it and inserts one row for each path; OnOK reads
 * the check marks back by row number. Row i therefore has to stay shown_[i], and neither may be
 * reordered alone. The stored APP list is only read here, to set the first check marks.
 */
#include "options/lists/InstalledAppsDlg.h"

#include "options/appearance/Scale.h"
#include "options/lists/ListLayout.h"
#include "options/lists/ProgramNames.h"
#include "options/lists/StartMenu.h"
#include "options/shell/ConfigFile.h"
#include "resources/options/OptionsResourceIds.h"

namespace zemrick {

namespace {

constexpr int kPickerIcon = 8;

}  // namespace

bool IsPreChecked(std::u16string_view target, const std::vector<std::u16string>& programs) {
    // The entry "calc.exe" checks a shortcut to "\Windows\calc.exe", while "Calc.exe" does not. An
    // empty program list checks nothing.
    for (const std::u16string& program : programs)
        if (Contains(target, program)) return true;
    return false;
}

CInstalledAppsDlg::CInstalledAppsDlg(ce::HWND owner) : CSkinDialog(kDialogInstalledApps, owner) {
    menuBarResource_ = kMenuBarOkCancel;
    OnCommandId(static_cast<ce::WORD>(kCommandOk), [this] { OnOK(); });
    OnCommandId(static_cast<ce::WORD>(kCommandDialogCancel), [this] { OnCancel(); });
}

void CInstalledAppsDlg::DoDataExchange() { Bind(kIdInstalledList, list_); }

bool CInstalledAppsDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    SetupSkin();
    LayOut();
    return true;
}

void CInstalledAppsDlg::ChooseImageIds() {
    CSkinDialog::ChooseImageIds();
    iconNumber_ = ScaledImageNumber(kPickerIcon);
}

void CInstalledAppsDlg::SetupSkin() {
    CSkinDialog::SetupSkin();
    // The check boxes have to be switched on before the rows get their marks: SetCheck and
    // GetCheck work on the state images this style brings.
    list_.SetExtendedStyle(list_.GetExtendedStyle() | ce::LVS_EX_CHECKBOXES | ce::LVS_EX_LABELTIP);
    list_.SetFont(Font(), true);

    shown_.clear();
    const std::u16string startMenu = StartMenuFolder();
    // Without a Start Menu folder there is nothing to scan, and the dialog opens with an empty
    // list.
    if (!startMenu.empty()) ScanStartMenu(startMenu, shown_);
    // Sorting has to be finished before the first row goes in, since the row numbers are taken
    // from this order.
    SortByFileName(shown_);
    list_.InsertColumn(0, u"Installed applications", ce::LVCFMT_LEFT);

    // The Touch page stores its list after every change, so this is the list
    // the user sees there.
    std::vector<std::u16string> programs;
    TheConfigFile().GetValues(u"APP", programs);
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const int index = static_cast<int>(i);
        list_.InsertItem(index, ShortcutDisplayName(shown_[i]));
        if (IsPreChecked(ShortcutTarget(shown_[i]), programs)) list_.SetCheck(index, true);
    }
}

void CInstalledAppsDlg::OnOK() {
    checked_.clear();
    const int count = list_.GetItemCount();
    // The second limit keeps the index inside shown_ should the control ever hold more rows than
    // there are paths.
    for (int i = 0; i < count && i < static_cast<int>(shown_.size()); ++i)
        if (list_.GetCheck(i)) checked_.push_back(shown_[static_cast<std::size_t>(i)]);
    EndDialog(ce::IDOK);
}

// The list fills the client area below the band, one unit from each edge.
void CInstalledAppsDlg::LayOut() {
    list_.MoveWindow(PickerControlRect(ClientRect(), ScaleFactor), true);
}

void CInstalledAppsDlg::OnSettingChange(ce::WPARAM flag) {
    CSkinDialog::OnSettingChange(flag);
    if (flag == ce::SETTINGCHANGE_RESET) LayOut();
}

}  // namespace zemrick
