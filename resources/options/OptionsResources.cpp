/*
 * Builds the settings program's resources as constant tables in memory. Each dialog is an item
 * array plus a template that points to it, and each menu bar refers to its strings by number.
 * Tables draws the icons and gathers everything into one array of type, number, address and size.
 * OptionsResources creates it on the first call and hands out that array.
 */
#include "resources/options/OptionsResources.h"

#include <array>
#include <vector>

#include "platform/api/controls.h"
#include "platform/api/dialogs.h"
#include "platform/api/menus.h"
#include "platform/api/window.h"

namespace zemrick {
namespace {

using namespace ce;

// Pages are child dialogs of the sheet; the sheet gives them their place and
// size, and the pages lay their controls out themselves (the positions below
// are where they stand before that, in dialog units).
constexpr DWORD kPageStyle = WS_CHILD | DS_SETFONT | DS_CONTROL;
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT;
// CBS_SORT orders the entries by text, so an entry's index need not be the order in which it was
// added.
constexpr DWORD kDropDown = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT;
// LBS_NOINTEGRALHEIGHT keeps the exact height the layout gives, where a list box would otherwise
// shrink to whole rows. LBS_SORT orders entries by text, as in the drop-downs.
constexpr DWORD kList = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
// BS_AUTORADIOBUTTON clears the other buttons of its group by itself; the group starts at the item
// with WS_GROUP.
constexpr DWORD kRadio = WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;

// The last four numbers are left, top, width and height: 4 + 152 leaves a margin of 4 in a page
// 160 wide. A combo box's height includes its dropped list, so 60 may reach past the label at 68.
const DLGITEM_TEMPLATE kGeneralItems[] = {
    {u"button", u"Start/Stop", kIdStartStop, kButton, 0, 4, 24, 152, 14},
    {u"static", u"Select scroll orientation:", kIdHandLabel, kLabel, 0, 4, 42, 152, 10},
    {u"combobox", u"", kIdHand, kDropDown, 0, 4, 52, 152, 60},
    {u"static", u"Select Alt-Tab effective area:", kIdAreaLabel, kLabel, 0, 4, 68, 152, 10},
    {u"combobox", u"", kIdArea, kDropDown, 0, 4, 78, 152, 60},
};
// The closing 5 is the length of the item array and must change with it; the same holds for the
// other templates.
const DLG_TEMPLATE kGeneral = {kPageStyle, 0, 0, 0, 160, 150, u"General", 8, u"Tahoma", kGeneralItems, 5};

// The buttons form two columns, 4 to 78 and 82 to 156. WS_GROUP on the first radio button alone
// puts both choices in one group, so checking one clears the other.
const DLGITEM_TEMPLATE kTouchItems[] = {
    {u"listbox", u"", kIdList, kList, 0, 4, 24, 152, 62},
    {u"button", u"Browse App", kIdBrowseApp, kButton, 0, 4, 90, 74, 14},
    {u"button", u"Add App", kIdAddApp, kButton, 0, 82, 90, 74, 14},
    {u"button", u"Remove", kIdRemove, kButton, 0, 4, 106, 74, 14},
    {u"button", u"Remove All", kIdRemoveAll, kButton, 0, 82, 106, 74, 14},
    {u"button", u"Touchable on above programs", kIdFirstChoice, kRadio | WS_GROUP, 0, 4, 124, 152, 10},
    {u"button", u"Touchable but except above programs", kIdSecondChoice, kRadio, 0, 4, 136, 152, 10},
};
const DLG_TEMPLATE kTouch = {kPageStyle, 0, 0, 0, 160, 150, u"Touch", 8, u"Tahoma", kTouchItems, 7};

// Three buttons share a row here: 4 to 46, 56 to 104 and 108 to 156. The list and both choices
// carry the same numbers as on the touch page.
const DLGITEM_TEMPLATE kAltTabItems[] = {
    {u"static", u"Alt-Tab function will ignore these apps", kIdListLabel, kLabel, 0, 4, 22, 152, 10},
    {u"listbox", u"", kIdList, kList, 0, 4, 34, 152, 54},
    {u"button", u"Add", kIdAdd, kButton, 0, 4, 92, 42, 14},
    {u"button", u"Remove", kIdRemove, kButton, 0, 56, 92, 48, 14},
    {u"button", u"Remove All", kIdRemoveAll, kButton, 0, 108, 92, 48, 14},
    {u"button", u"Automatic switch programs", kIdFirstChoice, kRadio | WS_GROUP, 0, 4, 112, 152, 10},
    {u"button", u"Show Alt-Tab window", kIdSecondChoice, kRadio, 0, 4, 124, 152, 10},
};
const DLG_TEMPLATE kAltTab = {kPageStyle, 0, 0, 0, 160, 150, u"Alt-Tab", 8, u"Tahoma", kAltTabItems, 7};

// The pickers and the hide-title dialog are full-screen dialogs under the
// skinned band; they lay their controls out themselves.
constexpr DWORD kPicker = WS_POPUP | WS_VISIBLE | DS_SETFONT;
const DLGITEM_TEMPLATE kFileBrowseItems[] = {
    {u"SysTreeView32", u"", kIdFileTree,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0, 1,
     20, 158, 128},
};
const DLG_TEMPLATE kFileBrowse = {kPicker, 0, 0, 0, 160, 150, u"Dialog", 8, u"Tahoma", kFileBrowseItems, 1};

const DLGITEM_TEMPLATE kHideTitleItems[] = {
    {u"static", u"The title of the program you want to hide", kIdHideTitlePrompt, kLabel, 0, 4, 22, 152, 10},
    {u"edit", u"", kIdHideTitleEdit, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 4, 36, 152, 12},
};
const DLG_TEMPLATE kHideTitle = {kPicker, 0, 0, 0, 160, 150, u"Dialog", 8, u"Tahoma", kHideTitleItems, 2};

const DLGITEM_TEMPLATE kInstalledAppsItems[] = {
    {u"SysListView32", u"", kIdInstalledList,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0, 1, 20, 158, 128},
};
const DLG_TEMPLATE kInstalledApps = {kPicker, 0, 0, 0, 160, 150, u"Dialog", 8, u"Tahoma", kInstalledAppsItems, 1};

// The About box lays its texts out itself; one line each.
constexpr DWORD kLine = WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
// SS_NOPREFIX shows an ampersand as it is, and SS_LEFTNOWORDWRAP cuts a long line instead of
// wrapping it. Each label ends at 4 + 40 = 44, where its address begins.
const DLGITEM_TEMPLATE kAboutItems[] = {
    {u"static", u"Zemrick version 1.5", kIdVersion, kLine, 0, 20, 2, 130, 10},
    {u"static", u"Home page: ", kIdHomeLabel, kLine, 0, 4, 120, 40, 10},
    {u"static", kHomeAddress, kIdHome, kLine, 0, 44, 120, 110, 10},
    {u"static", u"Support: ", kIdSupportLabel, kLine, 0, 4, 132, 40, 10},
    {u"static", kSupportAddress, kIdSupport, kLine, 0, 44, 132, 110, 10},
};
const DLG_TEMPLATE kAbout = {WS_POPUP | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 160, 150, u"Dialog", 8, u"Tahoma",
                             kAboutItems, 5};

const MENUITEM_TEMPLATE kToolsMenu[] = {
    {MF_STRING, kCommandSaveAndExit, u"Save and Exit"},
    {MF_SEPARATOR, 0, nullptr},
    {MF_STRING, kCommandAbout, u"About"},
};
// The left button has no command of its own but opens the three-entry menu, the separator counted;
// the right one sends its command directly.
const MENUBAR_TEMPLATE kSheetBar = {{nullptr, 0, kStringTools, kToolsMenu, 3}, {nullptr, kCommandCancel, kStringCancel}};
const MENUBAR_TEMPLATE kAboutBar = {{nullptr, 0}, {nullptr, kCommandCancel, kStringCancel}};
const MENUBAR_TEMPLATE kOkCancelBar = {{nullptr, kCommandOk, kStringOk}, {nullptr, kCommandDialogCancel, kStringCancel}};

// The program's icon: a blue disc with a white Z.
std::vector<DWORD> IconPixels(int size) {
    std::vector<DWORD> px(static_cast<std::size_t>(size * size), 0);
    // For 32 pixels both centre and radius are 15.5. Corner (0, 0) has a squared distance of 480.5
    // against 240.25, so it stays 0, outside the disc.
    const double c = (size - 1) / 2.0, r = size / 2.0 - 0.5;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double dx = x - c, dy = y - c;
            if (dx * dx + dy * dy > r * r) continue;
            // Design units of a 32-pixel icon.
            const double u = x * 32.0 / size, v = y * 32.0 / size;
            // Two bars, four units high, form the top and bottom of the letter. At size 16, pixel
            // (5, 5) scales to (10, 10) and falls in the upper one.
            const bool bar = (v >= 9 && v < 13 && u >= 9 && u < 23) || (v >= 19 && v < 23 && u >= 9 && u < 23);
            const double diagonal = u + v - 32;  // the stroke from the top right to the bottom left
            // The stroke runs from 11 to 21, so it starts inside the upper bar and ends inside the
            // lower one without a gap. Along it u + v stays near 32: (20, 12) is on it, (20, 15)
            // is 3 off and is not.
            const bool slash = v >= 11 && v < 21 && diagonal > -2.5 && diagonal < 2.5;
            px[static_cast<std::size_t>(y * size + x)] = bar || slash ? 0xFFFFFFFF : 0xFF1F5FBF;
        }
    }
    return px;
}

