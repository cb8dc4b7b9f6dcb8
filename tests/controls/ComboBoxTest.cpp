/*
 * Exercises a sorted drop-down list that starts with two entries and no selection. The tests
 * change it by message or by stylus and check its selection, its text, the popup window and the
 * notices the host received. Tests that look at a tap's notices first empty the record, so that
 * opening the list does not count.
 */
#include <string>

#include "ControlsTest.h"

namespace controlstest {
namespace {

using namespace ce;

class ComboBoxTest : public ControlsTest {
protected:
    // The base must run first, because create() needs the booted device and its host window. The
    // entries go in against their sort order, so index 0 being "Left handed" shows that sorting
    // took place.
    void SetUp() override {
        ControlsTest::SetUp();
        combo_ = create(WC_COMBOBOX, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, RECT{10, 10, 150, 25}, 1023);
        for (const char16_t* e : {u"Right handed", u"Left handed"})
            SendMessage(combo_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e));
        settle();
    }
    // Looks the list up by class name on each call, so a null result means that no list window
    // exists at that moment.
    HWND popup() const { return FindWindow(u"ComboLBox", nullptr); }
    std::u16string text() const {
        char16_t buffer[64] = {};
        GetWindowText(combo_, buffer, 64);
        return buffer;
    }
    // The middle of entry index in the open list, in its client coordinates.
    POINT entry_point(int index) const {
        RECT client;
        GetClientRect(popup(), &client);
        // A list 30 pixels high gives rows of 15, so entry 1 is tapped at 15 + 7 = 22.
        int row = client.bottom / 2;  // two entries fill the list
        return POINT{client.right / 2, row * index + row / 2};
    }

    HWND combo_ = nullptr;
};

TEST_F(ComboBoxTest, EntriesAreSortedAndTheTextIsTheChoice) {
    char16_t buffer[32];
    SendMessage(combo_, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(buffer));
    EXPECT_EQ(std::u16string(buffer), u"Left handed");
    EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(text(), u"");
    EXPECT_EQ(SendMessage(combo_, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(text(), u"Right handed");
    // A start of -1 searches from the first entry. The exact search ignores case but needs the
    // whole text.
    EXPECT_EQ(SendMessage(combo_, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"LEFT HANDED")), 0);
    // A start of 0 begins after entry 0 and wraps round to it, so the prefix is still found there.
    EXPECT_EQ(SendMessage(combo_, CB_FINDSTRING, 0, reinterpret_cast<LPARAM>(u"le")), 0);
    // An index past the end fails and also clears the selection, as the next line checks.
    EXPECT_EQ(SendMessage(combo_, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), CB_ERR);
    // Selecting by message is the program's own doing and sends the host no notice.
    EXPECT_TRUE(notices().empty());
}

// The scroll bar a drop-down list box asks for is its list's: the field
// keeps its whole width and draws its arrow at its right edge.
TEST_F(ComboBoxTest, TheFieldKeepsItsWholeWidth) {
    RECT client;
    GetClientRect(combo_, &client);
    // The control runs from x 10 to 150, so a client width of 140 means the scroll bar style took
    // nothing from it.
    EXPECT_EQ(client.right, 140);
    HDC dc = GetDC(combo_);
    EXPECT_EQ(GetPixel(dc, 139, 7), RGB(0, 0, 0)) << "the frame at the right edge";
    ReleaseDC(combo_, dc);
}

TEST_F(ComboBoxTest, ATapOpensTheListAndATapOnAnEntryChoosesIt) {
    // Starting on entry 1 makes the tap on entry 0 a real change, which CBN_SELCHANGE depends on.
    SendMessage(combo_, CB_SETCURSEL, 1, 0);
    tap(combo_, POINT{20, 7});
    ASSERT_NE(popup(), nullptr);
    EXPECT_TRUE(IsWindowVisible(popup()));
    EXPECT_EQ(SendMessage(combo_, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    RECT box, list;
    GetWindowRect(combo_, &box);
    GetWindowRect(popup(), &list);
    EXPECT_EQ(list.top, box.bottom);
    notices().clear();
    tap(popup(), entry_point(0));
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), 0);
    auto changes = notices_of({CBN_SELCHANGE});
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].msg, WM_COMMAND);
    EXPECT_EQ(changes[0].id, 1023u);
}

TEST_F(ComboBoxTest, ATapOutsideClosesTheListWithoutAChoice) {
    HWND button = create(WC_BUTTON, BS_PUSHBUTTON, RECT{10, 150, 100, 180}, 7);
    tap(combo_, POINT{20, 7});
    ASSERT_NE(popup(), nullptr);
    notices().clear();
    tap(button, POINT{10, 10});
    EXPECT_EQ(popup(), nullptr);
    // Nothing was selected before the list opened, so closing it must leave no selection.
    EXPECT_EQ(SendMessage(combo_, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_TRUE(notices_of({CBN_SELCHANGE}).empty());
    // The closing tap went to the list, not to the button beneath.
    EXPECT_TRUE(notices_of({BN_CLICKED}).empty());
    EXPECT_EQ(notices_of({CBN_CLOSEUP}).size(), 1u);
}

}  // namespace
}  // namespace controlstest
