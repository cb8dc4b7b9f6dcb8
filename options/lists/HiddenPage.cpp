/*
 * Loads the hidden titles and the switching choice into the page's controls and writes them back
 * on OK. SetupSkin reads the configuration once; after that the add and remove handlers change
 * only the list box, which holds the pending titles until OnOK stores them. The free functions
 * make the decisions about values and keys without touching a window. Loading goes by the stored
 * HAND, while saving goes by the hand the General page shows at that moment.
 */
#include "options/lists/HiddenPage.h"

#include "options/appearance/Scale.h"
#include "options/lists/HideTitleDlg.h"
#include "options/lists/ListEdits.h"
#include "options/lists/ListLayout.h"
#include "options/shell/GeneralPage.h"
#include "options/shell/MeasureText.h"
#include "options/shell/WideText.h"
#include "resources/options/OptionsResourceIds.h"

namespace zemrick {

namespace {

constexpr char16_t kActiveSync[] = u"ActiveSync";
constexpr char16_t kSwitcher[] = u"Pivrane.exe";
constexpr int kLeftHanded = 0;
constexpr int kRightHanded = 1;

bool NamesSwitcher(std::u16string_view program) { return EqualIgnoringCase(program, kSwitcher); }

}  // namespace

std::u16string GestureProgram(const CConfigFile& store, std::u16string_view key) {
    std::vector<std::u16string> values;
    store.GetValues(key, values);
    return values.empty() ? std::u16string() : values.back();
}

bool ShowsSwitcher(std::u16string_view hand, std::u16string_view forward, std::u16string_view backward) {
    // The engine is right-handed unless HAND says LEFT.
    const bool right = hand.empty() || EqualIgnoringCase(hand, u"RIGHT");
    // With HAND missing and BACKWARD set to the switcher the answer is true. With HAND "LEFT" that
    // same BACKWARD counts for nothing and only FORWARD decides. A HAND of some other text fails
    // both halves.
    return (right && NamesSwitcher(backward)) || (EqualIgnoringCase(hand, u"LEFT") && NamesSwitcher(forward));
}

std::vector<std::u16string> HiddenTitlesToStore(std::vector<std::u16string> listed) {
    // {"Clock"} becomes {"Clock", "ActiveSync"}, {"activesync"} comes back as it is, and an empty
    // list becomes {"ActiveSync"}.
    for (const std::u16string& title : listed)
        if (EqualIgnoringCase(title, kActiveSync)) return listed;
    listed.push_back(kActiveSync);
    return listed;
}

// A FORWARD that starts calc.exe, or an UPWARD the user wrote by hand, is no
// concern of this page: only the task switcher's entries come and go.
void StoreGestureKeys(CConfigFile& store, bool showSwitcher, int handIndex) {
    // Stays empty when the switcher is not wanted or the hand is unknown (-1). No key is then
    // exempt below, and all four lose their switcher entries.
    std::u16string_view target;
    if (showSwitcher && handIndex == kLeftHanded) target = u"FORWARD";
    else if (showSwitcher && handIndex == kRightHanded) target = u"BACKWARD";
    for (std::u16string_view key : {u"FORWARD", u"BACKWARD", u"UPWARD", u"DOWNWARD"})
        if (key != target) store.RemoveValue(key, kSwitcher);
    // Writes only when the key's last entry does not already name the switcher. For the right hand
    // with BACKWARD already on it, the loop has cleaned the other three keys and BACKWARD is left
    // untouched.
    if (!target.empty() && !NamesSwitcher(GestureProgram(store, target))) store.SetValues(target, {kSwitcher});
}

CHiddenPage::CHiddenPage() : CSkinPage(kDialogAltTab, u"Alt-Tab") {
    OnCommandId(static_cast<ce::WORD>(kIdAdd), [this] { OnAdd(); });
    OnCommandId(static_cast<ce::WORD>(kIdRemove), [this] { OnRemove(); });
    OnCommandId(static_cast<ce::WORD>(kIdRemoveAll), [this] { OnRemoveAll(); });
}

void CHiddenPage::DoDataExchange() {
    Bind(kIdListLabel, label_);
    Bind(kIdList, list_);
    Bind(kIdAdd, add_);
    Bind(kIdRemove, remove_);
    Bind(kIdRemoveAll, removeAll_);
    Bind(kIdFirstChoice, automatic_);
    Bind(kIdSecondChoice, showSwitcher_);
}

bool CHiddenPage::OnInitDialog() {
    CSkinPage::OnInitDialog();
    SetupSkin();
    LayOut();
    return true;
}

void CHiddenPage::SetupSkin() {
    CSkinPage::SetupSkin();
    // The casts give the braced list a single element type; pointers to different control classes
    // would not form one.
    for (classlib::Window* control : {static_cast<classlib::Window*>(&add_), static_cast<classlib::Window*>(&remove_),
                                      static_cast<classlib::Window*>(&removeAll_), static_cast<classlib::Window*>(&automatic_),
                                      static_cast<classlib::Window*>(&showSwitcher_), static_cast<classlib::Window*>(&label_)})
        control->SetFont(Font(), true);

    const CConfigFile& store = TheConfigFile();
    std::vector<std::u16string> titles;
    store.GetValues(u"HIDDEN", titles);
    for (const std::u16string& title : titles) list_.AddString(title);
    // Selecting the first title gives Remove something to act on, so this comes before
    // UpdateButtons, which looks at the selection.
    if (!titles.empty()) list_.SetCurSel(0);

    const bool switcher = ShowsSwitcher(store.GetValue(u"HAND"), GestureProgram(store, u"FORWARD"),
                                        GestureProgram(store, u"BACKWARD"));
    automatic_.SetCheck(switcher ? ce::BST_UNCHECKED : ce::BST_CHECKED);
    showSwitcher_.SetCheck(switcher ? ce::BST_CHECKED : ce::BST_UNCHECKED);
    UpdateButtons();
}

void CHiddenPage::OnOK() {
    CConfigFile& store = TheConfigFile();
    store.SetValues(u"HIDDEN", HiddenTitlesToStore(ListEntries(list_)));
    // Neither radio button checked counts as the task switcher.
    StoreGestureKeys(store, automatic_.GetCheck() != ce::BST_CHECKED, LiveHandIndex());
}

// The General page is the sheet's first page and exists while this one
// does; what counts is the hand it shows now, not the stored HAND.
int CHiddenPage::LiveHandIndex() const {
    classlib::PropertySheet* sheet = Sheet();
    // Gives null when there is no sheet, when the sheet has no pages or when its first page is of
    // another class. A General page without a window has no controls to read, so it also ends as
    // -1.
    auto* general = sheet != nullptr && sheet->GetPageCount() > 0 ? dynamic_cast<CGeneralPage*>(sheet->GetPage(0)) : nullptr;
    return general != nullptr && general->Handle() != nullptr ? general->HandIndex() : -1;
}

bool CHiddenPage::OnCommand(ce::WORD id, ce::WORD code, ce::HWND from) {
    // A list box sends this notification when the user changes the selection, not when code does,
    // so the handlers that change the list call UpdateButtons themselves.
    if (id == kIdList && code == ce::LBN_SELCHANGE) {
        UpdateButtons();
        return true;
    }
    return CSkinPage::OnCommand(id, code, from);
}

void CHiddenPage::UpdateButtons() {
    add_.Enable(true);
    EnableRemoveButtons(list_, remove_, removeAll_);
}

void CHiddenPage::OnAdd() {
    CHideTitleDlg dialog(nullptr);
    if (dialog.DoModal() != ce::IDOK) return;
    const int added = list_.AddString(dialog.Title());
    // A negative index means the title was not added; the selection then stays where it was.
    if (added >= 0) list_.SetCurSel(added);
    UpdateButtons();
}

void CHiddenPage::OnRemove() {
    if (!RemoveSelectedEntry(list_)) return;
    UpdateButtons();
}

void CHiddenPage::OnRemoveAll() {
    list_.ResetContent();
    UpdateButtons();
}

void CHiddenPage::LayOut() {
    ce::RECT client;
    // The layout is reckoned from the client area of the page's parent, not from the page's own.
    ce::GetClientRect(ce::GetParent(Handle()), &client);
    const ce::SIZE removeAll = MeasureText(Font(), u"Remove All");
    const ListPageLayout layout = ComputeAltTabLayout(client, ScaleFactor, removeAll, WindowSize(automatic_).cy);
    label_.MoveWindow(layout.label, true);
    list_.MoveWindow(layout.list, true);
    // The order must match that of layout.buttons, and the array needs at least as many entries,
    // because the loop runs to the layout's count.
    classlib::Window* buttons[] = {&add_, &remove_, &removeAll_};
    for (std::size_t i = 0; i < layout.buttons.size(); ++i) buttons[i]->MoveWindow(layout.buttons[i], true);
    automatic_.MoveWindow(layout.first, true);
    showSwitcher_.MoveWindow(layout.second, true);
}

void CHiddenPage::OnSettingChange(ce::WPARAM flag) {
    CSkinPage::OnSettingChange(flag);
    if (flag == ce::SETTINGCHANGE_RESET) LayOut();
}

}  // namespace zemrick
