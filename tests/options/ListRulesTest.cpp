// The rules of the program lists and pickers, case by case: program names
// from shortcut targets, the picker's display names, order and pre-checks,
// the browser's filter and paths, the Alt-Tab page's stored keys, and where
// the list pages and dialogs put their controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/lists/FileTreeCtrl.h"
#include "options/lists/HiddenPage.h"
#include "options/lists/InstalledAppsDlg.h"
#include "options/lists/ListLayout.h"
#include "options/lists/ProgramNames.h"
#include "options/lists/StartMenu.h"
#include "options/shell/ConfigFile.h"

namespace {

using namespace zemrick;
using Texts = std::vector<std::u16string>;

// Keeps the low byte of each UTF-16 unit, so ASCII comes through and a letter such as š turns into
// some other byte. That is enough for the failure messages these results go into; the checks
// themselves compare the full strings.
std::string Narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

TEST(ProgramNames, ATargetNamesTheProgramAfterItsLastBackslash) {
    struct Case {
        const char16_t* target;  // as the shortcut holds it, before trimming
        const char16_t* name;    // null: the shortcut adds nothing
    };
    // Two cuts give these names: first everything through the last backslash goes, then whatever
    // follows the last ".exe". "\Tools\run.exe x.exe y" shrinks to "run.exe x.exe y" and then to
    // "run.exe x.exe". In the iexplore.exe row the last backslash belongs to the argument, so
    // "a.htm" is what remains, and it yields no name.
    const Case cases[] = {
        {u"\"\\Windows\\calc.exe\"", u"calc.exe"},
        {u"  \"\\Windows\\pword.exe\" -opennew\r\n", u"pword.exe"},
        {u"\\Windows\\iexplore.exe \\My Documents\\a.htm", nullptr},  // a.htm holds no ".exe"
        {u"\\Windows\\ctlpnl.exe cplmain.cpl,2", u"ctlpnl.exe"},
        {u"\\Windows\\CALC.EXE", nullptr},  // the test is case-sensitive
        {u"calc.exe", u"calc.exe"},           // no backslash: all of it
        {u"\\Tools\\a.exe.exe", u"a.exe.exe"},  // up to the last ".exe"
        {u"\\Tools\\run.exe x.exe y", u"run.exe x.exe"},
        {u"", nullptr},
        {u"\"\"", nullptr},
    };
    for (const Case& c : cases) {
        // Trimming comes first and takes the quotes and line ends off the outside, so a target of
        // nothing but two quotes becomes empty and names no program.
        std::optional<std::u16string> name = ProgramNameOfTarget(TrimTarget(c.target));
        if (c.name == nullptr) {
            EXPECT_FALSE(name.has_value()) << Narrow(c.target);
        } else {
            EXPECT_EQ(name.value_or(u"<none>"), c.name) << Narrow(c.target);
        }
    }
    // Blanks, tabs, line ends and quotes come off both ends in whatever mixture they stand. Those
    // between other characters stay, which is why the second text keeps its two inner quotes.
    EXPECT_EQ(TrimTarget(u"\t\" \\Windows\\a.exe -x \"\r\n"), u"\\Windows\\a.exe -x");
    EXPECT_EQ(TrimTarget(u"\"a b\" \"c\""), u"a b\" \"c");
}

TEST(InstalledPrograms, DisplayNamesDropEveryLnkAndTheFolders) {
    struct Case {
        const char16_t* path;
        const char16_t* shown;
    };
    // ".lnk" is cut out wherever it stands in the name, not just at the end: "x.lnkfile.lnk" loses
    // it twice and closes up to "xfile".
    const Case cases[] = {
        {u"\\Windows\\Start Menu\\Programs\\Notes.lnk", u"Notes"},
        {u"\\Windows\\Start Menu\\a.lnk.lnk", u"a"},
        {u"\\Windows\\Start Menu\\Programs\\Games\\Solitaire.lnk", u"Solitaire"},
        {u"\\Windows\\Start Menu\\x.lnkfile.lnk", u"xfile"},
        {u"\\Windows\\Start Menu\\Tool.LNK", u"Tool.LNK"},  // case-sensitive
        {u"\\Windows\\Start Menu\\Folder.lnk\\b.lnk", u"b"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortcutDisplayName(c.path), c.shown) << Narrow(c.path);
}

TEST(InstalledPrograms, ShortcutsSortByFileNameIgnoringCase) {
    // The key is the name after the last backslash, with case folded, and the order agrees with
    // character codes rather than a dictionary: "a.lnk.lnk" precedes "alpha.lnk" because '.' is
    // below 'l', and É lands after Zeta, not beside E. Without folding, Š (U+0160) would sort
    // below š (U+0161) and put "Šne" ahead of "ša".
    Texts paths = {u"\\S\\Programs\\notes.lnk", u"\\S\\Zeta.lnk", u"\\S\\Programs\\Games\\alpha.lnk",
                   u"\\S\\Programs\\Calculator.lnk", u"\\S\\B.lnk", u"\\S\\\u00c9clair.lnk", u"\\S\\a.lnk.lnk",
                   u"\\S\\\u0160ne.lnk", u"\\S\\\u0161a.lnk"};
    SortByFileName(paths);
    // Š and š are one letter: "ša" before "Šne".
    const Texts want = {u"\\S\\a.lnk.lnk", u"\\S\\Programs\\Games\\alpha.lnk", u"\\S\\B.lnk",
                        u"\\S\\Programs\\Calculator.lnk", u"\\S\\Programs\\notes.lnk", u"\\S\\Zeta.lnk",
                        u"\\S\\\u00c9clair.lnk", u"\\S\\\u0161a.lnk", u"\\S\\\u0160ne.lnk"};
    EXPECT_EQ(paths, want);
}

TEST(InstalledPrograms, AShortcutStartsCheckedWhenItsTargetHoldsAListedProgram) {
    struct Case {
        const char* what;
        const char16_t* target;
        Texts programs;
        bool checked;
    };
    // The search runs one way: a listed name is looked for inside the target. "calc.exe" occurs
    // within "\Tools\mycalc.exe2", so that shortcut is ticked too. One match among the programs is
    // enough.
    const Case cases[] = {
        {"the program itself", u"\\Windows\\calc.exe", {u"notes.exe", u"calc.exe"}, true},
        {"any target that merely contains it", u"\\Tools\\mycalc.exe2", {u"calc.exe"}, true},
        {"case-sensitive", u"\\Windows\\Calc.exe", {u"calc.exe"}, false},
        {"an empty list", u"\\Windows\\calc.exe", {}, false},
        {"an unreadable shortcut's empty target", u"", {u"calc.exe"}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsPreChecked(c.target, c.programs), c.checked) << c.what;
}

TEST(FileBrowser, TheFilterTestsTheLoweredExtensionAsASubstring) {
    struct Case {
        const char16_t* name;
        bool listed;
    };
    // The extension is what follows the last dot, or the whole name when there is no dot, and it
    // must occur inside ".exe". So "setup.ex" passes with "ex", the bare name "e" passes as
    // itself, and "a." passes because an empty text occurs in any text. "tool.exe.bak" is judged
    // by "bak", and "exex" is longer than the filter, so both fail.
    const Case cases[] = {
        {u"calc.exe", true},  {u"CALC.EXE", true},  {u"setup.ex", true}, {u"a.x", true},
        {u"a.e", true},       {u"e", true},         {u"x", true},        {u"ex", true},
        {u"xe", true},        {u"exe", true},       {u"a.", true},       {u"notes.txt", false},
        {u"tool.exe.bak", false}, {u"a.exex", false}, {u"readme", false}, {u"a.EX", true},
    };
    for (const Case& c : cases) EXPECT_EQ(PassesFilter(c.name, u".exe"), c.listed) << Narrow(c.name);
    // "txt" does not occur in ".*", so the substring rule alone would refuse this name; the
    // wildcard has to be a case of its own that also admits a name without a dot.
    EXPECT_TRUE(PassesFilter(u"notes.txt", u".*"));
    EXPECT_TRUE(PassesFilter(u"readme", u".*"));
}

TEST(FileBrowser, PathsJoinWithExactlyOneBackslash) {
    struct Join {
        const char16_t* folder;
        const char16_t* name;
        const char16_t* path;
    };
    // A separator goes in only where the folder has text that does not end in one. The empty
    // folder gets none, so the root's own text "\" stays a single backslash.
    const Join joins[] = {
        {u"", u"\\", u"\\"},
        {u"\\", u"Windows", u"\\Windows"},
        {u"\\Windows\\", u"calc.exe", u"\\Windows\\calc.exe"},
        {u"\\Windows", u"calc.exe", u"\\Windows\\calc.exe"},
        {u"\\Program Files\\Tool\\", u"tool.exe", u"\\Program Files\\Tool\\tool.exe"},
    };
    for (const Join& j : joins) EXPECT_EQ(JoinFolderPath(j.folder, j.name), j.path) << Narrow(j.folder);

    struct Item {
        // The texts of the tree's items from the root down to the item itself, the order in which
        // they are joined.
        Texts rootFirst;
        const char16_t* folder;    // the folder an expansion reads
        const char16_t* selected;  // SelectedPath
    };
    // The same texts give two forms. The folder form ends in a backslash even when the last text
    // is a file; the selected form has none at the end, except for the root, which is nothing but
    // one. The last row lacks the root: the folder form still gains a leading backslash, the
    // selected form does not.
    const Item items[] = {
        {{u"\\"}, u"\\", u"\\"},
        {{u"\\", u"Windows"}, u"\\Windows\\", u"\\Windows"},
        {{u"\\", u"Program Files", u"Tool", u"tool.exe"}, u"\\Program Files\\Tool\\tool.exe\\",
         u"\\Program Files\\Tool\\tool.exe"},
        {{u"\\", u"Storage Card"}, u"\\Storage Card\\", u"\\Storage Card"},
        {{u"Windows"}, u"\\Windows\\", u"Windows"},
    };
    for (const Item& i : items) {
        EXPECT_EQ(FolderPathOfTexts(i.rootFirst), i.folder) << Narrow(i.rootFirst.back());
        EXPECT_EQ(SelectedPathOfTexts(i.rootFirst), i.selected) << Narrow(i.rootFirst.back());
    }
    // No texts at all is what a tree without a selection comes to. It stands apart from the table
    // because the loop's messages call back(), which needs at least one text.
    EXPECT_EQ(SelectedPathOfTexts({}), u"");
}

// The hand is read as the engine reads it (no HAND: right-handed), and the
// mode is the switcher only where that hand's key starts it.
TEST(AltTabPage, TheModeShownFollowsTheHandAndItsGestureKey) {
    struct Case {
        const char16_t* hand;
        const char16_t* forward;
        const char16_t* backward;
        bool switcher;
    };
    // The right hand's key is BACKWARD and the left hand's is FORWARD. The switcher on the other
    // hand's key does not count, as in the fourth row, and a hand that is neither, such as UP,
    // shows no switcher even with both keys naming it. Hand and program are compared without
    // regard to case.
    const Case cases[] = {
        {u"RIGHT", u"", u"Pivrane.exe", true},   {u"right", u"", u"PIVRANE.EXE", true},
        {u"RIGHT", u"", u"other.exe", false},    {u"RIGHT", u"Pivrane.exe", u"", false},
        {u"LEFT", u"Pivrane.exe", u"", true},    {u"Left", u"", u"Pivrane.exe", false},
        {u"", u"", u"Pivrane.exe", true},        {u"", u"Pivrane.exe", u"calc.exe", false},
        {u"UP", u"Pivrane.exe", u"Pivrane.exe", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShowsSwitcher(c.hand, c.forward, c.backward), c.switcher)
            << Narrow(c.hand) << " " << Narrow(c.forward) << " " << Narrow(c.backward);
    }
    // The engine starts what the key's last line names.
    CConfigFile store;
    // BACKWARD stands twice, so b.exe from its later line wins over the first. A key is found in
    // any letter case, and one that has no line gives an empty text rather than an error.
    store.LoadText("BACKWARD\tPivrane.exe\r\nFORWARD\ta.exe\r\nBACKWARD\tb.exe\r\n");
    EXPECT_EQ(GestureProgram(store, u"BACKWARD"), u"b.exe");
    EXPECT_EQ(GestureProgram(store, u"forward"), u"a.exe");
    EXPECT_EQ(GestureProgram(store, u"UPWARD"), u"");
}

TEST(AltTabPage, ActiveSyncIsAlwaysStored) {
    // The fixed title goes at the end unless some entry already has it in any letter case, and
    // then that entry keeps its spelling. The titles given keep their order and their duplicates.
    EXPECT_EQ(HiddenTitlesToStore({u"Inbox", u"Calendar"}), (Texts{u"Inbox", u"Calendar", u"ActiveSync"}));
    EXPECT_EQ(HiddenTitlesToStore({}), (Texts{u"ActiveSync"}));
    EXPECT_EQ(HiddenTitlesToStore({u"activesync", u"Inbox"}), (Texts{u"activesync", u"Inbox"}));
    EXPECT_EQ(HiddenTitlesToStore({u"Inbox", u"Inbox"}), (Texts{u"Inbox", u"Inbox", u"ActiveSync"}));
}

// What the gesture keys become for each mode and hand: only the task
// switcher's entries come and go; lines naming other programs keep their
// values and places.
TEST(AltTabPage, SavingMovesOnlyTheSwitcher) {
    struct Case {
        const char* what;
        const char* before;
        bool switcher;
        // 1 is the right hand, 0 the left, and -1 means that neither is selected.
        int hand;
        const char* after;
    };
    const char* kOthers = "FORWARD\ta.exe\r\nHAND\tLEFT\r\nBACKWARD\tb.exe\r\nUPWARD\tc.exe\r\nDOWNWARD\td.exe\r\n";
    // The expected texts are whole files, so line order and untouched lines count as much as
    // values. A newly set switcher goes to the end of the file, while one already on the right key
    // keeps its line. In the automatic rows a line goes by its value, compared ignoring case:
    // "pivrane.exe" leaves UPWARD while the x.exe line of the same key stays.
    const Case cases[] = {
        {"automatic keeps programs set by hand", kOthers, false, 1, kOthers},
        {"the switcher chosen for the right hand replaces what the backward stroke started", kOthers, true, 1,
         "FORWARD\ta.exe\r\nHAND\tLEFT\r\nUPWARD\tc.exe\r\nDOWNWARD\td.exe\r\nBACKWARD\tPivrane.exe\r\n"},
        {"no hand selected sets nothing", kOthers, true, -1, kOthers},
        {"automatic takes the switcher off every key, wherever it stands",
         "BACKWARD\tPivrane.exe\r\nUPWARD\tx.exe\r\nUPWARD\tpivrane.exe\r\nFORWARD\tcalc.exe\r\n", false, 1,
         "UPWARD\tx.exe\r\nFORWARD\tcalc.exe\r\n"},
        {"the switcher already on the hand's key stays in its place",
         "BACKWARD\tPivrane.exe\r\nUPWARD\tx.exe\r\nUPWARD\ty.exe\r\nFORWARD\tcalc.exe\r\nDOWNWARD\tnotes.exe\r\n",
         true, 1,
         "BACKWARD\tPivrane.exe\r\nUPWARD\tx.exe\r\nUPWARD\ty.exe\r\nFORWARD\tcalc.exe\r\nDOWNWARD\tnotes.exe\r\n"},
        {"a change of hand moves it to the other key", "HAND\tLEFT\r\nFORWARD\tPivrane.exe\r\nUPWARD\tx.exe\r\n",
         true, 1, "HAND\tLEFT\r\nUPWARD\tx.exe\r\nBACKWARD\tPivrane.exe\r\n"},
        {"the left hand, over an empty file", "", true, 0, "FORWARD\tPivrane.exe\r\n"},
        {"a later line of the key that overrides the switcher goes with it",
         "BACKWARD\tPivrane.exe\r\nBACKWARD\tb.exe\r\n", true, 1, "BACKWARD\tPivrane.exe\r\n"},
    };
    for (const Case& c : cases) {
        CConfigFile store;
        store.LoadText(c.before);
        // The hand passed here decides which key gets the switcher, whatever the HAND line says.
        // That line is not rewritten: with hand 1 the expected texts still hold HAND LEFT.
        StoreGestureKeys(store, c.switcher, c.hand);
        EXPECT_EQ(store.SaveText(), c.after) << c.what;
    }
}

}  // namespace

namespace ce {
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
}  // namespace ce

namespace {

std::string Show(const ce::RECT& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Rectangles are compared by their text, which is equal exactly when all four edges are, so a
// failure prints both in readable form along with the name of the case.
#define EXPECT_RECT(actual, l, t, r, b, what) EXPECT_EQ(Show(actual), Show(ce::RECT{l, t, r, b})) << (what)

TEST(ListLayout, TheTouchPageAtThreeScales) {
    struct Case {
        const char* what;
        ce::RECT client;
        // Scales the fixed distances. The text size and the radio height below are already in the
        // screen's own pixels, 110 by 26 at scale 2, and are not scaled again.
        double s;
        ce::SIZE text;  // "Remove All" in the page font
        int radio;
        ce::RECT list, firstButton, lastButton, first, second;
    };
    // In the portrait row a button is 55 + 10 = 65 wide and ends 5 short of the edge, at 235, so
    // it starts at 170 and the list ends at 165. Heights are reckoned from the bottom: the second
    // radio ends 23 above it, at 271, two rows of 16 lead up to 239, and the list stops 3 higher,
    // at 236.
    const Case cases[] = {
        {"portrait", {0, 0, 240, 294}, 1.0, {55, 13}, 16,
         {5, 34, 165, 236}, {170, 34, 235, 57}, {170, 118, 235, 141}, {5, 239, 235, 255}, {5, 255, 235, 271}},
        {"landscape", {0, 0, 320, 214}, 1.0, {55, 13}, 16,
         {5, 34, 245, 156}, {250, 34, 315, 57}, {250, 118, 315, 141}, {5, 159, 315, 175}, {5, 175, 315, 191}},
        {"VGA", {0, 0, 480, 588}, 2.0, {110, 26}, 32,
         {10, 68, 330, 472}, {340, 68, 470, 114}, {340, 236, 470, 282}, {10, 478, 470, 510}, {10, 510, 470, 542}},
        // 4/3: W = 55 + 13.33 = 68, H = 13 + 13.33 = 26; each gap of 6.67 drops its fraction.
        {"square", {0, 0, 320, 294}, 4.0 / 3.0, {55, 13}, 21,
         {6, 45, 238, 217}, {245, 45, 313, 71}, {245, 141, 313, 167}, {6, 221, 313, 242}, {6, 242, 313, 263}},
    };
    for (const Case& c : cases) {
        ListPageLayout l = ComputeTouchLayout(c.client, c.s, c.text, c.radio);
        // Fatal, because the lines below index the vector up to 3.
        ASSERT_EQ(l.buttons.size(), 4u) << c.what;
        EXPECT_RECT(l.list, c.list.left, c.list.top, c.list.right, c.list.bottom, c.what);
        EXPECT_RECT(l.buttons[0], c.firstButton.left, c.firstButton.top, c.firstButton.right, c.firstButton.bottom, c.what);
        // Checking the first and the last button also settles the step between them: from 34 to
        // 118 is three steps of 28, a height of 23 and a gap of 5.
        EXPECT_RECT(l.buttons[3], c.lastButton.left, c.lastButton.top, c.lastButton.right, c.lastButton.bottom, c.what);
        EXPECT_RECT(l.first, c.first.left, c.first.top, c.first.right, c.first.bottom, c.what);
        EXPECT_RECT(l.second, c.second.left, c.second.top, c.second.right, c.second.bottom, c.what);
    }
}

// The first layout leaves the buttons' own width for them, as every later
// one does: on a 320x320 screen the buttons once ran off the page.
TEST(ListLayout, TheAltTabPageLeavesRoomForItsButtons) {
    // The label is one text line high and takes the top, so list and buttons start at 48, 3 below
    // its end at 45. The three buttons keep the Touch page's step of 28, which puts the last at
    // 104.
    ListPageLayout first = ComputeAltTabLayout(ce::RECT{0, 0, 240, 294}, 1.0, ce::SIZE{55, 13}, 16);
    EXPECT_RECT(first.label, 5, 32, 235, 45, "label");
    EXPECT_RECT(first.list, 5, 48, 165, 236, "list");
    ASSERT_EQ(first.buttons.size(), 3u);
    EXPECT_RECT(first.buttons[0], 170, 48, 235, 71, "add");
    EXPECT_RECT(first.buttons[2], 170, 104, 235, 127, "remove all");
    ListPageLayout landscape = ComputeAltTabLayout(ce::RECT{0, 0, 320, 214}, 1.0, ce::SIZE{55, 13}, 16);
    EXPECT_RECT(landscape.list, 5, 48, 245, 156, "list");
    EXPECT_RECT(landscape.buttons[1], 250, 76, 315, 99, "remove");
    EXPECT_RECT(landscape.second, 5, 175, 315, 191, "second radio");
    // The width is 59 + 13.33, cut to 72, and the right edge 320 - 6.67, cut to 313, so the
    // buttons start at 241 and the list ends at 234. That leaves 7 on either side of them.
    ListPageLayout square = ComputeAltTabLayout(ce::RECT{0, 0, 320, 268}, 4.0 / 3.0, ce::SIZE{59, 16}, 16);
    EXPECT_RECT(square.list, 6, 63, 234, 201, "square list");
    EXPECT_RECT(square.buttons[0], 241, 63, 313, 92, "square add: centred between the list and the edge");
    ListPageLayout vga = ComputeAltTabLayout(ce::RECT{0, 0, 480, 588}, 2.0, ce::SIZE{110, 26}, 32);
    EXPECT_RECT(vga.label, 10, 64, 470, 90, "VGA label");
    EXPECT_RECT(vga.list, 10, 96, 330, 472, "VGA list");
}

// Where the list is lower than the column of buttons, the buttons share its
// height instead of hanging into the radio buttons' row.
TEST(ListLayout, ButtonsShareTheHeightOfAShortList) {
    struct Case {
        const char* what;
        ce::RECT client;
        double s;
        ce::SIZE text;
        int radio;
        ce::RECT list, lastButton, first;
    };
    // Four buttons of 23 with three gaps of 5 need 107, but the first list is only 96 high, from
    // 34 to 130. Without the gaps 81 remain, which gives each button 20, and the last runs from
    // 109 to 129. At scale 2 it is (194 - 30) / 4 = 41.
    const Case cases[] = {
        {"320x240: 20 high instead of 23", {0, 0, 320, 188}, 1.0, {55, 13}, 16,
         {5, 34, 245, 130}, {250, 109, 315, 129}, {5, 133, 315, 149}},
        {"640x480: 41 high instead of 46", {0, 0, 640, 376}, 2.0, {110, 26}, 31,
         {10, 68, 490, 262}, {500, 221, 630, 262}, {10, 268, 630, 299}},
    };
    for (const Case& c : cases) {
        ListPageLayout l = ComputeTouchLayout(c.client, c.s, c.text, c.radio);
        EXPECT_RECT(l.list, c.list.left, c.list.top, c.list.right, c.list.bottom, c.what);
        EXPECT_RECT(l.buttons[3], c.lastButton.left, c.lastButton.top, c.lastButton.right, c.lastButton.bottom, c.what);
        EXPECT_RECT(l.first, c.first.left, c.first.top, c.first.right, c.first.bottom, c.what);
    }
    // Never lower than the text: a list too short for that keeps text-high buttons.
    ListPageLayout tiny = ComputeTouchLayout(ce::RECT{0, 0, 320, 140}, 1.0, ce::SIZE{55, 13}, 16);
    // The list runs from 34 to 82 here. Its 48 less three gaps of 5 would give each button 8,
    // below the text height of 13.
    EXPECT_EQ(tiny.buttons[0].bottom - tiny.buttons[0].top, 13);
}

TEST(ListLayout, DialogsUnderTheBand) {
    EXPECT_RECT(PickerControlRect(ce::RECT{0, 0, 240, 268}, 1.0), 1, 30, 239, 267, "portrait");
    EXPECT_RECT(PickerControlRect(ce::RECT{0, 0, 480, 536}, 2.0), 2, 60, 478, 534, "VGA");
    // Far edges are worked out before the fraction is dropped: 320 - 1.33 gives 318, while the
    // left margin of 1.33 gives 1, so the right margin comes out one pixel wider.
    EXPECT_RECT(PickerControlRect(ce::RECT{0, 0, 320, 268}, 4.0 / 3.0), 1, 40, 318, 266, "square");
    HideTitleLayout h = ComputeHideTitleLayout(240, 1.0, 20);
    EXPECT_RECT(h.prompt, 5, 34, 235, 47, "prompt");
    EXPECT_RECT(h.edit, 5, 52, 235, 72, "edit");
    HideTitleLayout v = ComputeHideTitleLayout(480, 2.0, 40);
    EXPECT_RECT(v.prompt, 10, 68, 470, 94, "VGA prompt");
    EXPECT_RECT(v.edit, 10, 104, 470, 144, "VGA edit");
    // The third argument is the height of the edit field. Fractions go at each step, not once at
    // the end: 45 + 17 + 6 = 68 for its top, where scaling 52 in one go would give 69.
    HideTitleLayout q = ComputeHideTitleLayout(320, 4.0 / 3.0, 24);
    EXPECT_RECT(q.prompt, 6, 45, 313, 62, "square prompt");
    EXPECT_RECT(q.edit, 6, 68, 313, 92, "square edit");
}

}  // namespace
