/*
 * Drives a tree view by messages and by taps, then checks its structure, its selection, its
 * expansion and the notifications it sends to its parent. The fixture creates the tree and wraps
 * the item messages, and finds tap points by asking the control itself, so the tests hold no fixed
 * layout coordinates. Items come from insert and are named by their handles from then on.
 * Notifications are recorded, and a test can also react to them or answer them; the recorded list
 * is cleared where only later ones matter.
 */
#include <cstring>
#include <string>

#include "ControlsTest.h"

namespace controlstest {
namespace {

using namespace ce;

class TreeViewTest : public ControlsTest {
protected:
    // The base set-up comes first because creating the control depends on what it prepares.
    void SetUp() override {
        ControlsTest::SetUp();
        tree_ = create(WC_TREEVIEW, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                       RECT{0, 0, 200, 200});
    }
    // A children value of 1 declares that the item can be expanded before it has any child, which
    // is what filling on demand needs. With 0 the item becomes expandable once a real child is
    // inserted under it.
    HTREEITEM insert(HTREEITEM parent, const char16_t* text, HTREEITEM after = TVI_SORT, int children = 0) {
        TVINSERTSTRUCT in;
        in.hParent = parent;
        in.hInsertAfter = after;
        in.item.mask = TVIF_TEXT | TVIF_CHILDREN;
        in.item.pszText = const_cast<LPWSTR>(text);
        in.item.cChildren = children;
        return reinterpret_cast<HTREEITEM>(SendMessage(tree_, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    }
    // Codes such as TVGN_ROOT, TVGN_CARET and TVGN_FIRSTVISIBLE ask about the tree as a whole, so
    // callers pass a null item with them.
    HTREEITEM next(UINT code, HTREEITEM item) const {
        return reinterpret_cast<HTREEITEM>(SendMessage(tree_, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
    }
    // Holds up to 63 characters and the terminator. The buffer starts zeroed, so a request that
    // writes nothing yields an empty string.
    std::u16string text(HTREEITEM item) const {
        char16_t buffer[64] = {};
        TVITEM it;
        it.mask = TVIF_TEXT;
        it.hItem = item;
        it.pszText = buffer;
        it.cchTextMax = 64;
        SendMessage(tree_, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&it));
        return buffer;
    }
    // The children's texts, in order, joined by commas.
    std::u16string children(HTREEITEM parent) const {
        std::u16string out;
        for (HTREEITEM c = next(TVGN_CHILD, parent); c != nullptr; c = next(TVGN_NEXT, c)) out += text(c) + u",";
        return out;
    }
    bool expanded(HTREEITEM item) const {
        return SendMessage(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) != 0;
    }
    // Three pixels in from the label's left edge and halfway down the row: a label from 16 to 32
    // gives y = 24.
    POINT label_point(HTREEITEM item) const {
        RECT r;
        std::memcpy(static_cast<void*>(&r), &item, sizeof item);  // the item goes in where the rectangle comes out
        SendMessage(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
        return POINT{r.left + 3, (r.top + r.bottom) / 2};
    }
    // Looks along the item's row for the place the tree calls its button.
    POINT button_point(HTREEITEM item) const {
        POINT p = label_point(item);
        for (int x = 0; x < p.x; ++x) {
            TVHITTESTINFO info;
            info.pt = POINT{x, p.y};
            SendMessage(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
            if (info.hItem == item && info.flags == TVHT_ONITEMBUTTON) return info.pt;
        }
        ADD_FAILURE() << "no button";
        return p;
    }

    HWND tree_ = nullptr;
};

TEST_F(TreeViewTest, ExpandingFillsOnDemandInSortedOrderOnlyTheFirstTime) {
    // Declared to have children although none exist yet, so that expanding it asks the program to
    // supply them.
    HTREEITEM root = insert(TVI_ROOT, u"\\", TVI_LAST, 1);
    int fills = 0;
    on_notify(TVN_ITEMEXPANDINGW, [&](const NMHDR* h) {
        auto* nm = reinterpret_cast<const NMTREEVIEW*>(h);
        // Leaves on a collapse and whenever a child is already there, so the handler can hear
        // about each later change without filling twice.
        if (nm->action != TVE_EXPAND || next(TVGN_CHILD, nm->itemNew.hItem) != nullptr) return;
        ++fills;
        for (const char16_t* name : {u"Windows", u"my documents", u"Program Files", u"Temp"})
            insert(nm->itemNew.hItem, name, TVI_SORT, 1);
        insert(nm->itemNew.hItem, u"Autorun.exe", TVI_LAST);
    });
    EXPECT_EQ(SendMessage(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root)), TRUE);
    EXPECT_TRUE(expanded(root));
    // The order ignores case: by plain character codes "my documents" would come after "Windows".
    // Autorun.exe would sort first but was inserted with TVI_LAST, so it stays at the end.
    EXPECT_EQ(children(root), u"my documents,Program Files,Temp,Windows,Autorun.exe,");
    auto seen = notices_of({TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].code, TVN_ITEMEXPANDINGW);
    EXPECT_EQ(seen[0].item_new, root);
    EXPECT_EQ(seen[0].action, TVE_EXPAND);
    EXPECT_EQ(seen[1].code, TVN_ITEMEXPANDEDW);

    // Once expanded, the program's collapse and expand go unannounced; the
    // user's are always announced, and the children stay as read.
    notices().clear();
    SendMessage(tree_, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(root));
    SendMessage(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    EXPECT_TRUE(notices_of({TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}).empty());
    tap(tree_, button_point(root));
    EXPECT_FALSE(expanded(root));
    tap(tree_, button_point(root));
    EXPECT_TRUE(expanded(root));
    // Two taps, one collapsing and one expanding, with a notification before and after each.
    EXPECT_EQ(notices_of({TVN_ITEMEXPANDINGW, TVN_ITEMEXPANDEDW}).size(), 4u);
    EXPECT_EQ(fills, 1);
    // The root and its five children; a second fill would have raised this.
    EXPECT_EQ(SendMessage(tree_, TVM_GETCOUNT, 0, 0), 6);
}

TEST_F(TreeViewTest, ARefusedExpansionStaysCollapsed) {
    HTREEITEM folder = insert(TVI_ROOT, u"Folder", TVI_LAST, 1);
    HTREEITEM leaf = insert(TVI_ROOT, u"Leaf", TVI_LAST, 0);
    // TRUE in reply to the expanding notification forbids the expansion, so the message returns
    // FALSE and no expanded notification may follow.
    answer(TVN_ITEMEXPANDINGW, TRUE);
    EXPECT_EQ(SendMessage(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(folder)), FALSE);
    EXPECT_FALSE(expanded(folder));
    EXPECT_TRUE(notices_of({TVN_ITEMEXPANDEDW}).empty());
    // An item without children has nothing to expand and is not asked about.
    notices().clear();
    EXPECT_EQ(SendMessage(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(leaf)), FALSE);
    EXPECT_TRUE(notices().empty());
}

TEST_F(TreeViewTest, NavigationBetweenRelatives) {
    // These three are inserted out of order and sorted without regard to case, giving A, b, c.
    HTREEITEM b = insert(TVI_ROOT, u"b");
    HTREEITEM a = insert(TVI_ROOT, u"A");
    HTREEITEM c = insert(TVI_ROOT, u"c");
    HTREEITEM first = insert(b, u"first", TVI_FIRST);
    // Goes in front of "first", and "middle" is then placed directly after this one, which gives
    // zero, middle, first.
    HTREEITEM zero = insert(b, u"zero", TVI_FIRST);
    HTREEITEM middle = insert(b, u"middle", zero);
    EXPECT_EQ(next(TVGN_ROOT, nullptr), a);
    EXPECT_EQ(next(TVGN_NEXT, a), b);
    EXPECT_EQ(next(TVGN_PREVIOUS, c), b);
    EXPECT_EQ(next(TVGN_NEXT, c), nullptr);
    EXPECT_EQ(children(b), u"zero,middle,first,");
    EXPECT_EQ(next(TVGN_PARENT, first), b);
    EXPECT_EQ(next(TVGN_PARENT, b), nullptr);
    // Rows shown: a, b, c until b is expanded.
    EXPECT_EQ(next(TVGN_NEXTVISIBLE, b), c);
    SendMessage(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(b));
    // The next visible item follows the rows on show, so once b is open its first child comes
    // before its sibling c.
    EXPECT_EQ(next(TVGN_NEXTVISIBLE, b), zero);
    EXPECT_EQ(next(TVGN_FIRSTVISIBLE, nullptr), a);
    EXPECT_EQ(SendMessage(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(middle)), TRUE);
    EXPECT_EQ(next(TVGN_CARET, nullptr), middle);
    // Deleting the selected item moves the selection to its next sibling.
    SendMessage(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(middle));
    EXPECT_EQ(next(TVGN_CARET, nullptr), first);
    // The siblings on both sides of the deleted item must be joined to each other.
    EXPECT_EQ(next(TVGN_NEXT, zero), first);
    EXPECT_EQ(next(TVGN_CHILD, middle), nullptr);  // a dead handle finds nothing
}

TEST_F(TreeViewTest, TapSelectsAndDoubleTapToggles) {
    HTREEITEM folder = insert(TVI_ROOT, u"Folder", TVI_LAST);
    insert(folder, u"Inside");
    HTREEITEM other = insert(TVI_ROOT, u"Other", TVI_LAST);
    tap(tree_, label_point(folder));
    EXPECT_EQ(next(TVGN_CARET, nullptr), folder);
    auto changes = notices_of({TVN_SELCHANGINGW, TVN_SELCHANGEDW});
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].action, TVC_BYMOUSE);
    EXPECT_EQ(changes[1].item_new, folder);
    // Nothing was selected before the first tap, so there is no old item to name.
    EXPECT_EQ(changes[1].item_old, nullptr);
    EXPECT_FALSE(expanded(folder));
    // A second tap on the same label without a pause counts as a double tap, and it opens the
    // folder.
    tap(tree_, label_point(folder));
    EXPECT_TRUE(expanded(folder));
    // Taps further apart in time than a double tap only select.
    Sleep(600);
    tap(tree_, label_point(other));
    EXPECT_EQ(next(TVGN_CARET, nullptr), other);
    tap(tree_, label_point(folder));
    // Without this wait the two taps on the folder would form a double tap and collapse it again.
    Sleep(600);
    tap(tree_, label_point(folder));
    EXPECT_EQ(next(TVGN_CARET, nullptr), folder);
    EXPECT_TRUE(expanded(folder));
}

// A folder filled while redrawing is off (as a file browser fills one) asks
// for no repaint and leaves the scroll bar alone until redrawing is on again.
// All of it runs on the tree's own thread, so that no paint comes between.
TEST_F(TreeViewTest, RedrawOffHoldsBackPaintAndScrollBarUntilTurnedOn) {
    settle();
    RECT dirty;
    // The tree must have nothing left to repaint, or an earlier invalidation would be mistaken for
    // one caused by the filling.
    ASSERT_FALSE(GetUpdateRect(tree_, &dirty, FALSE));
    // Each flag starts as the opposite of what is expected, so the checks fail if the code below
    // never sets them.
    bool invalid_while_off = true, bar_while_off = true, invalid_after = false, bar_after = false;
    SCROLLINFO info;
    info.fMask = SIF_RANGE;
    on_host([&] {
        SendMessage(tree_, WM_SETREDRAW, FALSE, 0);
        HTREEITEM folder = insert(TVI_ROOT, u"Folder", TVI_LAST, 1);
        for (int i = 0; i < 40; ++i) {
            // Two letters keep the 40 names distinct: 0 gives "fileAa", 25 "fileZa", 26 "fileAb"
            // and 39 "fileNb".
            std::u16string name = u"file" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                  std::u16string(1, static_cast<char16_t>(u'a' + i / 26));
            insert(folder, name.c_str(), TVI_LAST);
        }
        SendMessage(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(folder));
        // Read here and checked after on_host, because once the thread is free a paint could clear
        // the update region. FALSE asks for no background erase.
        invalid_while_off = GetUpdateRect(tree_, &dirty, FALSE);
        bar_while_off = GetScrollInfo(tree_, SB_VERT, &info);
        // Turning redraw on must both invalidate the tree and bring the bar up to date before the
        // call returns, as the two queries after it run with no message handling in between.
        SendMessage(tree_, WM_SETREDRAW, TRUE, 0);
        invalid_after = GetUpdateRect(tree_, &dirty, FALSE);
        bar_after = GetScrollInfo(tree_, SB_VERT, &info);
    });
    EXPECT_FALSE(invalid_while_off);
    EXPECT_FALSE(bar_while_off);
    EXPECT_TRUE(invalid_after);
    // The range is filled in just when the query succeeds, so the test stops here instead of
    // judging an unset nMax.
    ASSERT_TRUE(bar_after);
    EXPECT_EQ(info.nMax, 40);  // the folder and its 40 files, one row each
}

}  // namespace
}  // namespace controlstest
