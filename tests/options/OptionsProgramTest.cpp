// Options.exe on a device with the product installed: what "Save and Exit"
// writes and whom it restarts, the General page after a rotation, the pixels
// of the pages' band and of the About box at the screen sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/core/Device.h"
#include "device/core/Input.h"
#include "device/shell/MessageBox.h"
#include "options/OptionsProgram.h"
#include "options/OptionsTest.h"

namespace {

using namespace ce;
using options_test::kWhite;
using options_test::OptionsProgram;

// The tests write and read this file as bytes, so an expected text fixes the TABs, the CR LF
// endings and the order of the lines as well as the values.
constexpr char16_t kSettings[] = u"\\Program Files\\Zemrick\\Zemrick.cfg";
// All three channels are equal, so the red and blue order of a COLORREF makes no difference.
constexpr COLORREF kRule = 0x878787;

// Right after start only the General page has a window, so only HAND and
// TOUCHTAB change; every other line stays as it was read, order included.
TEST_F(OptionsProgram, SaveRightAfterStartWritesTheGeneralPageOnly) {
    struct Case {
        const char* what;
        const char* before;  // null: no file
        bool visit_other_pages;
        const char* after;
    };
    // In the second row "hand" is matched without regard to case and keeps its spelling, while its
    // value becomes RIGHT. In the last row APP starts as the first line and ends up third, behind
    // the appended HAND, because the Touch page removes its entries and adds them again. HIDDEN is
    // not in that row's input at all; it comes from the Alt-Tab page.
    const Case cases[] = {
        {"no file: the defaults", nullptr, false, "HAND\tRIGHT\r\nTOUCHTAB\tTASKANDMENU\r\n"},
        {"entries keep their places; the values are written as the boxes show them",
         "APP\ta.exe\r\nhand\tright\r\nLOGFILE\t\\log.txt\r\nTOUCHTAB\tDISABLE\r\nHIDDEN\tX\r\nFORWARD\tPivrane.exe\r\n", false,
         "APP\ta.exe\r\nhand\tRIGHT\r\nLOGFILE\t\\log.txt\r\nTOUCHTAB\tTASKANDMENU\r\nHIDDEN\tX\r\nFORWARD\tPivrane.exe\r\n"},
        {"left-handed, everywhere; new keys go to the end", "ONLY\tFALSE\r\nHAND\tLEFT\r\n", false,
         "ONLY\tFALSE\r\nHAND\tLEFT\r\nTOUCHTAB\tTASKANDMENU\r\n"},
        {"the Touch and Alt-Tab pages, once shown, store too: their lists move to the end",
         "APP\ta.exe\r\nTOUCHTAB\tALLBUTSCROLLING\r\n", true,
         "TOUCHTAB\tALLBUTSCROLLING\r\nHAND\tRIGHT\r\nAPP\ta.exe\r\nONLY\tTRUE\r\nHIDDEN\tActiveSync\r\n"},
    };
    // Each row boots its own device and shuts it down at the end, because a file saved by one row
    // would spoil the next, above all one that expects no file.
    for (const Case& c : cases) {
        Boot(240, 320);
        if (c.before != nullptr) {
            ASSERT_TRUE(options_test::WriteFile(kSettings, c.before));
        }
        Open();
        // A page stores its settings only once it has a window, and showing its tab creates that
        // window. Both tabs are needed to get APP, ONLY and HIDDEN written.
        if (c.visit_other_pages) {
            ShowTab(1);
            ShowTab(2);
        }
        SaveAndExit();
        EXPECT_EQ(options_test::ReadFile(kSettings), c.after) << c.what;
        EXPECT_EQ(FindWindow(u"Dialog", u"Options"), nullptr) << c.what;
        device::Device::shutdown();
    }
}

// Engines are told apart by process id: still one engine but under another id means the old one
// ended and a new one was started.
TEST_F(OptionsProgram, SavingRestartsARunningEngineOnly) {
    Boot(240, 320);
    std::vector<DWORD> before = engines();
    ASSERT_EQ(before.size(), 1u);
    Open();
    SaveAndExit();
    std::vector<DWORD> after = engines();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0], before[0]) << "a new engine process";

    // Command 1 makes the engine end. The assertion after the wait confirms it, since the second
    // half of the test proves nothing while an engine is still running.
    SendMessage(FindWindow(u"TOVARINOSTRELLE", nullptr), WM_COMMAND, 1, 0);
    wait(200);
    ASSERT_TRUE(engines().empty());
    Open();
    SaveAndExit();
    // The second save starts from the file the first one wrote and has to reproduce the same
    // bytes.
    EXPECT_EQ(options_test::ReadFile(kSettings), "HAND\tRIGHT\r\nTOUCHTAB\tTASKANDMENU\r\n");
    EXPECT_TRUE(engines().empty()) << "an engine that did not run is not started";
}