// Members are initialised in the order declared, so the pixels must come before the icon templates
// that take their data. The entries point into this same object, so a copy would still refer to
// the original. The array size is the count reported to callers and must match the 16 rows; string
// sizes are in bytes with the terminator, 12 for "Tools".
struct Tables {
    std::vector<DWORD> iconLarge = IconPixels(32);
    std::vector<DWORD> iconSmall = IconPixels(16);
    ICON_TEMPLATE large{32, 32, iconLarge.data()};
    ICON_TEMPLATE small{16, 16, iconSmall.data()};
    WORD hiResAware = 1;
    std::array<RESOURCE_ENTRY, 16> entries{{
        {RT_DIALOG, kDialogGeneral, &kGeneral, sizeof kGeneral},
        {RT_DIALOG, kDialogTouch, &kTouch, sizeof kTouch},
        {RT_DIALOG, kDialogAbout, &kAbout, sizeof kAbout},
        {RT_DIALOG, kDialogAltTab, &kAltTab, sizeof kAltTab},
        {RT_DIALOG, kDialogFileBrowse, &kFileBrowse, sizeof kFileBrowse},
        {RT_DIALOG, kDialogHideTitle, &kHideTitle, sizeof kHideTitle},
        {RT_DIALOG, kDialogInstalledApps, &kInstalledApps, sizeof kInstalledApps},
        {RT_MENUBAR, kMenuBarSheet, &kSheetBar, sizeof kSheetBar},
        {RT_MENUBAR, kMenuBarAbout, &kAboutBar, sizeof kAboutBar},
        {RT_MENUBAR, kMenuBarOkCancel, &kOkCancelBar, sizeof kOkCancelBar},
        {RT_STRING, kStringTools, u"Tools", sizeof u"Tools"},
        {RT_STRING, kStringCancel, u"Cancel", sizeof u"Cancel"},
        {RT_STRING, kStringOk, u"OK", sizeof u"OK"},
        // The shell shows a program file by its icons 1 (large) and 2 (small).
        {RT_ICON, 1, &large, sizeof large},
        {RT_ICON, 2, &small, sizeof small},
        {RT_CEUX, CEUX_HI_RES_AWARE, &hiResAware, sizeof hiResAware},
    }};
};

}  // namespace

const RESOURCE_ENTRY* OptionsResources(DWORD* count) {
    // Being static, the tables outlive the call, so the returned pointer stays valid while the
    // program runs. count is written unchecked and must not be null.
    static const Tables tables;
    *count = static_cast<DWORD>(tables.entries.size());
    return tables.entries.data();
}

}  // namespace zemrick
