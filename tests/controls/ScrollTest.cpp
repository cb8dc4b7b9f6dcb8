#include <string>

#include "ControlsTest.h"
#include "platform/api/threads.h"

namespace controlstest {
namespace {

using namespace ce;

class ScrollTest : public ControlsTest {
protected:
    HWND make_list(int items) {
        HWND lv = create(WC_LISTVIEW, LVS_REPORT | LVS_NOCOLUMNHEADER, RECT{0, 0, 200, 200});
        for (int i = 0; i < items; ++i) {
            std::u16string text = u"Row";
            LVITEM item;
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = text.data();
            SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        }
        settle();
        return lv;
    }
    static SCROLLINFO info(HWND hwnd, int bar = SB_VERT) {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        EXPECT_TRUE(GetScrollInfo(hwnd, bar, &si));
        return si;
    }
    static bool has_bar(HWND hwnd, int bar) {
        SCROLLINFO si;
        si.fMask = SIF_POS;
        return GetScrollInfo(hwnd, bar, &si) != FALSE;
    }
};

TEST_F(ScrollTest, ListViewLineStepsStopAtTheEndsAndCostDeviceTime) {
    HWND lv = make_list(50);
    int page = static_cast<int>(SendMessage(lv, LVM_GETCOUNTPERPAGE, 0, 0));
    ASSERT_GT(page, 1);
    SCROLLINFO si = info(lv);
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 49);
    EXPECT_EQ(static_cast<int>(si.nPage), page);
    EXPECT_EQ(si.nPos, 0);
    const int last = 50 - page;
    struct Step {
        WORD request;
        int position;
        DWORD cost_ms;
    } steps[] = {
        {SB_LINEDOWN, 1, 4}, {SB_LINEDOWN, 2, 4}, {SB_LINEUP, 1, 4},  {SB_LINEUP, 0, 4},
        {SB_LINEUP, 0, 0},   {SB_BOTTOM, last, 0}, {SB_LINEDOWN, last, 0}, {SB_LINEUP, last - 1, 4},
        {SB_PAGEUP, last - 1 - page, 0}, {SB_TOP, 0, 0},
    };
    for (const Step& step : steps) {
        DWORD before = GetTickCount();
        SendMessage(lv, WM_VSCROLL, MAKEWPARAM(step.request, 0), 0);
        EXPECT_EQ(GetScrollPos(lv, SB_VERT), step.position) << "request " << step.request;
        EXPECT_EQ(SendMessage(lv, LVM_GETTOPINDEX, 0, 0), step.position);
        EXPECT_EQ(GetTickCount() - before, step.cost_ms) << "request " << step.request;
    }
}

TEST_F(ScrollTest, GetScrollInfoFailsWithoutThatBar) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    SetLastError(0);
    EXPECT_FALSE(GetScrollInfo(host_, SB_VERT, &si));
    EXPECT_EQ(GetLastError(), ERROR_NO_SCROLLBARS);
    // A list view shows its bar only while its items do not fit.
    HWND lv = make_list(3);
    EXPECT_FALSE(has_bar(lv, SB_VERT));
    EXPECT_FALSE(GetWindowLong(lv, GWL_STYLE) & WS_VSCROLL);
    for (int i = 0; i < 30; ++i) {
        LVITEM item;
        item.mask = LVIF_TEXT;
        item.pszText = const_cast<LPWSTR>(u"More");
        SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    EXPECT_TRUE(has_bar(lv, SB_VERT));
    EXPECT_FALSE(has_bar(lv, SB_HORZ));
    SendMessage(lv, LVM_DELETEALLITEMS, 0, 0);
    EXPECT_FALSE(has_bar(lv, SB_VERT));
    si.cbSize = 12;
    SetLastError(0);
    EXPECT_FALSE(GetScrollInfo(lv, SB_VERT, &si));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(ScrollTest, SetScrollInfoKeepsThePositionInRangeAndShowsTheBarWhenNeeded) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 9;
    si.nPage = 4;
    si.nPos = 20;
    EXPECT_EQ(SetScrollInfo(host_, SB_VERT, &si, TRUE), 6);
    EXPECT_TRUE(GetWindowLong(host_, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(info(host_).nPos, 6);
    EXPECT_EQ(SetScrollPos(host_, SB_VERT, -3, TRUE), 6);
    EXPECT_EQ(GetScrollPos(host_, SB_VERT), 0);
    // A range that fits one page needs no bar, unless asked to keep it.
    si.nMax = 3;
    SetScrollInfo(host_, SB_VERT, &si, TRUE);
    EXPECT_FALSE(has_bar(host_, SB_VERT));
    si.fMask |= SIF_DISABLENOSCROLL;
    SetScrollInfo(host_, SB_VERT, &si, TRUE);
    EXPECT_TRUE(has_bar(host_, SB_VERT));
    EXPECT_TRUE(ShowScrollBar(host_, SB_VERT, FALSE));
    EXPECT_FALSE(has_bar(host_, SB_VERT));
    EXPECT_FALSE(SetScrollInfo(host_, SB_CTL, &si, TRUE));
}

TEST_F(ScrollTest, TappingTheBarStepsALineOrAPage) {
    HWND lv = make_list(40);
    RECT client;
    GetClientRect(lv, &client);
    int page = static_cast<int>(SendMessage(lv, LVM_GETCOUNTPERPAGE, 0, 0));
    tap(lv, POINT{client.right + 4, client.bottom - 4});  // the down arrow
    EXPECT_EQ(GetScrollPos(lv, SB_VERT), 1);
    tap(lv, POINT{client.right + 4, client.bottom - 30});  // the track below the thumb
    EXPECT_EQ(GetScrollPos(lv, SB_VERT), 1 + page);
    tap(lv, POINT{client.right + 4, 4});  // the up arrow
    EXPECT_EQ(GetScrollPos(lv, SB_VERT), page);
}

}  // namespace
}  // namespace controlstest