TEST_F(OptionsProgram, CancelWritesNothingAndLeavesTheEngine) {
    Boot(240, 320);
    // The text lacks both a TOUCHTAB line and a final CR LF. A save would add them, so even one
    // that kept HAND at LEFT would be noticed.
    ASSERT_TRUE(options_test::WriteFile(kSettings, "HAND\tLEFT"));
    std::vector<DWORD> before = engines();
    Open();
    TapKey(sheet_, false);
    // This is the same wait as in SaveAndExit, so a wrong write or restart gets as much time to
    // show as a real one.
    wait(300);
    EXPECT_EQ(FindWindow(u"Dialog", u"Options"), nullptr);
    EXPECT_EQ(options_test::ReadFile(kSettings), "HAND\tLEFT") << "byte for byte";
    EXPECT_EQ(engines(), before);
}

TEST_F(OptionsProgram, TurningTheScreenLaysTheGeneralPageOutAgain) {
    Boot(240, 320);
    Open();
    // The handle is taken once and used again after the rotation, so the existing page must be
    // laid out anew, not replaced by another window.
    HWND page = Page();
    // The right margin is 5 pixels: 240 - 5 = 235 here and 320 - 5 = 315 after the turn. With its
    // left edge at 5 as well, control 1025 is then 310 wide, so it stretches and does not just
    // move.
    EXPECT_EQ(ChildRect(page, 1025).right, 235);
    EXPECT_EQ(ChildRect(page, 1024).right, 235);
    device::rotate_screen();
    settle();
    EXPECT_EQ(ChildRect(page, 1025).right, 315);
    EXPECT_EQ(ChildRect(page, 1024).right, 315);
    EXPECT_EQ(ChildRect(page, 1025).left, 5);
    RECT sheet;
    GetWindowRect(sheet_, &sheet);
    EXPECT_EQ(sheet.right, 320);
    EXPECT_FALSE(GetWindowLong(page, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
    Close();
}

// The band's rule: one grey row at 29 (scale 1), two at 58 and 59 (scale 2),
// under the background picture.
TEST_F(OptionsProgram, ThePagesRuleLiesUnderTheBand) {
    struct Case {
        int w, h;
        std::vector<int> rule;
        int above, below;
    };
    // Turning 240x320 to 320x240 leaves the rows alone; only the 480x640 screen doubles them. The
    // row in "below" comes directly after the rule, 30 after 29 and 60 after 59, so a rule that is
    // too thick fails.
    const Case cases[] = {{240, 320, {29}, 27, 30}, {480, 640, {58, 59}, 56, 60}, {320, 240, {29}, 27, 30}};
    for (const Case& c : cases) {
        Boot(c.w, c.h);
        Open();
        HWND page = Page();
        for (int y : c.rule) {
            EXPECT_EQ(Pixel(page, c.w - 4, y), kRule) << c.w << "x" << c.h << " row " << y;
        }
        // The background picture covers this row, so the test only demands that it differs from
        // the rule's grey. Below the rule the page is plain white and can be compared exactly.
        EXPECT_NE(Pixel(page, c.w - 4, c.above), kRule) << c.w << "x" << c.h;
        EXPECT_EQ(Pixel(page, c.w - 4, c.below), kWhite) << c.w << "x" << c.h;
        // The rectangle stops short of the rule so that the rule's own pixels don't count. At
        // scale 1 it covers rows 1 to 27, which is 27 * 60 = 1620 pixels, and more than 100 of
        // them must be coloured.
        EXPECT_GT(Inked(page, RECT{0, 1, 60, c.rule[0] - 1}), 100) << "the icon and the background";
        Close();
        device::Device::shutdown();
    }
}

TEST_F(OptionsProgram, TheAboutBoxAtThreeScreenSizes) {
    struct Case {
        int w, h;
        int version_left;  // -1: centred
        int separator;
        int thickness;
    };
    // From 240x320 to 480x640 each measure doubles: 32 to 64, 36 to 72, 1 to 2. The wide screen
    // keeps the separator of scale 1 but centres the text.
    const Case cases[] = {{240, 320, 32, 36, 1}, {320, 240, -1, 36, 1}, {480, 640, 64, 72, 2}};
    for (const Case& c : cases) {
        Boot(c.w, c.h);
        Open();
        TapKey(sheet_, true);
        Choose(u"About");
        HWND about = GetForegroundWindow();
        // This must stop the test: if no box had opened, the later taps and measurements would go
        // to the sheet.
        ASSERT_NE(about, sheet_);
        RECT client;
        GetClientRect(about, &client);
        RECT version = ChildRect(about, 1013);
        if (c.version_left >= 0) {
            EXPECT_EQ(version.left, c.version_left) << c.w << "x" << c.h;
        } else {
            // The centred position is checked only loosely: the version starts past 60 but left of
            // the middle, and control 1018 ends right of the middle.
            RECT home = ChildRect(about, 1018);
            EXPECT_GT(version.left, 60) << "centred";
            EXPECT_LT(version.left, client.right / 2);
            EXPECT_GT(home.right, client.right / 2);
        }
        // Together with the two white rows checked next, this fixes the exact thickness: at
        // 480x640 rows 72 and 73 are black, 71 and 74 white.
        for (int i = 0; i < c.thickness; ++i) {
            EXPECT_EQ(Pixel(about, client.right / 2, c.separator + i), RGB(0, 0, 0)) << c.w << "x" << c.h;
        }
        EXPECT_EQ(Pixel(about, client.right / 2, c.separator + c.thickness), kWhite) << c.w << "x" << c.h;
        EXPECT_EQ(Pixel(about, client.right / 2, c.separator - 1), kWhite) << c.w << "x" << c.h;
        // The thickness serves as the scale here, so the area searched for the logo is 30 or 60
        // pixels wide.
        EXPECT_GT(Inked(about, RECT{0, 0, 30 * c.thickness, c.separator}), 50) << "the logo";
        EXPECT_GT(Inked(about, RECT{0, c.separator + 4, client.right, ChildRect(about, 1016).top}), 500)
            << "the product picture";
        // Cancel goes back to the sheet.
        TapKey(about, false);
        EXPECT_EQ(GetForegroundWindow(), sheet_);
        EXPECT_FALSE(IsWindow(about));
        Close();
        device::Device::shutdown();
    }
}

// The hide-title dialog returns the title without white space at either
// end; a title of white space only brings the two-line message and the
// dialog stays for a correction (here: Cancel).
TEST_F(OptionsProgram, TheHideTitleDialogTrimsOrRefuses) {
    struct Case {
        const char16_t* typed;
        const char16_t* listed;  // null: refused
    };
    // Only the ends are trimmed: the two blanks inside "My  Mail" stay. Carriage return, line
    // feed, vertical tab and form feed count as white space too.
    const Case cases[] = {
        {u"  Inbox  ", u"Inbox"},     {u"\tMy  Mail\t", u"My  Mail"}, {u"\r\n\v\fX Y\f", u"X Y"},
        {u"   ", nullptr},           {u"", nullptr},                 {u"\t\r\n\v\f", nullptr},
    };
    Boot(240, 320);
    Open();
    ShowTab(2);
    HWND page = Page();
    HWND list = GetDlgItem(page, 1024);
    for (const Case& c : cases) {
        // Narrowing each unit to a char is enough for the failure messages, as the typed texts are
        // all ASCII.
        const std::string what(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
        RECT add = ChildRect(page, 1025);
        POINT centre{(add.left + add.right) / 2, (add.top + add.bottom) / 2};
        ClientToScreen(page, &centre);
        tap(centre);
        HWND dialog = GetForegroundWindow();
        ASSERT_NE(dialog, sheet_) << what;
        SetWindowText(GetDlgItem(dialog, 1027), c.typed);
        TapKey(dialog, true);
        device::OpenMessageBox box;
        if (c.listed != nullptr) {
            EXPECT_FALSE(IsWindow(dialog)) << what;
            EXPECT_FALSE(device::open_message_box(&box)) << what;
            // The new title is found through the selection, so the test does not depend on where
            // the list puts it.
            const auto selected = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
            char16_t text[64] = {};
            SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
            EXPECT_EQ(std::u16string(text), c.listed) << what;
            continue;
        }
        ASSERT_TRUE(device::open_message_box(&box)) << what;
        EXPECT_EQ(box.caption, u"Zemrick");
        EXPECT_EQ(box.text, u"Empty title name is invalid.\nPlease enter another title.");
        device::inject_key(VK_RETURN);
        settle();
        EXPECT_EQ(GetForegroundWindow(), dialog) << what;
        // The refused dialog is still open and has to go before the next row can tap the page's
        // button again.
        TapKey(dialog, false);
        EXPECT_FALSE(IsWindow(dialog)) << what;
    }
    // Three rows are accepted and three refused; a refused title must leave no entry behind.
    EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 3);
}

// The file browser refuses a program whose name no APP line can hold (249
// characters at most) with a message and stays open; the longest name that
// fits is listed and saved as the list shows it.
TEST_F(OptionsProgram, TheBrowserRefusesANameNoSettingsLineHolds) {
    Boot(240, 320);
    // With ".exe" the names have 250 and 249 characters. "APP" and a TAB take 4 and CR LF takes 2,
    // so the longer name needs 256 bytes and the shorter exactly 255.
    const std::u16string tooLong = std::u16string(246, u'a') + u".exe";
    const std::u16string fits = std::u16string(245, u'b') + u".exe";
    ASSERT_TRUE(options_test::WriteFile(u"\\Temp\\" + tooLong, "x"));
    ASSERT_TRUE(options_test::WriteFile(u"\\Temp\\" + fits, "x"));
    Open();
    ShowTab(1);
    HWND page = Page();
    TapControl(page, 1025);
    HWND browser = GetForegroundWindow();
    ASSERT_NE(browser, sheet_);
    HWND tree = GetDlgItem(browser, 1026);
    // The buffer has room for the 250 character name and its terminator, so a long name is
    // compared whole.
    auto text = [tree](HTREEITEM item) {
        char16_t buffer[300] = {};
        TVITEM tv;
        tv.mask = TVIF_TEXT | TVIF_HANDLE;
        tv.hItem = item;
        tv.pszText = buffer;
        tv.cchTextMax = 300;
        SendMessage(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&tv));
        return std::u16string(buffer);
    };
    // The child of an item with this text, or null.
    auto child = [tree, &text](HTREEITEM parent, const std::u16string& wanted) {
        auto i = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(parent)));
        while (i != nullptr && text(i) != wanted)
            i = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(i)));
        return i;
    };
    auto root = reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    HTREEITEM temp = child(root, u"Temp");
    ASSERT_NE(temp, nullptr);
    // The search in child sees only items already in the tree, so the folder is expanded before
    // its files are looked up.
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(temp));
    settle();
    // The order matters: the refused name leaves the browser open for the second try, while the
    // accepted one closes it and ends the loop.
    for (const std::u16string* name : {&tooLong, &fits}) {
        HTREEITEM item = child(temp, *name);
        ASSERT_NE(item, nullptr);
        SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
        settle();
        TapKey(browser, true);
        if (name == &fits) break;
        device::OpenMessageBox box;
        ASSERT_TRUE(device::open_message_box(&box));
        EXPECT_EQ(box.text, u"The name of this file is too long.\nPlease select another file.");
        device::inject_key(VK_RETURN);
        settle();
        EXPECT_EQ(GetForegroundWindow(), browser);
    }
    EXPECT_FALSE(IsWindow(browser));
    HWND list = GetDlgItem(page, 1024);
    // The single entry is the name that fits; the refused one was not added.
    ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 1);
    SaveAndExit();
    // The long name must arrive uncut. There is no HIDDEN line because the third tab was never
    // shown.
    EXPECT_EQ(options_test::ReadFile(kSettings),
              "HAND\tRIGHT\r\nTOUCHTAB\tTASKANDMENU\r\nAPP\t" + std::string(245, 'b') + ".exe\r\nONLY\tTRUE\r\n");
}

