/*
 * Runs the page that edits the APP list and the ONLY choice. Set-up copies both from the
 * configuration store into the controls. Each handler that changes the list then writes it back
 * through StoreList and refreshes the buttons, while ONLY goes back just in OnOK. The list box is
 * the working copy, and the store is replaced from it as a whole.
 */
#include "options/lists/ProtectPage.h"

#include <string>
#include <vector>

#include "options/appearance/Scale.h"
#include "options/lists/FileBrowseDlg.h"
#include "options/lists/InstalledAppsDlg.h"
#include "options/lists/ListEdits.h"
#include "options/lists/ListLayout.h"
#include "options/lists/ProgramNames.h"
#include "options/shell/ConfigFile.h"
#include "options/shell/MeasureText.h"
#include "options/shell/WideText.h"
#include "resources/options/OptionsResourceIds.h"

namespace zemrick {

namespace {

std::vector<std::u16string> TargetsOf(const std::vector<std::u16string>& shortcuts) {
    std::vector<std::u16string> targets;
    for (const std::u16string& path : shortcuts) targets.push_back(ShortcutTarget(path));
    return targets;
}

}  // namespace

CProtectPage::CProtectPage() : CSkinPage(kDialogTouch, u"Touch") {
    OnCommandId(static_cast<ce::WORD>(kIdBrowseApp), [this] { OnBrowse(); });
    OnCommandId(static_cast<ce::WORD>(kIdAddApp), [this] { OnAddFromInstalled(); });
    OnCommandId(static_cast<ce::WORD>(kIdRemove), [this] { OnRemove(); });
    OnCommandId(static_cast<ce::WORD>(kIdRemoveAll), [this] { OnRemoveAll(); });
}

void CProtectPage::DoDataExchange() {
    Bind(kIdList, list_);
    Bind(kIdBrowseApp, browse_);
    Bind(kIdAddApp, addApp_);
    Bind(kIdRemove, remove_);
    Bind(kIdRemoveAll, removeAll_);
    Bind(kIdFirstChoice, only_);
    Bind(kIdSecondChoice, except_);
}

bool CProtectPage::OnInitDialog() {
    CSkinPage::OnInitDialog();
    SetupSkin();
    // Comes after SetupSkin because it measures a button text in the page font.
    LayOut();
    return true;
}

void CProtectPage::SetupSkin() {
    CSkinPage::SetupSkin();
    // The list keeps the dialog's font.
    for (classlib::Window* control : {static_cast<classlib::Window*>(&browse_), static_cast<classlib::Window*>(&addApp_),
                                      static_cast<classlib::Window*>(&remove_), static_cast<classlib::Window*>(&removeAll_),
                                      static_cast<classlib::Window*>(&only_), static_cast<classlib::Window*>(&except_)})
        control->SetFont(Font(), true);

    const CConfigFile& store = TheConfigFile();
    std::vector<std::u16string> programs;
    store.GetValues(u"APP", programs);
    for (const std::u16string& program : programs) list_.AddString(program);
    if (!programs.empty()) list_.SetCurSel(0);

    const std::u16string only = store.GetValue(u"ONLY");
    // A missing ONLY reads as "" and counts as TRUE; text other than TRUE, in whatever letter
    // case, checks except_.
    const bool onlyThese = only.empty() || EqualIgnoringCase(only, u"TRUE");
    only_.SetCheck(onlyThese ? ce::BST_CHECKED : ce::BST_UNCHECKED);
    except_.SetCheck(onlyThese ? ce::BST_UNCHECKED : ce::BST_CHECKED);
    // SetCurSel sends no LBN_SELCHANGE, so the buttons are refreshed by hand here and in the
    // handlers.
    UpdateButtons();
}

void CProtectPage::OnOK() {
    StoreList();
    TheConfigFile().SetValue(u"ONLY", only_.GetCheck() == ce::BST_CHECKED ? u"TRUE" : u"FALSE");
}

void CProtectPage::StoreList() { TheConfigFile().SetValues(u"APP", ListEntries(list_)); }

bool CProtectPage::OnCommand(ce::WORD id, ce::WORD code, ce::HWND from) {
    if (id == kIdList && code == ce::LBN_SELCHANGE) {
        UpdateButtons();
        return true;
    }
    return CSkinPage::OnCommand(id, code, from);
}

void CProtectPage::UpdateButtons() {
    browse_.Enable(true);
    EnableRemoveButtons(list_, remove_, removeAll_);
}

void CProtectPage::OnBrowse() {
    CFileBrowseDlg browser(nullptr);
    if (browser.DoModal() != ce::IDOK) return;
    const std::u16string& path = browser.Path();
    // Without a backslash FileNameOf would hand back the whole text, so such an answer is dropped.
    if (path.find(u'\\') == std::u16string::npos) return;
    const int entry = AddProgramOnce(list_, std::u16string(FileNameOf(path)));
    // An entry already there is selected instead of added again; LB_ERR is negative and would
    // clear the selection.
    if (entry >= 0) list_.SetCurSel(entry);
    StoreList();
    UpdateButtons();
}

void CProtectPage::OnAddFromInstalled() {
    CInstalledAppsDlg picker(nullptr);
    if (picker.DoModal() != ce::IDOK) return;
    ApplyPickedPrograms(list_, TargetsOf(picker.Shown()), TargetsOf(picker.Checked()));
    StoreList();
    UpdateButtons();
}

void CProtectPage::OnRemove() {
    if (!RemoveSelectedEntry(list_)) return;
    StoreList();
    UpdateButtons();
}

void CProtectPage::OnRemoveAll() {
    list_.ResetContent();
    // Storing the now empty list erases every APP entry from the store.
    StoreList();
    UpdateButtons();
}

void CProtectPage::LayOut() {
    ce::RECT client;
    ce::GetClientRect(ce::GetParent(Handle()), &client);
    // The area is the parent's, not the page's own. At scale 1, with 240 by 268, a 60 by 13 text
    // and radio buttons 16 high, the list spans x 5 to 160 and y 34 to 210; the 70 by 23 buttons
    // start at x 165 and y 34, 62, 90 and 118.
    const ListPageLayout layout =
        ComputeTouchLayout(client, ScaleFactor, MeasureText(Font(), u"Remove All"), WindowSize(only_).cy);
    list_.MoveWindow(layout.list, true);
    classlib::Window* buttons[] = {&browse_, &addApp_, &remove_, &removeAll_};
    // The array follows the layout's order from top to bottom and must hold at least the four
    // buttons that ComputeTouchLayout returns.
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) buttons[i]->MoveWindow(layout.buttons[i], true);
    only_.MoveWindow(layout.first, true);
    except_.MoveWindow(layout.second, true);
}

void CProtectPage::OnSettingChange(ce::WPARAM flag) {
    CSkinPage::OnSettingChange(flag);
    // This flag comes with a screen rotation, which changes the client area; other setting changes
    // keep the layout.
    if (flag == ce::SETTINGCHANGE_RESET) LayOut();
}

}  // namespace zemrick
