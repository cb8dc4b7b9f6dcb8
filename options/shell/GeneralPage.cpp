/*
 * Shows two stored choices and a button that acts on the engine at once. On opening, values from
 * the settings store are turned into list items and selected; on confirmation the selected items
 * are turned back into values and put in the store, which the sheet then writes to disk. Set-up
 * comes before layout, because the button's height depends on its caption and font. The engine's
 * state is looked up when needed and not remembered here.
 */
#include "options/shell/GeneralPage.h"

#include <algorithm>

#include "options/appearance/Scale.h"
#include "options/shell/ConfigFile.h"
#include "options/shell/EngineControl.h"
#include "options/shell/MeasureText.h"
#include "options/shell/WideText.h"
#include "resources/options/OptionsResourceIds.h"

namespace zemrick {

namespace {

constexpr char16_t kLeftHanded[] = u"Left handed";
constexpr char16_t kRightHanded[] = u"Right handed";
constexpr char16_t kAllButScrolling[] = u"All windows but scrolling";
constexpr char16_t kTaskbarAndMenubar[] = u"Taskbar and Menubar";
// These positions follow the order in which SetupSkin adds the items to each box; change one and
// the other must change too.
constexpr int kRightHandedIndex = 1;
constexpr int kAllButScrollingIndex = 0;
constexpr int kTaskbarAndMenubarIndex = 1;

// The cast drops the fraction toward zero, so this rounds down only for values that are not
// negative.
int Floor(double v) { return static_cast<int>(v); }

}  // namespace

// At scale 1, with a client 240 wide whose top is 0 and h = 13, the button spans y 36 to 57, the
// first label and box 62 to 77 and 77 to 92, the second pair 102 to 117 and 117 to 132, all from x
// 5 to 235.
GeneralLayout ComputeGeneralLayout(ce::RECT c, double s, int h) {
    const int left = Floor(5 * s);
    // A client narrower than the margins leaves the controls no width, never a negative one.
    const int right = std::max(left, Floor(c.right - 5 * s));
    const int row = Floor(15 * s);
    const int y0 = Floor(34 * s + c.top);
    const int top0 = Floor(2 * s + y0);
    const int b0 = Floor((h + y0) + 10 * s);
    const int y1 = Floor(b0 + 5 * s);
    const int y2 = y1 + row;
    const int y3 = Floor((y2 + row) + 10 * s);
    const int y4 = y3 + row;
    return GeneralLayout{{
        {left, top0, right, b0},
        {left, y1, right, y1 + row},
        {left, y2, right, y2 + row},
        {left, y3, right, y3 + row},
        {left, y4, right, y4 + row},
    }};
}

// A stored value other than "RIGHT" in any letter case, even an unknown word, shows as left
// handed, and OnOK then stores it as "LEFT" unless the user picks the other item.
std::u16string_view HandItemFor(std::u16string_view value) {
    if (value.empty() || EqualIgnoringCase(value, u"RIGHT")) return kRightHanded;
    return kLeftHanded;
}

std::u16string_view HandValueFor(std::u16string_view item) { return item == kRightHanded ? u"RIGHT" : u"LEFT"; }

// An unknown value falls to the taskbar item just as an empty one does.
std::u16string_view AreaItemFor(std::u16string_view value) {
    return EqualIgnoringCase(value, u"ALLBUTSCROLLING") ? kAllButScrolling : kTaskbarAndMenubar;
}

std::u16string_view AreaValueFor(std::u16string_view item) {
    return item == kAllButScrolling ? u"ALLBUTSCROLLING" : u"TASKANDMENU";
}

CGeneralPage::CGeneralPage() : CSkinPage(kDialogGeneral, u"General") {
    OnCommandId(static_cast<ce::WORD>(kIdStartStop), [this] { OnStartStop(); });
}

void CGeneralPage::DoDataExchange() {
    Bind(kIdStartStop, button_);
    Bind(kIdHandLabel, handLabel_);
    Bind(kIdHand, hand_);
    Bind(kIdAreaLabel, areaLabel_);
    Bind(kIdArea, area_);
}

bool CGeneralPage::OnInitDialog() {
    CSkinPage::OnInitDialog();
    SetupSkin();
    Layout();
    return true;
}

void CGeneralPage::SetupSkin() {
    CSkinPage::SetupSkin();
    for (classlib::Window* control : {static_cast<classlib::Window*>(&button_), static_cast<classlib::Window*>(&handLabel_),
                                      static_cast<classlib::Window*>(&hand_), static_cast<classlib::Window*>(&areaLabel_),
                                      static_cast<classlib::Window*>(&area_)})
        control->SetFont(Font(), true);
    button_.SetText(EngineRunning() ? u"Stop Zemrick" : u"Start Zemrick");

    hand_.AddString(kLeftHanded);
    hand_.AddString(kRightHanded);
    const std::u16string hand = TheConfigFile().GetValue(u"HAND");
    // The search start of -1 covers the list from its first item. An empty value selects by
    // position, with the same result HandItemFor would give.
    if (!hand.empty()) hand_.SetCurSel(hand_.FindStringExact(-1, std::u16string(HandItemFor(hand))));
    else hand_.SetCurSel(kRightHandedIndex);

    area_.AddString(kAllButScrolling);
    area_.AddString(kTaskbarAndMenubar);
    const std::u16string area = TheConfigFile().GetValue(u"TOUCHTAB");
    area_.SetCurSel(AreaItemFor(area) == kAllButScrolling ? kAllButScrollingIndex : kTaskbarAndMenubarIndex);
}

void CGeneralPage::OnOK() {
    TheConfigFile().SetValue(u"HAND", HandValueFor(hand_.GetLBText(hand_.GetCurSel())));
    TheConfigFile().SetValue(u"TOUCHTAB", AreaValueFor(area_.GetLBText(area_.GetCurSel())));
}

// The layout follows the sheet: its client rectangle and the button's caption in the page font.
void CGeneralPage::Layout() {
    ce::HWND sheet = ce::GetParent(Handle());
    ce::RECT client;
    ce::GetClientRect(sheet, &client);
    const int h = MeasureText(Font(), button_.GetText()).cy;
    const GeneralLayout rects = ComputeGeneralLayout(client, ScaleFactor, h);
    // The order must match GeneralLayout's, since each control takes the rectangle at its own
    // index.
    classlib::Window* controls[] = {&button_, &handLabel_, &hand_, &areaLabel_, &area_};
    for (std::size_t i = 0; i < rects.size(); ++i) controls[i]->MoveWindow(rects[i], true);
}

void CGeneralPage::OnSettingChange(ce::WPARAM flag) {
    CSkinPage::OnSettingChange(flag);
    if (flag == ce::SETTINGCHANGE_RESET) Layout();
}

// Starts or stops the engine now; nothing is stored. The engine started
// here reads the settings file as last saved. The caption then says what
// the engine's state is: a start that failed leaves "Start Zemrick", so the
// button never offers to stop an engine that is not there.
void CGeneralPage::OnStartStop() {
    if (EngineRunning()) StopEngine();
    else StartEngine();
    // Both calls pause before returning, so this fresh lookup comes after the engine has had that
    // time to open or close its window.
    button_.SetText(EngineRunning() ? u"Stop Zemrick" : u"Start Zemrick");
}

}  // namespace zemrick