// Turning the screen lays the list pages out again in the sheet's new size:
// the buttons keep 5 pixels from the right edge, the radio buttons span it.
TEST_F(OptionsProgram, TurningTheScreenLaysTheListPagesOutAgain) {
    Boot(240, 320);
    Open();
    for (int tab : {1, 2}) {
        ShowTab(tab);
        HWND page = Page();
        EXPECT_EQ(ChildRect(page, 1027).right, 235) << tab;
        EXPECT_EQ(ChildRect(page, 1023).right, 235) << tab;
        // Taken before the turn, as the check afterwards is relative: the height falls from 320 to
        // 240, and the list gives up all 80 pixels while control 1022 stays 3 below it.
        const int listBottom = ChildRect(page, 1024).bottom;
        device::rotate_screen();
        settle();
        EXPECT_EQ(ChildRect(page, 1027).right, 315) << tab;
        EXPECT_EQ(ChildRect(page, 1023).right, 315) << tab;
        EXPECT_EQ(ChildRect(page, 1024).bottom, listBottom - 80) << tab << ": 80 pixels less height";
        EXPECT_EQ(ChildRect(page, 1022).top, ChildRect(page, 1024).bottom + 3) << tab;
        // Turning back restores the 240 pixel width that the next tab's first checks expect.
        device::rotate_screen();
        settle();
    }
}

}  // namespace
