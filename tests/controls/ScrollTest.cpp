/*
 * Sends scroll requests to list views, tree views and list boxes, and checks the position the bar
 * reports, the content shown there and the time charged for the move. The fixtures build on one
 * another: the first makes rows and queries bars, the next adds sideways content and a shared
 * table of requests, and the last changes the cost of a line step. Positions count rows in the
 * vertical tests and pixels in the sideways ones. Elapsed ticks are compared exactly, so the tests
 * need a clock that advances by nothing but the control's own charge.
 */
#include <cstring>
#include <string>
#include <vector>

#include "ControlsTest.h"
#include "platform/api/threads.h"

namespace controlstest {
namespace {

using namespace ce;

class ScrollTest : public ControlsTest {
protected:
    // Appends rows by using the running count as the index, so it suits a list that starts empty.
    // The text is a local string; SendMessage returns after the control has handled the insertion,
    // so the pointer stays good for as long as the message needs it.
    static void add_rows(HWND lv, int count) {
        for (int i = 0; i < count; ++i) {
            std::u16string text = u"Row";
            LVITEM item;
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = text.data();
            SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    // With no heading row the client height belongs to the rows, and settle() runs before the
    // handle is returned, so callers query the bar after that.
    HWND make_list(int items) {
        HWND lv = create(WC_LISTVIEW, LVS_REPORT | LVS_NOCOLUMNHEADER, RECT{0, 0, 200, 200});
        add_rows(lv, items);
        settle();
        return lv;
    }
    // Fails the running test if the bar does not exist, so it is for bars a test expects; has_bar
    // asks the same question without failing.
    static SCROLLINFO info(HWND hwnd, int bar = SB_VERT) {
        SCROLLINFO si;
        si.fMask = SIF_ALL;
        EXPECT_TRUE(GetScrollInfo(hwnd, bar, &si));
        return si;
    }
    // Takes the success of GetScrollInfo as the sign that a bar exists, and ignores the position
    // it returns. This rests on the call failing for an absent bar, which
    // GetScrollInfoFailsWithoutThatBar checks on a window without one.
    static bool has_bar(HWND hwnd, int bar) {
        SCROLLINFO si;
        si.fMask = SIF_POS;
        return GetScrollInfo(hwnd, bar, &si) != FALSE;
    }
};

TEST_F(ScrollTest, ListViewLineStepsStopAtTheEndsAndCostDeviceTime) {
    HWND lv = make_list(50);
    int page = static_cast<int>(SendMessage(lv, LVM_GETCOUNTPERPAGE, 0, 0));
    // The steps below need a full page of at least two rows; an assertion stops the test here,
    // before positions are worked out from a useless page size.
    ASSERT_GT(page, 1);
    SCROLLINFO si = info(lv);
    EXPECT_EQ(si.nMin, 0);
    // The range is inclusive and starts at zero, so 50 rows end at 49.
    EXPECT_EQ(si.nMax, 49);
    EXPECT_EQ(static_cast<int>(si.nPage), page);
    EXPECT_EQ(si.nPos, 0);
    // The highest position still shows a full page: with 12 rows to a page it is 50 - 12 = 38, and
    // rows 38 to 49 are on view.
    const int last = 50 - page;
    // Each entry starts from the position the one before it left, so the order matters. A line
    // step that moves costs 4 ms; one that is already at an end, a page step and a jump cost
    // nothing. The page step up is expected to land on last - 1 - page unclamped, which holds
    // while a page is at most 24 rows: 50 - 24 - 1 - 24 = 1.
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
        // The vertical position is the index of the top row, so the bar and the content must agree
        // after each request.
        EXPECT_EQ(SendMessage(lv, LVM_GETTOPINDEX, 0, 0), step.position);
        EXPECT_EQ(GetTickCount() - before, step.cost_ms) << "request " << step.request;
    }
}

TEST_F(ScrollTest, GetScrollInfoFailsWithoutThatBar) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    // Clearing the error first makes sure that the code read below comes from this call.
    SetLastError(0);
    EXPECT_FALSE(GetScrollInfo(host_, SB_VERT, &si));
    EXPECT_EQ(GetLastError(), ERROR_NO_SCROLLBARS);
    // A list view shows its bar only while its items do not fit.
    HWND lv = make_list(3);
    EXPECT_FALSE(has_bar(lv, SB_VERT));
    // The style bit follows the bar, so a program that reads the style sees the same answer as one
    // that asks for the scroll info.
    EXPECT_FALSE(GetWindowLong(lv, GWL_STYLE) & WS_VSCROLL);
    // Together with the three rows already there this makes 33, too many for the 200 pixel window,
    // so the vertical bar must appear without any request for it.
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
    // SCROLLINFO has seven four-byte fields, 28 bytes, so a size of 12 cannot be a whole one. The
    // bar is gone by now as well, and the expected error shows that the size is judged before the
    // bar is looked for.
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
    // The largest position is nMax - nPage + 1 = 9 - 4 + 1 = 6, so the 20 asked for becomes 6, and
    // the call returns the position it settled on.
    EXPECT_EQ(SetScrollInfo(host_, SB_VERT, &si, TRUE), 6);
    EXPECT_TRUE(GetWindowLong(host_, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(info(host_).nPos, 6);
    // Unlike SetScrollInfo, this returns the position from before the call, 6, while the -3 is
    // raised to nMin.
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
    // SB_CTL addresses the window as a scroll bar control in its own right, not one of its two
    // standard bars, and the host is refused as such.
    EXPECT_FALSE(SetScrollInfo(host_, SB_CTL, &si, TRUE));
}

TEST_F(ScrollTest, TappingTheBarStepsALineOrAPage) {
    HWND lv = make_list(40);
    RECT client;
    GetClientRect(lv, &client);
    int page = static_cast<int>(SendMessage(lv, LVM_GETCOUNTPERPAGE, 0, 0));
    // The bar lies outside the client area, directly to its right, so an x of client.right + 4
    // falls on it although the point is given in client coordinates.
    tap(lv, POINT{client.right + 4, client.bottom - 4});  // the down arrow
    EXPECT_EQ(GetScrollPos(lv, SB_VERT), 1);
    tap(lv, POINT{client.right + 4, client.bottom - 30});  // the track below the thumb
    // A page step adds to the line already scrolled. The thumb is still near the top after one
    // line of 40, which leaves the lower track free to tap.
    EXPECT_EQ(GetScrollPos(lv, SB_VERT), 1 + page);
    tap(lv, POINT{client.right + 4, 4});  // the up arrow
    EXPECT_EQ(GetScrollPos(lv, SB_VERT), page);
}

// --- Sideways scrolling of the lists whose sideways range is in pixels ---

constexpr int kStepPx = 8;  // one line step across, at the device's 96 dpi

class SidewaysTest : public ScrollTest {
protected:
    // A report view of 40 rows under three headed columns 150 pixels wide.
    HWND make_wide_report() {
        HWND lv = create(WC_LISTVIEW, LVS_REPORT, RECT{0, 0, 200, 150});
        for (int c = 0; c < 3; ++c) {
            std::u16string heading = u"Column";
            LVCOLUMN column;
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = heading.data();
            column.cx = 150;
            SendMessage(lv, LVM_INSERTCOLUMN, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&column));
        }
        add_rows(lv, 40);
        settle();
        return lv;
    }
    // Appends after the existing siblings and returns the handle that later messages use to name
    // the item.
    HTREEITEM insert(HWND tree, HTREEITEM parent, const char16_t* text) {
        TVINSERTSTRUCT in;
        in.hParent = parent;
        in.hInsertAfter = TVI_LAST;
        in.item.mask = TVIF_TEXT;
        in.item.pszText = const_cast<LPWSTR>(text);
        return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    }
    // Gives the rectangle of the label alone, as TRUE asks, in client coordinates; it therefore
    // moves left as the view scrolls right. The handle is copied in as bytes because it shares
    // storage with the rectangle's first fields.
    static RECT tree_label(HWND tree, HTREEITEM item) {
        RECT r;
        std::memcpy(static_cast<void*>(&r), &item, sizeof item);  // the item goes in where the rectangle comes out
        SendMessage(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    // A list box of 30 entries with WS_HSCROLL and WS_VSCROLL.
    HWND make_list_box() {
        HWND lb = create(WC_LISTBOX, WS_VSCROLL | WS_HSCROLL, RECT{0, 0, 150, 120});
        for (int i = 0; i < 30; ++i) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Entry"));
        settle();
        return lb;
    }

    // The pixels of the rows top..bottom of the window's client area, across
    // its whole width, once it has painted.
    static std::vector<COLORREF> band(HWND hwnd, int top, int bottom) {
        UpdateWindow(hwnd);
        RECT client;
        GetClientRect(hwnd, &client);
        HDC dc = GetDC(hwnd);
        std::vector<COLORREF> pixels;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < client.right; ++x) pixels.push_back(GetPixel(dc, x, y));
        ReleaseDC(hwnd, dc);
        return pixels;
    }

    // Runs the sideways requests through the control, checking the position
    // the bar reports and the device time each took; shifted(pos) checks
    // that the picture moved with it.
    void run_requests(HWND hwnd, DWORD step_ms, const std::function<void(int)>& shifted) {
        SCROLLINFO si = info(hwnd, SB_HORZ);
        const int page = static_cast<int>(si.nPage);
        // For a range of 0..449 and a page of 187 the last position is 449 + 1 - 187 = 263.
        const int last = si.nMax + 1 - page;
        // The table expects a page step from 8 to land on 8 + page without being cut short, and
        // the fixed thumb positions to be reachable; narrower content would make those
        // expectations wrong.
        ASSERT_GT(last, page + 2 * kStepPx) << "the content must be over two pages wide";
        ASSERT_EQ(si.nPos, 0);
        struct Request {
            WORD code;
            int thumb;
            int position;
            DWORD cost_ms;
        };
        // Each row continues from the position before it. Thumb requests carry their target in the
        // high word, and SB_ENDSCROLL changes nothing. The 60000 fits an unsigned 16-bit word but
        // would be -5536 if read as signed, so ending at last, not at 0, shows it is taken as a
        // large value and then clamped.
        const Request requests[] = {
            {SB_LINELEFT, 0, 0, 0},
            {SB_LINERIGHT, 0, kStepPx, step_ms},
            {SB_LINERIGHT, 0, 2 * kStepPx, step_ms},
            {SB_LINELEFT, 0, kStepPx, step_ms},
            {SB_PAGERIGHT, 0, kStepPx + page, 0},
            {SB_PAGELEFT, 0, kStepPx, 0},
            {SB_THUMBTRACK, 37, 37, 0},
            {SB_THUMBPOSITION, 51, 51, 0},
            {SB_ENDSCROLL, 0, 51, 0},
            {SB_RIGHT, 0, last, 0},
            {SB_LINERIGHT, 0, last, 0},
            {SB_LINELEFT, 0, last - kStepPx, step_ms},
            {SB_PAGERIGHT, 0, last, 0},
            {SB_THUMBPOSITION, 60000, last, 0},
            {SB_LEFT, 0, 0, 0},
        };
        for (const Request& r : requests) {
            DWORD before = GetTickCount();
            SendMessage(hwnd, WM_HSCROLL, MAKEWPARAM(r.code, static_cast<WORD>(r.thumb)), 0);
            EXPECT_EQ(GetScrollPos(hwnd, SB_HORZ), r.position) << "request " << r.code << " " << r.thumb;
            EXPECT_EQ(GetTickCount() - before, r.cost_ms) << "request " << r.code << " " << r.thumb;
            shifted(r.position);
        }
    }
};

TEST_F(SidewaysTest, ReportViewScrollsItsColumnsAndHeadingsSideways) {
    HWND lv = make_wide_report();
    RECT client;
    GetClientRect(lv, &client);
    EXPECT_TRUE(GetWindowLong(lv, GWL_STYLE) & WS_HSCROLL);
    SCROLLINFO si = info(lv, SB_HORZ);
    EXPECT_EQ(si.nMin, 0);
    // Three columns of 150 pixels fill 0..449.
    EXPECT_EQ(si.nMax, 449);
    EXPECT_EQ(static_cast<int>(si.nPage), client.right);
    // Both bars show, and each leaves the other's room to the content.
    EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(client.bottom, 150 - GetSystemMetrics(SM_CYHSCROLL));
    EXPECT_EQ(info(lv, SB_VERT).nMax, 39);
    run_requests(lv, 4, [&](int pos) {
        RECT cell;
        // The message reads the column index from top and then writes the cell's rectangle over
        // it. Column 2 begins at 2 * 150 = 300 when nothing is scrolled.
        cell.top = 2;
        SendMessage(lv, LVM_GETSUBITEMRECT, 0, reinterpret_cast<LPARAM>(&cell));
        EXPECT_EQ(cell.left, 300 - pos);
        LVHITTESTINFO hit;
        // Five pixels inside the third column, wherever it has moved to. At position 0 that is x =
        // 305, beyond the 200 pixel window, so the hit test runs just for positions that bring the
        // point into view.
        hit.pt = POINT{305 - pos, 40};
        if (hit.pt.x >= 0 && hit.pt.x < client.right) {
            SendMessage(lv, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            EXPECT_EQ(hit.iSubItem, 2) << "at " << pos;
        }
    });
    // The headings move with the columns: the divider after the first one
    // lies at its right edge less the position.
    SendMessage(lv, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), 0);
    UpdateWindow(lv);
    HDC dc = GetDC(lv);
    // The first column's last pixel is 149, and scrolled by 40 it shows at 109. The next check
    // makes sure that no divider stayed behind at 149.
    EXPECT_EQ(GetPixel(dc, 150 - 1 - 40, 2), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_NE(GetPixel(dc, 150 - 1, 2), GetSysColor(COLOR_BTNSHADOW));
    ReleaseDC(lv, dc);
    // LVM_SCROLL moves it by pixels too.
    SendMessage(lv, LVM_SCROLL, 25, 0);
    // The distance is relative: 40 + 25 = 65.
    EXPECT_EQ(GetScrollPos(lv, SB_HORZ), 65);
}

TEST_F(SidewaysTest, ReportViewShowsTheSidewaysBarOnlyWhileItsColumnsAreWider) {
    HWND lv = make_wide_report();
    // Starting from the far right means that removing the columns must also reset the position,
    // not just hide the bar.
    SendMessage(lv, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
    ASSERT_GT(GetScrollPos(lv, SB_HORZ), 0);
    // The higher index goes first, because deleting column 1 would renumber column 2. The 150
    // pixels left fit the view.
    for (int c : {2, 1}) SendMessage(lv, LVM_DELETECOLUMN, static_cast<WPARAM>(c), 0);
    EXPECT_FALSE(has_bar(lv, SB_HORZ));
    EXPECT_FALSE(GetWindowLong(lv, GWL_STYLE) & WS_HSCROLL);
    RECT bounds{LVIR_BOUNDS, 0, 0, 0};
    SendMessage(lv, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&bounds));
    EXPECT_EQ(bounds.left, 0) << "the view went back to its left edge";
    SendMessage(lv, LVM_SETCOLUMNWIDTH, 0, 400);
    EXPECT_TRUE(has_bar(lv, SB_HORZ));
    EXPECT_EQ(info(lv, SB_HORZ).nMax, 399);
    // A list layout keeps its one sideways bar counting columns.
    HWND list = create(WC_LISTVIEW, LVS_LIST, RECT{0, 0, 200, 100}, 101);
    EXPECT_FALSE(has_bar(list, SB_HORZ));
}

TEST_F(SidewaysTest, TreeViewScrollsWideRowsSideways) {
    HWND tree = create(WC_TREEVIEW, TVS_HASBUTTONS | TVS_LINESATROOT, RECT{0, 0, 150, 200});
    HTREEITEM top = insert(tree, TVI_ROOT, u"Top");
    const int top_left = tree_label(tree, top).left;
    EXPECT_FALSE(has_bar(tree, SB_HORZ));
    HTREEITEM wide = insert(tree, top, u"A child whose name is far wider than the tree view itself, and then some more");
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(top));
    settle();
    ASSERT_TRUE(has_bar(tree, SB_HORZ));
    RECT client;
    GetClientRect(tree, &client);
    // Measured while the position is 0, so it serves both as the content coordinates for the range
    // and as the reference for the shifts below.
    RECT label = tree_label(tree, wide);
    SCROLLINFO si = info(tree, SB_HORZ);
    EXPECT_EQ(si.nMax, label.right - 1) << "the range ends with the widest row";
    EXPECT_EQ(static_cast<int>(si.nPage), client.right);
    run_requests(tree, 4, [&](int pos) { EXPECT_EQ(tree_label(tree, wide).left, label.left - pos); });
    // Collapsed, the widest row is gone and so is the bar.
    SendMessage(tree, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
    SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(top));
    EXPECT_FALSE(has_bar(tree, SB_HORZ));
    EXPECT_EQ(tree_label(tree, top).left, top_left) << "the view went back to its left edge";
    SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(top));
    EXPECT_EQ(GetScrollPos(tree, SB_HORZ), 0);
}

TEST_F(SidewaysTest, ListBoxScrollsAcrossItsHorizontalExtent) {
    HWND lb = make_list_box();
    // Without an extent nothing is wider than the box: no bar, not a stuck 0..100.
    EXPECT_FALSE(has_bar(lb, SB_HORZ));
    EXPECT_EQ(SendMessage(lb, LB_GETHORIZONTALEXTENT, 0, 0), 0);
    SendMessage(lb, LB_SETHORIZONTALEXTENT, 500, 0);
    EXPECT_EQ(SendMessage(lb, LB_GETHORIZONTALEXTENT, 0, 0), 500);
    ASSERT_TRUE(has_bar(lb, SB_HORZ));
    RECT client;
    GetClientRect(lb, &client);
    SCROLLINFO si = info(lb, SB_HORZ);
    EXPECT_EQ(si.nMin, 0);
    // An extent of 500 pixels covers 0..499, the same inclusive form as the list view's range.
    EXPECT_EQ(si.nMax, 499);
    EXPECT_EQ(static_cast<int>(si.nPage), client.right);
    EXPECT_EQ(client.bottom, 120 - GetSystemMetrics(SM_CYHSCROLL));
    // An entry's pixels move with the position: what showed at x + pos
    // before shows at x now. The entry's text lies within the first steps.
    RECT entry{};
    SendMessage(lb, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&entry));
    const std::vector<COLORREF> unmoved = band(lb, entry.top, entry.bottom);
    const int width = client.right, rows = entry.bottom - entry.top;
    // The right end of the entry's first pixel row, taken as the colour where no text reaches.
    const COLORREF background = unmoved[width - 1];
    // Counts text pixels from x = 16 on. Without any there, blank would match blank after two
    // steps and the comparison below would prove nothing about movement.
    int ink = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 2 * kStepPx; x < width; ++x) ink += unmoved[y * width + x] != background ? 1 : 0;
    ASSERT_GT(ink, 0) << "the entry's text shows beyond the second step";
    run_requests(lb, 4, [&](int pos) {
        const std::vector<COLORREF> moved = band(lb, entry.top, entry.bottom);
        int differing = 0;
        // Compares the part visible both before and now. At position 51 the pixel at x = 0 must
        // equal the earlier one at x = 51; from a full width on there is no overlap and the count
        // stays 0.
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x + pos < width; ++x) differing += moved[y * width + x] != unmoved[y * width + x + pos] ? 1 : 0;
        EXPECT_EQ(differing, 0) << "at " << pos;
    });
    // The vertical bar goes on by entries.
    SendMessage(lb, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(GetScrollPos(lb, SB_VERT), 1);
    // An extent within the box needs no bar.
    SendMessage(lb, WM_HSCROLL, MAKEWPARAM(SB_RIGHT, 0), 0);
    SendMessage(lb, LB_SETHORIZONTALEXTENT, 40, 0);
    EXPECT_FALSE(has_bar(lb, SB_HORZ));
    SendMessage(lb, LB_SETHORIZONTALEXTENT, 500, 0);
    EXPECT_EQ(GetScrollPos(lb, SB_HORZ), 0);
    // Without WS_HSCROLL the extent is kept but nothing scrolls.
    HWND plain = create(WC_LISTBOX, WS_VSCROLL, RECT{0, 130, 150, 200}, 101);
    SendMessage(plain, LB_SETHORIZONTALEXTENT, 500, 0);
    EXPECT_EQ(SendMessage(plain, LB_GETHORIZONTALEXTENT, 0, 0), 500);
    EXPECT_FALSE(has_bar(plain, SB_HORZ));
    SendMessage(plain, WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
    EXPECT_EQ(GetScrollPos(plain, SB_HORZ), 0);
}

// The device's line-step setting sets what each step costs, both ways.
class SlowDeviceTest : public SidewaysTest {
protected:
    // Differs from the 4 ms the other tests expect, so a step cost fixed in a control would show
    // up here.
    void configure(device::Config& config) override { config.line_step_ms = 11; }
};

TEST_F(SlowDeviceTest, EachLineStepCostsTheConfiguredTime) {
    HWND lv = make_wide_report();
    run_requests(lv, 11, [](int) {});
    DWORD before = GetTickCount();
    SendMessage(lv, WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    EXPECT_EQ(GetTickCount() - before, 11u);
    HWND lb = make_list_box();
    SendMessage(lb, LB_SETHORIZONTALEXTENT, 500, 0);
    before = GetTickCount();
    for (int i = 0; i < 3; ++i) SendMessage(lb, WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0), 0);
    // Three moving steps at 11 ms each; none of them may reach the end, where a step is free.
    EXPECT_EQ(GetTickCount() - before, 33u);
    EXPECT_EQ(GetScrollPos(lb, SB_HORZ), 3 * kStepPx);
}

}  // namespace
}  // namespace controlstest
