/*
 * Holds a tree of items and answers the tree view messages on it. nodes_ owns the items by number,
 * while each item's children list and caret_ hold plain pointers, so erase() must take an item out
 * of all of them. Edits end in changed(), which drops the cached rows and width and refreshes
 * scrolling. Notifications run the parent's code, which may delete items or destroy the window;
 * code that goes on afterwards therefore keeps the item's id and checks alive() and nodes_ before
 * touching the pointer again.
 */
#include "device/controls/TreeView.h"

#include <algorithm>
#include <atomic>

#include "device/controls/ScrollBars.h"
#include "device/controls/TextOrder.h"

namespace device::controls {

namespace {

// Item handles are unique across the device run: a stale one finds nothing.
std::atomic<std::uintptr_t> g_next_item{0x20000};

// Copies what fits and always ends it with a null: "Tree" into a buffer of 4 becomes "Tre", and 3
// is returned.
int copy_out(const std::u16string& text, LPWSTR buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    int n = std::min(static_cast<int>(text.size()), size - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

// The callback value is a marker, not an address, so insert and set must test for it before
// reading the text.
bool callback_text(const TVITEM& item) { return (item.mask & TVIF_TEXT) && item.pszText == LPSTR_TEXTCALLBACKW; }

// The state bits a program may set directly; selection and expansion go
// through their own messages.
constexpr UINT kSettableState = TVIS_BOLD | TVIS_CUT | TVIS_DROPHILITED | TVIS_STATEIMAGEMASK | TVIS_EXPANDEDONCE;

}  // namespace

std::unique_ptr<TreeView> TreeView::create(HWND hwnd, const CREATESTRUCT& cs) {
    // The tree is not created at all, rather than shown without the boxes the program counts on.
    if (cs.style & TVS_CHECKBOXES) return refuse<TreeView>(u"SysTreeView32: check boxes are not supported");
    auto tv = std::make_unique<TreeView>(hwnd);
    tv->bk_color_ = GetSysColor(COLOR_WINDOW);
    tv->text_color_ = GetSysColor(COLOR_WINDOWTEXT);
    // root_ stands above the top-level items and counts as expanded from the start, as no parent
    // exists to open it.
    tv->root_.state = TVIS_EXPANDED;
    return tv;
}

std::span<const OwnedRange> TreeView::owned_ranges() {
    static constexpr OwnedRange kRanges[] = {{TV_FIRST, TV_FIRST + 0xFF, 0}};
    return kRanges;
}

std::span<const MessageHandler<TreeView>> TreeView::handlers() {
    using T = TreeView;
    static constexpr MessageHandler<TreeView> kHandlers[] = {
        {TVM_INSERTITEMW, &T::on_insert_item},
        {TVM_DELETEITEM, &T::on_delete_item},
        {TVM_EXPAND, &T::on_expand},
        {TVM_GETITEMW, &T::on_get_item},
        {TVM_SETITEMW, &T::on_set_item},
        {TVM_GETITEMSTATE, &T::on_get_item_state},
        {TVM_GETCOUNT, &T::on_get_count},
        {TVM_GETNEXTITEM, &T::on_get_next_item},
        {TVM_SELECTITEM, &T::on_select_item},
        {TVM_ENSUREVISIBLE, &T::on_ensure_visible},
        {TVM_SORTCHILDREN, &T::on_sort_children},
        {TVM_GETIMAGELIST, &T::on_get_image_list},
        {TVM_SETIMAGELIST, &T::on_set_image_list},
        {TVM_GETINDENT, &T::on_get_indent},
        {TVM_SETINDENT, &T::on_set_indent},
        {TVM_GETITEMHEIGHT, &T::on_get_item_height},
        {TVM_SETITEMHEIGHT, &T::on_set_item_height},
        {TVM_GETBKCOLOR, &T::on_get_bk_color},
        {TVM_SETBKCOLOR, &T::on_set_bk_color},
        {TVM_GETTEXTCOLOR, &T::on_get_text_color},
        {TVM_SETTEXTCOLOR, &T::on_set_text_color},
        {TVM_HITTEST, &T::on_hit_test},
        {TVM_GETITEMRECT, &T::on_get_item_rect},
        {TVM_GETVISIBLECOUNT, &T::on_get_visible_count},
        {WM_PAINT, &T::on_paint},
        {WM_ERASEBKGND, &T::on_erase_background},
        {WM_SIZE, &T::on_size},
        {WM_VSCROLL, &T::on_vscroll},
        {WM_HSCROLL, &T::on_hscroll},
        {WM_LBUTTONDOWN, &T::on_lbutton_down},
        {WM_LBUTTONUP, &T::on_lbutton_up},
        {WM_CAPTURECHANGED, &T::on_capture_changed},
        {WM_KEYDOWN, &T::on_key_down},
        {WM_SETFOCUS, &T::on_set_focus},
        {WM_KILLFOCUS, &T::on_kill_focus},
        {WM_GETDLGCODE, &T::on_get_dlg_code},
        {WM_SETREDRAW, &T::on_set_redraw},
        {WM_SETFONT, &T::on_set_font},
        {WM_GETFONT, &T::on_get_font},
    };
    return kHandlers;
}

void TreeView::font_changed() {
    // The height belonged to the old font and is dropped before changed() updates the scrolling.
    line_height_ = 0;
    changed();
}

// The handle is only looked up as a number and not followed, so a deleted or invented one gives
// null instead of a bad read.
TreeView::Node* TreeView::node(HTREEITEM item) const {
    auto it = nodes_.find(reinterpret_cast<std::uintptr_t>(item));
    return it != nodes_.end() ? it->second.get() : nullptr;
}

// Counts the ancestors below the root: 0 for a top-level item, 1 for its child.
int TreeView::level(const Node* n) const {
    int depth = 0;
    for (const Node* p = n->parent; p != nullptr && !is_root(p); p = p->parent) ++depth;
    return depth;
}

// Real children decide first, then the flag the program gave; only I_CHILDRENCALLBACK asks the
// parent. The answer is not stored, so the parent is asked anew next time.
bool TreeView::has_children(Node* n) {
    if (!n->children.empty()) return true;
    if (n->children_flag != I_CHILDRENCALLBACK) return n->children_flag != 0;
    NMTVDISPINFO info;
    info.item.mask = TVIF_CHILDREN;
    info.item.hItem = handle(n);
    info.item.state = n->state;
    info.item.lParam = n->param;
    // Kept because the parent may delete the item during the notification; n must not be read
    // after it without this check.
    std::uintptr_t id = n->id;
    notify(&info.hdr, TVN_GETDISPINFOW);
    return alive() && nodes_.contains(id) && info.item.cChildren != 0;
}

// An item counts as within itself.
bool TreeView::within(const Node* n, const Node* ancestor) const {
    for (; n != nullptr; n = n->parent)
        if (n == ancestor) return true;
    return false;
}

TVITEM TreeView::describe(const Node* n) const {
    TVITEM item;
    // No item gives a blank record, as when a selection starts from or goes to nothing.
    if (n == nullptr) return item;
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    item.hItem = handle(n);
    item.state = n->state;
    item.stateMask = 0xFFFF;
    item.lParam = n->param;
    item.iImage = n->image;
    item.iSelectedImage = n->selected_image;
    // Existing children overrule the flag, so a stale 0 cannot hide them.
    item.cChildren = n->children.empty() ? n->children_flag : 1;
    return item;
}

void TreeView::changed() {
    // Both caches are marked stale before update_scroll(), so that it does not work from the old
    // rows. With redraw off, only the repaint is left out.
    rows_stale_ = true;
    content_width_ = -1;
    update_scroll();
    if (redraw_) InvalidateRect(hwnd(), nullptr, TRUE);
}

// Expands, collapses or toggles an item. True means it ended as asked, including when it was
// already expanded; false covers a refusal, nothing to expand, an item already collapsed or one
// that vanished on the way.
bool TreeView::expand(Node* n, UINT code, bool by_user) {
    // TVE_TOGGLE is 3, the bits of TVE_COLLAPSE (1) and TVE_EXPAND (2) together, so it also serves
    // as the mask that strips the extra flags.
    UINT action = code & TVE_TOGGLE;
    bool reset = (code & TVE_COLLAPSERESET) != 0;
    bool expanded = (n->state & TVIS_EXPANDED) != 0;
    if (action == TVE_TOGGLE) action = expanded ? TVE_COLLAPSE : TVE_EXPAND;
    if (action == TVE_EXPAND && expanded) return true;
    // A reset still goes on for a collapsed item, because its children have to be removed.
    if (action == TVE_COLLAPSE && !expanded && !reset) return false;
    std::uintptr_t id = n->id;
    if (action == TVE_EXPAND && !has_children(n)) return false;
    // has_children() may have asked the parent, so the item is looked up again before use.
    if (!alive() || !nodes_.contains(id)) return false;
    // A program's own calls notify only until the item has been expanded once; the user's actions
    // notify every time.
    bool quiet = !by_user && (n->state & TVIS_EXPANDEDONCE);
    NMTREEVIEW nm;
    nm.action = action;
    nm.itemNew = describe(n);
    // The parent may fill the item's children here, or refuse.
    if (!quiet && (notify(&nm.hdr, TVN_ITEMEXPANDINGW) != 0 || !alive() || !nodes_.contains(id))) return false;
    if (action == TVE_EXPAND) {
        n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    } else {
        n->state &= ~TVIS_EXPANDED;
        // The selection would vanish inside the closed branch, so it moves up to the item being
        // collapsed.
        if (caret_ != nullptr && caret_ != n && within(caret_, n)) select(n, TVC_UNKNOWN);
        if (!alive() || !nodes_.contains(id)) return false;
        if (reset) {
            while (!n->children.empty()) erase(n->children.back());
            // With the mark gone the next expansion notifies again, and the parent can refill the
            // children.
            n->state &= ~TVIS_EXPANDEDONCE;
        }
    }
    // Done before the second notification, so a parent that queries the tree there sees the new
    // rows.
    changed();
    if (!quiet) {
        // Described again because the state changed since the first notification.
        nm.itemNew = describe(n);
        notify(&nm.hdr, TVN_ITEMEXPANDEDW);
    }
    return true;
}

// Moves the selection to n, or clears it when n is null. The parent can refuse in the first
// notification; picking the item already selected succeeds silently.
bool TreeView::select(Node* n, UINT action) {
    if (n == caret_) return true;
    std::uintptr_t id = n != nullptr ? n->id : 0;
    NMTREEVIEW nm;
    nm.action = action;
    nm.itemOld = describe(caret_);
    nm.itemNew = describe(n);
    if (notify(&nm.hdr, TVN_SELCHANGINGW) != 0 || !alive()) return false;
    // The parent may have deleted n while deciding. A deleted old selection needs no check, since
    // erase() sets caret_ to null.
    if (n != nullptr && !nodes_.contains(id)) return false;
    if (caret_ != nullptr) caret_->state &= ~(TVIS_SELECTED | TVIS_FOCUSED);
    // caret_ and the state bits change together, so that TVM_GETITEMSTATE and TVGN_CARET tell the
    // same story.
    caret_ = n;
    if (n != nullptr) {
        n->state |= TVIS_SELECTED | TVIS_FOCUSED;
        ensure_visible(n);
    }
    if (!alive()) return false;
    if (redraw_) InvalidateRect(hwnd(), nullptr, TRUE);
    // Read from caret_ rather than n, so the parent hears what is selected now.
    nm.itemNew = describe(caret_);
    notify(&nm.hdr, TVN_SELCHANGEDW);
    return true;
}

// Removes n and everything below it, announcing each item (children first).
void TreeView::erase(Node* n) {
    while (!n->children.empty()) erase(n->children.back());
    NMTREEVIEW nm;
    // Described while the item still exists; the parent typically frees what lParam refers to on
    // this notification.
    nm.itemOld = describe(n);
    notify(&nm.hdr, TVN_DELETEITEMW);
    // caret_ and the parent's list are plain pointers and must let go before nodes_ frees the item
    // on the last line.
    if (caret_ == n) caret_ = nullptr;
    auto& siblings = n->parent->children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), n));
    nodes_.erase(n->id);
}

