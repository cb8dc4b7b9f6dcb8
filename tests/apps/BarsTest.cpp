// The tool bar and the soft-key bar: their buttons and keys, and what a tap
// on them tells the parent.
#include "AppsTest.h"
#include "device/core/Input.h"
#include "platform/api/threads.h"

namespace appstest {
namespace {

using namespace ce;

// Adds the step from a button's index to a screen point that can be tapped, and a view of the
// command log reduced to ids.
class BarsTest : public AppsTest {
protected:
    POINT centre_of_button(HWND bar, int index) {
        // TB_GETITEMRECT answers in the bar's client coordinates while tap wants screen ones,
        // hence the conversion at the end. The index counts separators too.
        RECT r{};
        EXPECT_TRUE(SendMessage(bar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(bar, &p);
        return p;
    }
    std::vector<WORD> command_ids() {
        std::vector<WORD> ids;
        for (const Command& c : commands()) ids.push_back(c.id);
        return ids;
    }
};

// Expectations build on each other here: the command log is never cleared, so each check covers
// all taps made so far.
TEST_F(BarsTest, ToolBarButtonsSendTheirCommandsWhenTapped) {
    HWND bar = create(TOOLBARCLASSNAME, 0, RECT{0, 0, 200, 30});
    ASSERT_EQ(SendMessage(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0), TRUE);
    // The strings form a list closed by an empty one: the literal's own NUL after "Keep\0"
    // supplies that end. The answer is the index of the first string added, so "Open" is 0 and
    // "Keep" is 1.
    EXPECT_EQ(SendMessage(bar, TB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Open\0Keep\0")), 0);
    // The last field is either an index into the added strings or a pointer to a text of its own,
    // as in the fourth button. That button starts without the enabled bit.
    TBBUTTON buttons[] = {
        {-1, 201, TBSTATE_ENABLED, TBSTYLE_BUTTON, 0, 0},
        {0, 0, 0, TBSTYLE_SEP, 0, -1},
        {-1, 202, TBSTATE_ENABLED, TBSTYLE_CHECK, 0, 1},
        {-1, 203, 0, TBSTYLE_BUTTON, 0, reinterpret_cast<std::intptr_t>(u"Later")},
    };
    ASSERT_EQ(SendMessage(bar, TB_ADDBUTTONS, 4, reinterpret_cast<LPARAM>(buttons)), TRUE);
    EXPECT_EQ(SendMessage(bar, TB_BUTTONCOUNT, 0, 0), 4);
    // The separator takes an index as well: 201 is at 0, the separator at 1, 202 at 2 and 203 at
    // 3.
    EXPECT_EQ(SendMessage(bar, TB_COMMANDTOINDEX, 203, 0), 3);
    EXPECT_EQ(SendMessage(bar, TB_COMMANDTOINDEX, 999, 0), -1);
    settle();

    tap(centre_of_button(bar, 0));
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0].id, 201);
    EXPECT_EQ(commands()[0].code, BN_CLICKED);
    EXPECT_EQ(commands()[0].from, bar);

    // A check button toggles on each tap; a disabled one says nothing until enabled.
    tap(centre_of_button(bar, 2));
    EXPECT_TRUE(SendMessage(bar, TB_ISBUTTONCHECKED, 202, 0));
    tap(centre_of_button(bar, 2));
    EXPECT_FALSE(SendMessage(bar, TB_ISBUTTONCHECKED, 202, 0));
    tap(centre_of_button(bar, 3));
    // Both taps on the check button sent 202, whether they set or cleared it. The tap on disabled
    // 203 left no trace.
    EXPECT_EQ(command_ids(), (std::vector<WORD>{201, 202, 202}));
    EXPECT_TRUE(SendMessage(bar, TB_ENABLEBUTTON, 203, TRUE));
    tap(centre_of_button(bar, 3));
    EXPECT_EQ(command_ids(), (std::vector<WORD>{201, 202, 202, 203}));

    // Sliding off the button before the release cancels the click.
    POINT from = centre_of_button(bar, 0);
    POINT to = centre_of_button(bar, 3);
    device::inject_touch(device::Touch::Down, from.x, from.y);
    Sleep(20);
    device::inject_touch(device::Touch::Move, to.x, to.y);
    Sleep(20);
    device::inject_touch(device::Touch::Up, to.x, to.y);
    Sleep(20);
    EXPECT_EQ(commands().size(), 4u);
    // The exact comparison also proves that no pressed bit is left behind on the first button.
    EXPECT_EQ(SendMessage(bar, TB_GETSTATE, 201, 0), TBSTATE_ENABLED);
}

// TB_SETBUTTONINFO changes what its mask names; an indeterminate button
// without the enabled bit is greyed and sends nothing.
TEST_F(BarsTest, ToolBarButtonInfoReadsAndChangesAButtonByCommand) {
    HWND bar = create(TOOLBARCLASSNAME, 0, RECT{0, 0, 200, 30});
    TBBUTTON buttons[] = {{-1, 301, TBSTATE_ENABLED, TBSTYLE_BUTTON, 7, reinterpret_cast<std::intptr_t>(u"OK")}};
    ASSERT_EQ(SendMessage(bar, TB_ADDBUTTONS, 1, reinterpret_cast<LPARAM>(buttons)), TRUE);
    settle();
    char16_t text[8] = {};
    TBBUTTONINFO info;
    // The mask names the fields to be read. The button's data value 7 comes back as lParam, and
    // the text goes into the caller's buffer of 8 units.
    info.dwMask = TBIF_STATE | TBIF_TEXT | TBIF_LPARAM;
    info.pszText = text;
    info.cchText = 8;
    // Success is reported as the button's index, here 0, so an unknown command has to answer -1,
    // as checked below.
    EXPECT_EQ(SendMessage(bar, TB_GETBUTTONINFO, 301, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(info.fsState, TBSTATE_ENABLED);
    EXPECT_EQ(std::u16string(text), u"OK");
    EXPECT_EQ(info.lParam, 7u);

    // Narrowing the mask to the state leaves the button's text and data out of the change.
    info.dwMask = TBIF_STATE;
    info.fsState = TBSTATE_INDETERMINATE;
    EXPECT_EQ(SendMessage(bar, TB_SETBUTTONINFO, 301, reinterpret_cast<LPARAM>(&info)), TRUE);
    EXPECT_EQ(SendMessage(bar, TB_GETSTATE, 301, 0), TBSTATE_INDETERMINATE);
    tap(centre_of_button(bar, 0));
    EXPECT_TRUE(commands().empty());
    info.fsState = TBSTATE_ENABLED;
    SendMessage(bar, TB_SETBUTTONINFO, 301, reinterpret_cast<LPARAM>(&info));
    tap(centre_of_button(bar, 0));
    EXPECT_EQ(command_ids(), (std::vector<WORD>{301}));

    EXPECT_EQ(SendMessage(bar, TB_GETBUTTONINFO, 999, reinterpret_cast<LPARAM>(&info)), -1);
    // A structure size that doesn't fit makes the bar refuse the call, even though command 301
    // exists.
    info.cbSize = 4;
    EXPECT_FALSE(SendMessage(bar, TB_SETBUTTONINFO, 301, reinterpret_cast<LPARAM>(&info)));
}

TEST_F(BarsTest, ToolBarFitsItselfAcrossItsParent) {
    // Starts off the corner and only 50 by 10, so that the move to the origin, the full width and
    // the greater height can all be seen after TB_AUTOSIZE.
    HWND bar = create(TOOLBARCLASSNAME, 0, RECT{10, 40, 60, 50});
    SendMessage(bar, TB_AUTOSIZE, 0, 0);
    RECT host;
    GetClientRect(host_, &host);
    RECT r;
    GetClientRect(bar, &r);
    POINT origin{0, 0};
    MapWindowPoints(bar, host_, &origin, 1);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    EXPECT_EQ(r.right, host.right);
    EXPECT_GT(r.bottom, 10);
}

TEST_F(BarsTest, SoftKeysPostTheirCommandsToTheOwner) {
    HWND bar = create(WC_SOFTKEYBAR, 0, RECT{0, 100, 240, 126});
    SOFTKEY_TEMPLATE left{u"Done", 301};
    // Command 0 marks a key that has a text but sends nothing.
    SOFTKEY_TEMPLATE right{u"Menu", 0};
    ASSERT_TRUE(SendMessage(bar, SKBM_SETKEY, SKB_LEFT, reinterpret_cast<LPARAM>(&left)));
    ASSERT_TRUE(SendMessage(bar, SKBM_SETKEY, SKB_RIGHT, reinterpret_cast<LPARAM>(&right)));
    SOFTKEY_TEMPLATE read{nullptr, 0};
    ASSERT_TRUE(SendMessage(bar, SKBM_GETKEY, SKB_LEFT, reinterpret_cast<LPARAM>(&read)));
    EXPECT_EQ(std::u16string(read.text), u"Done");
    EXPECT_EQ(read.command, 301u);

    POINT left_key{30, 10};
    ClientToScreen(bar, &left_key);
    tap(left_key);
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0].id, 301);
    // Unlike a tool bar button, a soft key reports code 0 and no sender window, the form a menu
    // command has.
    EXPECT_EQ(commands()[0].code, 0);
    EXPECT_EQ(commands()[0].from, nullptr);
    // A key without a command and the gap between the keys send nothing.
    for (int x : {210, 120}) {
        POINT p{x, 10};
        ClientToScreen(bar, &p);
        tap(p);
    }
    EXPECT_EQ(commands().size(), 1u);
}

}  // namespace
}  // namespace appstest
