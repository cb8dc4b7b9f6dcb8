/*
 * Checks the list box through its messages: sorted insertion, prefix and exact search, selection,
 * taps and scrolling. The helpers build a filled box, flatten its entries into one comma-separated
 * string and turn an index into a point to tap. Changes made by messages are expected to raise no
 * notices, while taps do so when the box has the notify style.
 */
#include <string>
#include <vector>

#include "ControlsTest.h"
#include "platform/api/threads.h"

namespace controlstest {
namespace {

using namespace ce;

class ListBoxTest : public ControlsTest {
protected:
    HWND make_box(DWORD style, std::initializer_list<const char16_t*> entries, RECT rect = RECT{0, 0, 150, 100}) {
        HWND box = create(WC_LISTBOX, style, rect, 1024);
        for (const char16_t* e : entries) SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e));
        settle();
        // Cleared after settling, so notices raised while the box was made and filled do not count
        // in the test.
        notices().clear();
        return box;
    }
    static std::u16string entries(HWND box) {
        std::u16string out;
        int n = static_cast<int>(SendMessage(box, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            std::u16string text(static_cast<std::size_t>(SendMessage(box, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)), u'?');
            // The length answered by LB_GETTEXTLEN leaves out the terminator, so the buffer has
            // one place more.
            std::vector<char16_t> buffer(text.size() + 1);
            SendMessage(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
            out += std::u16string(buffer.data()) + u",";
        }
        return out;
    }
    // The search starts at the entry after from and wraps round; -1 starts it at the top.
    static LRESULT find(HWND box, int from, const char16_t* text, bool exact = false) {
        return SendMessage(box, exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING, static_cast<WPARAM>(from),
                           reinterpret_cast<LPARAM>(text));
    }
    static POINT entry_point(HWND box, int index) {
        RECT r;
        SendMessage(box, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        return POINT{r.left + 5, (r.top + r.bottom) / 2};
    }
};

TEST_F(ListBoxTest, SortedBoxOrdersIgnoringCaseAndFindsByPrefixWrappingRound) {
    HWND box = make_box(LBS_SORT | LBS_NOTIFY, {u"pword.exe", u"Calc.exe", u"notes.exe", u"calc.exe", u"Apple"});
    // Names that differ only in case compare equal and keep the order they were added in, so
    // Calc.exe stays before calc.exe.
    EXPECT_EQ(entries(box), u"Apple,Calc.exe,calc.exe,notes.exe,pword.exe,");
    EXPECT_EQ(SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"banana")), 1);
    // With banana at 1 the box holds Apple 0, banana 1, Calc.exe 2, calc.exe 3, notes.exe 4,
    // pword.exe 5. Searching for calc from 3 therefore passes the end and comes back to 2, and an
    // empty prefix matches the first entry it meets.
    struct Case {
        int from;
        const char16_t* text;
        bool exact;
        LRESULT found;
    } cases[] = {
        {-1, u"CALC", false, 2}, {2, u"calc", false, 3}, {3, u"calc", false, 2},  // wraps round
        {-1, u"calc.exe", true, 2}, {-1, u"calc", true, LB_ERR}, {-1, u"zebra", false, LB_ERR},
        {-1, u"", false, 0}, {5, u"a", false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(box, c.from, c.text, c.exact), c.found) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    // Insertion at a place never sorts.
    EXPECT_EQ(SendMessage(box, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"zzz")), 0);
    // Index -1 means the end: zzz made seven entries, so the new one lands at 7.
    EXPECT_EQ(SendMessage(box, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"aaa")), 7);
    // Eight entries now, so 8 would be the last valid place and 9 is refused.
    EXPECT_EQ(SendMessage(box, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"x")), LB_ERR);
    // Every case pair of the code page counts: Š and š are one letter.
    const LRESULT skoda = SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"\u0160koda"));
    EXPECT_EQ(find(box, -1, u"\u0161KODA", true), skoda);
    EXPECT_TRUE(notices().empty());
}