// Returns the new item's handle, or 0 when the text is a callback or the parent item is unknown.
LRESULT TreeView::on_insert_item(WPARAM, LPARAM lParam) {
    auto* in = reinterpret_cast<const TVINSERTSTRUCT*>(lParam);
    if (in == nullptr) return 0;
    if (callback_text(in->item)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    Node* parent = (in->hParent == nullptr || in->hParent == TVI_ROOT) ? &root_ : node(in->hParent);
    if (parent == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto made = std::make_unique<Node>();
    // Kept because made is moved into nodes_ below and is null from then on.
    Node* n = made.get();
    // Atomic, so trees on different threads cannot draw the same number.
    n->id = g_next_item.fetch_add(4);
    n->parent = parent;
    const TVITEM& item = in->item;
    if ((item.mask & TVIF_TEXT) && item.pszText != nullptr) n->text = item.pszText;
    if (item.mask & TVIF_IMAGE) n->image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE) n->selected_image = item.iSelectedImage;
    if (item.mask & TVIF_PARAM) n->param = item.lParam;
    if (item.mask & TVIF_CHILDREN) n->children_flag = item.cChildren;
    // Selection bits are dropped: an item cannot arrive selected behind the back of select().
    if (item.mask & TVIF_STATE) n->state = item.state & item.stateMask & (kSettableState | TVIS_EXPANDED);
    auto& siblings = parent->children;
    // The end is the default, used for TVI_LAST and also for an item that is unknown or sits under
    // another parent.
    auto at = siblings.end();
    if (in->hInsertAfter == TVI_FIRST) {
        at = siblings.begin();
    } else if (in->hInsertAfter == TVI_SORT) {
        // Expects the siblings to be in order already. An equal text goes after those present:
        // "PEAR" added to "apple" and "Pear" comes third.
        at = std::upper_bound(siblings.begin(), siblings.end(), n->text, [](const std::u16string& t, const Node* s) {
            return compare_ignore_case(t, s->text) < 0;
        });
    } else if (Node* after = node(in->hInsertAfter); after != nullptr && after->parent == parent) {
        at = std::find(siblings.begin(), siblings.end(), after) + 1;
    }
    siblings.insert(at, n);
    nodes_.emplace(n->id, std::move(made));
    changed();
    return reinterpret_cast<LRESULT>(handle(n));
}

LRESULT TreeView::on_delete_item(WPARAM, LPARAM lParam) {
    auto item = reinterpret_cast<HTREEITEM>(lParam);
    if (item == nullptr || item == TVI_ROOT) {
        // Emptying the tree drops the selection without asking.
        caret_ = nullptr;
        while (alive() && !root_.children.empty()) erase(root_.children.back());
        // No rows are left, so the scroll position returns to the top.
        first_ = 0;
        changed();
        return TRUE;
    }
    Node* n = node(item);
    if (n == nullptr) return FALSE;
    // The selection moves off the doomed items first: to a sibling, else the parent.
    if (caret_ != nullptr && within(caret_, n)) {
        // The following sibling is preferred: of A, B and C, deleting B selects C and deleting C
        // selects B.
        auto& siblings = n->parent->children;
        auto pos = std::find(siblings.begin(), siblings.end(), n);
        Node* next = pos + 1 != siblings.end() ? *(pos + 1)
                     : pos != siblings.begin() ? *(pos - 1)
                     : is_root(n->parent)      ? nullptr
                                               : n->parent;
        std::uintptr_t id = n->id;
        // The parent may refuse the new selection but cannot stop the deletion, so the tree is
        // then left with none.
        if (!select(next, TVC_UNKNOWN)) caret_ = nullptr;
        if (!alive() || !nodes_.contains(id)) return FALSE;
    }
    erase(n);
    changed();
    return TRUE;
}

LRESULT TreeView::on_expand(WPARAM wParam, LPARAM lParam) {
    Node* n = node(reinterpret_cast<HTREEITEM>(lParam));
    if (n == nullptr) return FALSE;
    // Passed as a program's action, so the parent is notified only while the item has not yet been
    // expanded once.
    return expand(n, static_cast<UINT>(wParam), false) ? TRUE : FALSE;
}

LRESULT TreeView::on_get_item(WPARAM, LPARAM lParam) {
    auto* out = reinterpret_cast<TVITEM*>(lParam);
    Node* n = out != nullptr ? node(out->hItem) : nullptr;
    if (n == nullptr) return FALSE;
    if (out->mask & TVIF_TEXT) copy_out(n->text, out->pszText, out->cchTextMax);
    if (out->mask & TVIF_IMAGE) out->iImage = n->image;
    if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = n->selected_image;
    if (out->mask & TVIF_PARAM) out->lParam = n->param;
    // Only the state bits the caller asked for in stateMask are returned.
    if (out->mask & TVIF_STATE) out->state = n->state & out->stateMask;
    if (out->mask & TVIF_CHILDREN) out->cChildren = n->children.empty() ? n->children_flag : 1;
    return TRUE;
}

LRESULT TreeView::on_set_item(WPARAM, LPARAM lParam) {
    auto* in = reinterpret_cast<const TVITEM*>(lParam);
    Node* n = in != nullptr ? node(in->hItem) : nullptr;
    if (n == nullptr) return FALSE;
    if (callback_text(*in)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    if (in->mask & TVIF_TEXT) n->text = in->pszText != nullptr ? in->pszText : u"";
    if (in->mask & TVIF_IMAGE) n->image = in->iImage;
    if (in->mask & TVIF_SELECTEDIMAGE) n->selected_image = in->iSelectedImage;
    if (in->mask & TVIF_PARAM) n->param = in->lParam;
    if (in->mask & TVIF_CHILDREN) n->children_flag = in->cChildren;
    if (in->mask & TVIF_STATE) {
        // Bits outside the mask keep their value: asking for TVIS_BOLD and TVIS_SELECTED changes
        // only the first. TVIS_EXPANDED set this way sends no notifications.
        UINT mask = in->stateMask & (kSettableState | TVIS_EXPANDED);
        n->state = (n->state & ~mask) | (in->state & mask);
    }
    changed();
    return TRUE;
}

LRESULT TreeView::on_get_item_state(WPARAM wParam, LPARAM lParam) {
    Node* n = node(reinterpret_cast<HTREEITEM>(wParam));
    return n != nullptr ? static_cast<LRESULT>(n->state & static_cast<UINT>(lParam)) : 0;
}

LRESULT TreeView::on_get_next_item(WPARAM wParam, LPARAM lParam) {
    auto code = static_cast<UINT>(wParam);
    Node* n = node(reinterpret_cast<HTREEITEM>(lParam));
    // Steps within the parent's list; a position of -1 or past the end gives null. It relies on a
    // non-null parent, which items found by node() have.
    auto sibling = [](Node* of, int step) -> Node* {
        auto& list = of->parent->children;
        auto pos = std::find(list.begin(), list.end(), of) - list.begin() + step;
        return pos >= 0 && pos < static_cast<std::ptrdiff_t>(list.size()) ? list[static_cast<std::size_t>(pos)] : nullptr;
    };
    Node* found = nullptr;
    const std::vector<Node*>& shown = rows();
    // Stays -1 without an item, which makes both of the visible steps below find nothing.
    int row = n != nullptr ? row_of(n) : -1;
    switch (code) {
        case TVGN_ROOT: found = root_.children.empty() ? nullptr : root_.children.front(); break;
        case TVGN_CARET: found = caret_; break;
        case TVGN_FIRSTVISIBLE: found = first_ < static_cast<int>(shown.size()) ? shown[static_cast<std::size_t>(first_)] : nullptr; break;
        // The last row of the whole tree, not the last one that fits the window.
        case TVGN_LASTVISIBLE: found = shown.empty() ? nullptr : shown.back(); break;
        case TVGN_NEXT: found = n != nullptr ? sibling(n, 1) : nullptr; break;
        case TVGN_PREVIOUS: found = n != nullptr ? sibling(n, -1) : nullptr; break;
        // The parent of a top-level item is root_, which is reported as none.
        case TVGN_PARENT: found = n != nullptr && !is_root(n->parent) ? n->parent : nullptr; break;
        case TVGN_CHILD: {
            Node* of = (lParam == 0 || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT) ? &root_ : n;
            found = of != nullptr && !of->children.empty() ? of->children.front() : nullptr;
            break;
        }
        case TVGN_NEXTVISIBLE: found = row >= 0 && row + 1 < static_cast<int>(shown.size()) ? shown[static_cast<std::size_t>(row) + 1] : nullptr; break;
        case TVGN_PREVIOUSVISIBLE: found = row > 0 ? shown[static_cast<std::size_t>(row) - 1] : nullptr; break;
        default: SetLastError(ERROR_NOT_SUPPORTED); return 0;
    }
    return reinterpret_cast<LRESULT>(handle(found));
}

LRESULT TreeView::on_select_item(WPARAM wParam, LPARAM lParam) {
    auto item = reinterpret_cast<HTREEITEM>(lParam);
    Node* n = node(item);
    // A null handle passes, as it clears the selection below; a stale one must not be mistaken for
    // it.
    if (item != nullptr && n == nullptr) return FALSE;
    switch (wParam) {
        case TVGN_CARET: return select(n, TVC_UNKNOWN) ? TRUE : FALSE;
        case TVGN_FIRSTVISIBLE:
            if (n == nullptr) return FALSE;
            // Ancestors may have to be expanded first, or the item would have no row to scroll to.
            ensure_visible(n);
            scroll_to(row_of(n));
            return TRUE;
        default: SetLastError(ERROR_NOT_SUPPORTED); return FALSE;
    }
}

LRESULT TreeView::on_ensure_visible(WPARAM, LPARAM lParam) {
    Node* n = node(reinterpret_cast<HTREEITEM>(lParam));
    if (n == nullptr) return FALSE;
    int before = first_;
    bool expanded = ensure_visible(n);
    // TRUE only when the view scrolled and nothing had to be expanded.
    return !expanded && first_ != before ? TRUE : FALSE;
}

LRESULT TreeView::on_sort_children(WPARAM recurse, LPARAM lParam) {
    Node* parent = (lParam == 0 || reinterpret_cast<HTREEITEM>(lParam) == TVI_ROOT) ? &root_ : node(reinterpret_cast<HTREEITEM>(lParam));
    if (parent == nullptr) return FALSE;
    // The lambda receives itself as self so that it can recurse. Only the pointers are reordered,
    // so handles and the selection stay valid, and the stable sort keeps equal texts in their
    // order.
    auto sort = [&](auto&& self, Node* p) -> void {
        std::stable_sort(p->children.begin(), p->children.end(), [](const Node* a, const Node* b) {
            return compare_ignore_case(a->text, b->text) < 0;
        });
        if (recurse)
            for (Node* c : p->children) self(self, c);
    };
    sort(sort, parent);
    changed();
    return TRUE;
}

LRESULT TreeView::on_get_image_list(WPARAM wParam, LPARAM) {
    if (wParam == static_cast<WPARAM>(TVSIL_NORMAL)) return reinterpret_cast<LRESULT>(normal_images_);
    if (wParam == static_cast<WPARAM>(TVSIL_STATE)) return reinterpret_cast<LRESULT>(state_images_);
    return 0;
}

LRESULT TreeView::on_set_image_list(WPARAM wParam, LPARAM lParam) {
    // A kind other than normal or state leaves both lists alone and returns 0.
    HIMAGELIST* slot = wParam == static_cast<WPARAM>(TVSIL_NORMAL)  ? &normal_images_
                       : wParam == static_cast<WPARAM>(TVSIL_STATE) ? &state_images_
                                                                    : nullptr;
    if (slot == nullptr) return 0;
    HIMAGELIST old = *slot;
    *slot = reinterpret_cast<HIMAGELIST>(lParam);
    changed();
    return reinterpret_cast<LRESULT>(old);
}

LRESULT TreeView::on_get_indent(WPARAM, LPARAM) { return metrics().indent; }

LRESULT TreeView::on_set_indent(WPARAM wParam, LPARAM) {
    indent_ = static_cast<int>(wParam);
    changed();
    return TRUE;
}

LRESULT TreeView::on_get_item_height(WPARAM, LPARAM) { return metrics().row; }

LRESULT TreeView::on_set_item_height(WPARAM wParam, LPARAM) {
    // Read first, because the answer is the height that held before the change.
    int old = metrics().row;
    // The signed step keeps -1 negative, so it is stored as 0, like any height that is not
    // positive.
    auto height = static_cast<int>(static_cast<std::intptr_t>(wParam));
    item_height_ = height > 0 ? height : 0;
    changed();
    return old;
}

LRESULT TreeView::on_set_bk_color(WPARAM, LPARAM lParam) {
    COLORREF old = bk_color_;
    // -1 returns to the system's window colour as it is at this moment; the caller gets the colour
    // it replaced.
    bk_color_ = lParam == -1 ? GetSysColor(COLOR_WINDOW) : static_cast<COLORREF>(lParam);
    changed();
    return static_cast<LRESULT>(old);
}

LRESULT TreeView::on_set_text_color(WPARAM, LPARAM lParam) {
    COLORREF old = text_color_;
    text_color_ = lParam == -1 ? GetSysColor(COLOR_WINDOWTEXT) : static_cast<COLORREF>(lParam);
    changed();
    return static_cast<LRESULT>(old);
}

}  // namespace device::controls
