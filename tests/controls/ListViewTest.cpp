/*
 * Drives the list view with messages and simulated touches, then checks item state, hit tests,
 * painted pixels and the order of its notices. The helpers turn an item index into a point on its
 * label or check box, so the tests do not depend on row height. Notices pile up in the fixture's
 * log, so tests that look at a later step clear it first.
 */
#include <string>

#include "ControlsTest.h"
#include "device/core/Input.h"

namespace controlstest {
namespace {

using namespace ce;

class ListViewTest : public ControlsTest {
protected:
    // Builds a list with one column 180 wide in a window 200 wide, which leaves a strip at the
    // right that belongs to no item. Texts run from Item A to Item Z and then repeat; the values
    // 1000 + i stay distinct.
    HWND make_list(int items, DWORD style = LVS_REPORT | LVS_NOCOLUMNHEADER, DWORD exStyle = 0) {
        HWND lv = create(WC_LISTVIEW, style, RECT{0, 0, 200, 200});
        // A zero mask in wParam makes the message replace the whole extended style instead of
        // chosen bits.
        if (exStyle != 0) SendMessage(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(exStyle));
        LVCOLUMN column;
        column.mask = LVCF_WIDTH | LVCF_TEXT;
        column.cx = 180;
        column.pszText = const_cast<LPWSTR>(u"Name");
        SendMessage(lv, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
        for (int i = 0; i < items; ++i) {
            // The text lives until the end of this pass, which is long enough because SendMessage
            // returns after the list view has handled the insertion.
            std::u16string text = u"Item " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
            LVITEM item;
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = i;
            item.pszText = text.data();
            item.lParam = 1000 + i;
            SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        }
        settle();
        // Insertion raises notices of its own; they are dropped here so a test sees what its own
        // steps cause.
        notices().clear();
        return lv;
    }
    static RECT item_rect(HWND lv, int item, int part) {
        RECT r;
        // On the way in, left carries the part wanted; the message then overwrites the whole
        // rectangle.
        r.left = part;
        SendMessage(lv, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&r));
        return r;
    }
    static POINT label_point(HWND lv, int item) {
        RECT r = item_rect(lv, item, LVIR_LABEL);
        return POINT{r.left + 10, (r.top + r.bottom) / 2};
    }
    // Inside the check box, which lies just left of the (empty) icon place.
    static POINT state_point(HWND lv, int item) {
        RECT r = item_rect(lv, item, LVIR_ICON);
        return POINT{r.left - 6, (r.top + r.bottom) / 2};
    }
    static LVHITTESTINFO hit(HWND lv, POINT p) {
        LVHITTESTINFO info;
        info.pt = p;
        // Filled with values no check expects, so a hit test that leaves a field unwritten is
        // caught.
        info.flags = 0xDEAD;
        info.iItem = 77;
        info.iSubItem = 77;
        SendMessage(lv, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
        return info;
    }
    static UINT state(HWND lv, int item, UINT mask) {
        return static_cast<UINT>(SendMessage(lv, LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask));
    }
    // Bits outside mask keep their value, so selection, focus and state image can be set apart
    // from one another. Item -1 applies the change to every item.
    static void set_state(HWND lv, int item, UINT value, UINT mask) {
        LVITEM it;
        it.state = value;
        it.stateMask = mask;
        SendMessage(lv, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&it));
    }
    // Looks at the items after from, so -1 starts at the first; answers -1 when none is left.
    static int next_selected(HWND lv, int from) {
        return static_cast<int>(SendMessage(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(from), LVNI_SELECTED));
    }
};

TEST_F(ListViewTest, HitTestReportsItemPartAndNowhere) {
    HWND lv = make_list(3, LVS_REPORT | LVS_NOCOLUMNHEADER, LVS_EX_CHECKBOXES);
    // The third point lies 5 pixels below the last item. The fourth is at x = 190, past the 180 of
    // the column but still inside the list.
    struct Case {
        POINT pt;
        int item;
        UINT flags;
    } cases[] = {
        {label_point(lv, 1), 1, LVHT_ONITEMLABEL},
        {state_point(lv, 2), 2, LVHT_ONITEMSTATEICON},
        {POINT{20, item_rect(lv, 2, LVIR_BOUNDS).bottom + 5}, -1, LVHT_NOWHERE},
        {POINT{190, 5}, -1, LVHT_NOWHERE},  // beyond the only column
    };
    for (const Case& c : cases) {
        LVHITTESTINFO info = hit(lv, c.pt);
        EXPECT_EQ(info.iItem, c.item) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(info.flags, c.flags) << c.pt.x << "," << c.pt.y;
        // The sub-item is written as 0 even where no item is hit.
        EXPECT_EQ(info.iSubItem, 0);
    }
}

TEST_F(ListViewTest, CheckBoxesAreStateImagesToggledByTappingThem) {
    HWND lv = make_list(2, LVS_REPORT | LVS_NOCOLUMNHEADER, LVS_EX_CHECKBOXES);
    // State image 1 is the empty box and 2 the ticked one; a new item starts with 1.
    EXPECT_EQ(state(lv, 0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    tap(lv, state_point(lv, 0));
    EXPECT_EQ(state(lv, 0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(state(lv, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    tap(lv, state_point(lv, 0));
    EXPECT_EQ(state(lv, 0, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    // A tap on the label selects without touching the box.
    tap(lv, label_point(lv, 1));
    // Both masks are read at once: the box must still be image 1 while the selected bit has come
    // on.
    EXPECT_EQ(state(lv, 1, LVIS_STATEIMAGEMASK | LVIS_SELECTED), INDEXTOSTATEIMAGEMASK(1) | LVIS_SELECTED);
    // The program sets a tick the same way.
    set_state(lv, 1, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
    EXPECT_EQ(state(lv, 1, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
}

TEST_F(ListViewTest, ItemMinusOneSetsEveryItemAndNextSelectedFindsThem) {
    HWND lv = make_list(5);
    EXPECT_EQ(next_selected(lv, -1), -1);
    set_state(lv, -1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(SendMessage(lv, LVM_GETSELECTEDCOUNT, 0, 0), 5);
    // One change notice per item, though a single message set them all.
    EXPECT_EQ(notices_of({LVN_ITEMCHANGED}).size(), 5u);
    // All are cleared first, then 3 is set before 1, which shows that the search goes by index and
    // not by the order of selection.
    set_state(lv, -1, 0, LVIS_SELECTED);
    set_state(lv, 3, LVIS_SELECTED, LVIS_SELECTED);
    set_state(lv, 1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(next_selected(lv, -1), 1);
    EXPECT_EQ(next_selected(lv, 1), 3);
    EXPECT_EQ(next_selected(lv, 3), -1);
    // The focus is one item's at a time, even when set on every item.
    set_state(lv, -1, LVIS_FOCUSED, LVIS_FOCUSED);
    // Setting focus on all five items leaves it with the last one, index 4.
    EXPECT_EQ(SendMessage(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 4);
    EXPECT_EQ(state(lv, 0, LVIS_FOCUSED), 0u);
}

TEST_F(ListViewTest, RefusedChangeLeavesTheState) {
    HWND lv = make_list(2);
    // Answering TRUE to the notice sent before a change vetoes it, so the state stays as it was
    // and no changed notice follows.
    answer(LVN_ITEMCHANGING, TRUE);
    set_state(lv, 0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(state(lv, 0, LVIS_SELECTED), 0u);
    EXPECT_TRUE(notices_of({LVN_ITEMCHANGED}).empty());
}

TEST_F(ListViewTest, FirstTapSelectsAndSecondTapActivates) {
    HWND lv = make_list(4);
    POINT at = label_point(lv, 2);
    tap(lv, at);
    EXPECT_EQ(next_selected(lv, -1), 2);
    auto first = notices_of({LVN_ITEMCHANGED, NM_CLICK, LVN_ITEMACTIVATE});
    // Two notices, not three: the first tap selects and clicks but does not activate.
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first[0].code, LVN_ITEMCHANGED);
    EXPECT_EQ(first[0].item, 2);
    // The mask 3 keeps the focused and selected bits and ignores whatever other state the notice
    // carries.
    EXPECT_EQ(first[0].new_state & 3u, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(first[1].code, NM_CLICK);
    EXPECT_EQ(first[1].item, 2);
    EXPECT_EQ(first[1].point.x, at.x);
    EXPECT_EQ(first[1].point.y, at.y);
    EXPECT_EQ(SendMessage(lv, LVM_GETSELECTIONMARK, 0, 0), 2);
    EXPECT_EQ(device::foreground_focus(), lv);

    // Without this the first tap's click would be counted with the second's.
    notices().clear();
    tap(lv, at);
    auto second = notices_of({NM_CLICK, LVN_ITEMACTIVATE});
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].code, NM_CLICK);
    EXPECT_EQ(second[1].code, LVN_ITEMACTIVATE);
    EXPECT_EQ(second[1].item, 2);
    EXPECT_EQ(second[1].from, lv);
    // The list was created without an id of its own, so 100 is the one the create helper gives.
    EXPECT_EQ(second[1].id, 100u);
}

TEST_F(ListViewTest, OneClickActivationAndTapsThatAreNotClicks) {
    HWND lv = make_list(4, LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL, LVS_EX_ONECLICKACTIVATE);
    tap(lv, label_point(lv, 1));
    // With one-click activation the very first tap activates, with no earlier tap to select the
    // item.
    EXPECT_EQ(notices_of({LVN_ITEMACTIVATE}).size(), 1u);

    // A release whose touch-down never reached the list view is no tap.
    notices().clear();
    touch(lv, label_point(lv, 3), false);
    EXPECT_TRUE(notices().empty());

    // Down on one item and up on another: selected, but not clicked.
    touch(lv, label_point(lv, 0), true);
    touch(lv, label_point(lv, 3), false);
    // Touching down on item 0 already moved the selection there from 1; lifting on item 3 leaves
    // it but cancels the click.
    EXPECT_EQ(next_selected(lv, -1), 0);
    EXPECT_TRUE(notices_of({NM_CLICK, LVN_ITEMACTIVATE}).empty());

    // A tap on empty space clears the selection and clicks nowhere.
    notices().clear();
    // Four items end well above y = 190, so this point is inside the list but below its last row.
    tap(lv, POINT{20, 190});
    EXPECT_EQ(next_selected(lv, -1), -1);
    auto clicks = notices_of({NM_CLICK, LVN_ITEMACTIVATE});
    ASSERT_EQ(clicks.size(), 1u);
    // The click is still announced, with -1 for no item, and nothing is activated.
    EXPECT_EQ(clicks[0].item, -1);
}

TEST_F(ListViewTest, KeysMoveTheSelectionAndReturnActivates) {
    HWND lv = make_list(3);
    SetFocus(lv);
    settle();
    // From no selection the four downs give 0, 1, 2 and 2 again, since the last item stops them;
    // the up then gives 1.
    for (UINT key : {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_UP}) SendMessage(lv, WM_KEYDOWN, key, 0);
    EXPECT_EQ(next_selected(lv, -1), 1);
    SendMessage(lv, WM_KEYDOWN, VK_RETURN, 0);
    auto activations = notices_of({LVN_ITEMACTIVATE});
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].item, 1);
    // Five arrow keys and Return: a key is announced even when it moves nothing, like the fourth
    // down.
    EXPECT_EQ(notices_of({LVN_KEYDOWN}).size(), 6u);
}

TEST_F(ListViewTest, PaintsTheSelectionAndItsScrollBar) {
    // Thirty items do not fit in 200 pixels, which brings up the scroll bar checked below.
    HWND lv = make_list(30);
    tap(lv, label_point(lv, 1));
    // Forces any pending paint now; otherwise the pixels read below could be from before the tap.
    UpdateWindow(lv);
    HDC dc = GetDC(lv);
    POINT selected = label_point(lv, 1);
    POINT plain = label_point(lv, 2);
    // The label point is 10 pixels in, so 8 back leaves x 2 pixels inside the label's left edge,
    // where the background is sampled.
    EXPECT_EQ(GetPixel(dc, selected.x - 8, selected.y), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(GetPixel(dc, plain.x - 8, plain.y), GetSysColor(COLOR_WINDOW));
    ReleaseDC(lv, dc);
    // The bar lies right of the client area; its up arrow has the button face.
    RECT client;
    GetClientRect(lv, &client);
    // A client DC would clip the scroll bar away; the window DC covers the whole window.
    HDC whole = GetWindowDC(lv);
    EXPECT_EQ(GetPixel(whole, client.right + 2, 2), GetSysColor(COLOR_BTNFACE));
    ReleaseDC(lv, whole);
}

TEST_F(ListViewTest, ItemsKeepTextValueAndSortedPlace) {
    HWND lv = create(WC_LISTVIEW, LVS_REPORT | LVS_SORTASCENDING, RECT{0, 0, 200, 100});
    for (const char16_t* name : {u"pear", u"Apple", u"banana"}) {
        LVITEM item;
        item.mask = LVIF_TEXT;
        // A place far past the end: in a sorted list the text decides the position and this index
        // does not.
        item.iItem = 99;
        item.pszText = const_cast<LPWSTR>(name);
        SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    char16_t buffer[16];
    std::u16string order;
    for (int i = 0; i < 3; ++i) {
        LVITEM item;
        item.pszText = buffer;
        item.cchTextMax = 16;
        SendMessage(lv, LVM_GETITEMTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        order += std::u16string(buffer) + u",";
    }
    EXPECT_EQ(order, u"Apple,banana,pear,");
    LVITEM callback;
    callback.mask = LVIF_TEXT;
    callback.pszText = LPSTR_TEXTCALLBACKW;
    // Text supplied later by callback is refused, so the insertion answers -1 instead of an index.
    EXPECT_EQ(SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&callback)), -1);
    // Label editing is a message the list view does not support: it says so.
    LRESULT edited = 1;
    DWORD error = 0;
    // The last error belongs to a thread, so clearing it, sending the message and reading it all
    // happen in one call on the host.
    on_host([&] {
        SetLastError(0);
        edited = SendMessage(lv, LVM_FIRST + 118, 0, 0);
        error = GetLastError();
    });
    EXPECT_EQ(edited, 0);
    EXPECT_EQ(error, ERROR_NOT_SUPPORTED);
}

// A check list in list mode, as a picker builds one: check boxes and label
// tips added to the styles it has, a column without a width, items of text
// only, some ticked by the program and one by a tap on its box.
TEST_F(ListViewTest, CheckListInListModeTicksByProgramAndByTap) {
    HWND lv = create(WC_LISTVIEW, LVS_LIST | LVS_SINGLESEL | LVS_SHOWSELALWAYS, RECT{0, 0, 200, 200});
    auto before = static_cast<DWORD>(SendMessage(lv, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    // The zero mask replaces the whole style, so the bits read before are put back in along with
    // the new ones.
    SendMessage(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(before | LVS_EX_CHECKBOXES | LVS_EX_LABELTIP));
    EXPECT_EQ(static_cast<DWORD>(SendMessage(lv, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0)),
              before | LVS_EX_CHECKBOXES | LVS_EX_LABELTIP);
    LVCOLUMN column;
    column.mask = LVCF_FMT | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.pszText = const_cast<LPWSTR>(u"Installed applications");
    EXPECT_EQ(SendMessage(lv, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column)), 0);
    const char16_t* names[] = {u"Calculator", u"Contacts", u"Internet Explorer"};
    for (int i = 0; i < 3; ++i) {
        LVITEM item;
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<LPWSTR>(names[i]);
        EXPECT_EQ(SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)), i);
    }
    set_state(lv, 1, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
    settle();
    POINT box = state_point(lv, 2);
    EXPECT_EQ(hit(lv, box).flags, LVHT_ONITEMSTATEICON);
    tap(lv, box);
    const UINT want[] = {1, 2, 2};
    // The state image index sits in bits 12 and up: 0x2000 >> 12 is 2. Item 0 was left alone, item
    // 1 was ticked by the program and item 2 by the tap.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(state(lv, i, LVIS_STATEIMAGEMASK) >> 12, want[i]) << i;
    // The tap on the box selected its item as well as ticking it.
    EXPECT_EQ(next_selected(lv, -1), 2);
}

}  // namespace
}  // namespace controlstest