TEST_F(ListBoxTest, SelectionFollowsDeletionsAndProgramChangesAreSilent) {
    HWND box = make_box(LBS_NOTIFY, {u"a", u"b", u"c", u"d"});
    EXPECT_EQ(SendMessage(box, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(box, LB_SETCURSEL, 2, 0), 2);
    SendMessage(box, LB_SETITEMDATA, 2, 77);
    // Deleting answers the number of entries left. The selected c moves from 2 to 1 and takes its
    // value 77 along.
    EXPECT_EQ(SendMessage(box, LB_DELETESTRING, 0, 0), 3);
    EXPECT_EQ(SendMessage(box, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessage(box, LB_GETITEMDATA, 1, 0), 77);
    // Deleting the selected entry itself leaves no selection rather than passing it to a
    // neighbour.
    SendMessage(box, LB_DELETESTRING, 1, 0);
    EXPECT_EQ(SendMessage(box, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(box, LB_SETCURSEL, 5, 0), LB_ERR);
    EXPECT_EQ(SendMessage(box, LB_DELETESTRING, 5, 0), LB_ERR);
    SendMessage(box, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(box, LB_GETCOUNT, 0, 0), 0);
    EXPECT_TRUE(notices().empty());
}

TEST_F(ListBoxTest, TapsNotifyOnlyWithTheNotifyStyle) {
    HWND quiet = make_box(0, {u"a", u"b"}, RECT{0, 0, 100, 60});
    HWND box = make_box(LBS_NOTIFY, {u"a", u"b", u"c"}, RECT{0, 70, 100, 160});
    tap(quiet, entry_point(quiet, 1));
    EXPECT_EQ(SendMessage(quiet, LB_GETCURSEL, 0, 0), 1);
    EXPECT_TRUE(notices_of({LBN_SELCHANGE, LBN_DBLCLK}).empty());
    tap(box, entry_point(box, 2));
    tap(box, entry_point(box, 2));
    Sleep(600);
    tap(box, entry_point(box, 2));  // too late to be a double tap
    auto seen = notices_of({LBN_SELCHANGE, LBN_DBLCLK});
    // The first tap changes the selection and the second is the double tap. The third comes too
    // late and hits an entry already selected, so it adds neither notice.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].msg, WM_COMMAND);
    EXPECT_EQ(seen[0].code, LBN_SELCHANGE);
    EXPECT_EQ(seen[0].id, 1024u);
    EXPECT_EQ(seen[0].from, box);
    EXPECT_EQ(seen[1].code, LBN_DBLCLK);
}

TEST_F(ListBoxTest, ScrollBarShowsWhenEntriesOverflowAndStepsCost) {
    HWND box = make_box(WS_VSCROLL, {u"one", u"two"});
    // The style was asked for, but two entries fit, so the box drops the bit until the entries
    // overflow.
    EXPECT_FALSE(GetWindowLong(box, GWL_STYLE) & WS_VSCROLL);
    for (int i = 0; i < 20; ++i) SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"more"));
    EXPECT_TRUE(GetWindowLong(box, GWL_STYLE) & WS_VSCROLL);
    // Read right before the send, so the difference covers one line step, which must cost exactly
    // 4 ticks.
    DWORD before = GetTickCount();
    SendMessage(box, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(GetTickCount() - before, 4u);
    EXPECT_EQ(SendMessage(box, LB_GETTOPINDEX, 0, 0), 1);
    EXPECT_EQ(GetScrollPos(box, SB_VERT), 1);
    // Selecting an entry out of view scrolls it into view.
    SendMessage(box, LB_SETCURSEL, 21, 0);
    // Two entries plus twenty make 22, so index 21 is the last one and the box has to scroll down
    // for it.
    int top = static_cast<int>(SendMessage(box, LB_GETTOPINDEX, 0, 0));
    RECT r;
    SendMessage(box, LB_GETITEMRECT, 21, reinterpret_cast<LPARAM>(&r));
    RECT client;
    GetClientRect(box, &client);
    EXPECT_GT(top, 1);
    EXPECT_LE(r.bottom, client.bottom);
}

}  // namespace
}  // namespace controlstest
