/*
 * Holds the rows, columns and colours of a list view and answers the messages that read or change
 * them. set_state asks the parent first with LVN_ITEMCHANGING and reports afterwards; other edits
 * write items_ or columns_ directly and end in changed() or invalidate_item(). Notifications run
 * the parent's code inside the handler, which can delete items or destroy the window, so a row
 * must be looked up again by index, after testing alive() and valid(), before it is used further.
 * mark_ is an index into items_ and must be shifted or reset when rows are inserted, removed or
 * reordered.
 */
#include "device/controls/ListView.h"

#include <algorithm>

#include "device/controls/Painting.h"
#include "device/controls/ScrollBars.h"
#include "device/controls/TextMeasure.h"
#include "device/controls/TextOrder.h"

namespace device::controls {

namespace {

// text_of returns a reference, so the empty text it falls back to must outlive the call.
const std::u16string kEmpty;

// Copies text into a caller's buffer of size characters; answers the count copied.
int copy_out(const std::u16string& text, LPWSTR buffer, int size) {
    // size counts the closing zero: "Hello" into a buffer of 4 becomes "Hel" and answers 3. With a
    // null buffer or a size of 0 nothing is written.
    if (buffer == nullptr || size <= 0) return 0;
    int n = std::min(static_cast<int>(text.size()), size - 1);
    std::copy_n(text.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

// pszText is looked at only when LVIF_TEXT says that it is filled in. Inserting and setting items
// refuse such a text with ERROR_NOT_SUPPORTED, since the texts are kept in items_.
bool callback_text(const LVITEM& item) { return (item.mask & LVIF_TEXT) && item.pszText == LPSTR_TEXTCALLBACKW; }

std::u16string text_in(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

// The state image number sits in bits 12 to 15: 0x2000 gives 2, the ticked box; 1 is the empty box
// and 0 means none.
UINT state_image(UINT state) { return (state & LVIS_STATEIMAGEMASK) >> 12; }

}  // namespace

std::unique_ptr<ListView> ListView::create(HWND hwnd, const CREATESTRUCT& cs) {
    if (cs.style & LVS_OWNERDATA) return refuse<ListView>(u"SysListView32: virtual lists are not supported");
    auto lv = std::make_unique<ListView>(hwnd);
    lv->bk_color_ = GetSysColor(COLOR_WINDOW);
    lv->text_color_ = GetSysColor(COLOR_WINDOWTEXT);
    lv->text_bk_color_ = GetSysColor(COLOR_WINDOW);
    return lv;
}

std::span<const OwnedRange> ListView::owned_ranges() {
    static constexpr OwnedRange kRanges[] = {{LVM_FIRST, LVM_FIRST + 0xFF, 0}};
    return kRanges;
}

std::span<const MessageHandler<ListView>> ListView::handlers() {
    using L = ListView;
    static constexpr MessageHandler<ListView> kHandlers[] = {
        {LVM_INSERTITEMW, &L::on_insert_item},
        {LVM_DELETEITEM, &L::on_delete_item},
        {LVM_DELETEALLITEMS, &L::on_delete_all},
        {LVM_GETITEMW, &L::on_get_item},
        {LVM_SETITEMW, &L::on_set_item},
        {LVM_GETITEMTEXTW, &L::on_get_item_text},
        {LVM_SETITEMTEXTW, &L::on_set_item_text},
        {LVM_GETITEMCOUNT, &L::on_get_item_count},
        {LVM_SETITEMCOUNT, &L::on_set_item_count},
        {LVM_GETITEMSTATE, &L::on_get_item_state},
        {LVM_SETITEMSTATE, &L::on_set_item_state},
        {LVM_GETNEXTITEM, &L::on_get_next_item},
        {LVM_GETSELECTEDCOUNT, &L::on_get_selected_count},
        {LVM_GETSELECTIONMARK, &L::on_get_selection_mark},
        {LVM_SETSELECTIONMARK, &L::on_set_selection_mark},
        {LVM_FINDITEMW, &L::on_find_item},
        {LVM_SORTITEMS, &L::on_sort_items},
        {LVM_INSERTCOLUMNW, &L::on_insert_column},
        {LVM_DELETECOLUMN, &L::on_delete_column},
        {LVM_GETCOLUMNW, &L::on_get_column},
        {LVM_SETCOLUMNW, &L::on_set_column},
        {LVM_GETCOLUMNWIDTH, &L::on_get_column_width},
        {LVM_SETCOLUMNWIDTH, &L::on_set_column_width},
        {LVM_GETEXTENDEDLISTVIEWSTYLE, &L::on_get_ex_style},
        {LVM_SETEXTENDEDLISTVIEWSTYLE, &L::on_set_ex_style},
        {LVM_GETIMAGELIST, &L::on_get_image_list},
        {LVM_SETIMAGELIST, &L::on_set_image_list},
        {LVM_GETBKCOLOR, &L::on_get_bk_color},
        {LVM_SETBKCOLOR, &L::on_set_bk_color},
        {LVM_GETTEXTCOLOR, &L::on_get_text_color},
        {LVM_SETTEXTCOLOR, &L::on_set_text_color},
        {LVM_GETTEXTBKCOLOR, &L::on_get_text_bk_color},
        {LVM_SETTEXTBKCOLOR, &L::on_set_text_bk_color},
        {LVM_REDRAWITEMS, &L::on_redraw_items},
        {LVM_UPDATE, &L::on_redraw_items},
        {LVM_GETSTRINGWIDTHW, &L::on_get_string_width},
        {LVM_ENSUREVISIBLE, &L::on_ensure_visible},
        {LVM_SCROLL, &L::on_scroll},
        {LVM_GETTOPINDEX, &L::on_get_top_index},
        {LVM_GETCOUNTPERPAGE, &L::on_get_count_per_page},
        {LVM_GETITEMRECT, &L::on_get_item_rect},
        {LVM_GETSUBITEMRECT, &L::on_get_subitem_rect},
        {LVM_HITTEST, &L::on_hit_test},
        {LVM_SUBITEMHITTEST, &L::on_subitem_hit_test},
        {WM_PAINT, &L::on_paint},
        {WM_ERASEBKGND, &L::on_erase_background},
        {WM_SIZE, &L::on_size},
        {WM_VSCROLL, &L::on_vscroll},
        {WM_HSCROLL, &L::on_hscroll},
        {WM_LBUTTONDOWN, &L::on_lbutton_down},
        {WM_LBUTTONUP, &L::on_lbutton_up},
        {WM_CAPTURECHANGED, &L::on_capture_changed},
        {WM_KEYDOWN, &L::on_key_down},
        {WM_SETFOCUS, &L::on_set_focus},
        {WM_KILLFOCUS, &L::on_kill_focus},
        {WM_GETDLGCODE, &L::on_get_dlg_code},
        {WM_SETREDRAW, &L::on_set_redraw},
        {WM_SETFONT, &L::on_set_font},
        {WM_GETFONT, &L::on_get_font},
    };
    return kHandlers;
}

void ListView::on_destroy() {
    // The list view owns its image lists unless told they are shared.
    if (!(style() & LVS_SHAREIMAGELISTS))
        for (HIMAGELIST list : images_)
            if (list != nullptr) ImageList_Destroy(list);
}

void ListView::font_changed() {
    line_height_ = 0;
    label_width_ = -1;
    update_scroll();
}

// index must be valid; only subitem is checked. texts is just as long as the highest subitem set
// so far needs, so a column without text yields the empty string. The reference must not be kept
// across a change of the items.
const std::u16string& ListView::text_of(int index, int subitem) const {
    const Item& item = items_[static_cast<std::size_t>(index)];
    return subitem >= 0 && subitem < static_cast<int>(item.texts.size()) ? item.texts[static_cast<std::size_t>(subitem)]
                                                                           : kEmpty;
}

void ListView::notify_item(UINT code, int index) {
    NMLISTVIEW nm;
    nm.iItem = index;
    nm.lParam = valid(index) ? items_[static_cast<std::size_t>(index)].param : 0;
    notify(&nm.hdr, code);
}

void ListView::changed() {
    label_width_ = -1;
    update_scroll();
    if (redraw_) InvalidateRect(hwnd(), nullptr, TRUE);
}

// Changes only the bits in mask. Answers true also when nothing would change, without telling the
// parent, and false when the index is bad, the parent refuses, or the item or window is gone after
// a notification.
bool ListView::set_state(int index, UINT state, UINT mask) {
    if (!valid(index)) return false;
    UINT old = items_[static_cast<std::size_t>(index)].state;
    // Bits outside mask survive: state 0x1001 with new state 0x2000 and mask 0xF000 gives 0x2001,
    // so the item keeps its focus while its box changes.
    UINT next = (old & ~mask) | (state & mask);
    if (next == old) return true;
    NMLISTVIEW nm;
    nm.iItem = index;
    nm.uNewState = next;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    nm.lParam = items_[static_cast<std::size_t>(index)].param;
    // A non-zero answer to LVN_ITEMCHANGING vetoes the change. The handler may also have removed
    // rows, so no Item reference is held across this call.
    if (notify(&nm.hdr, LVN_ITEMCHANGING) != 0 || !alive() || !valid(index)) return false;
    // One item at most has the focus, and one the selection in a
    // single-selection list: the holder loses it first.
    bool gains_focus = (next & ~old) & LVIS_FOCUSED;
    bool gains_selection = ((next & ~old) & LVIS_SELECTED) && (style() & LVS_SINGLESEL);
    for (int i = 0; i < count() && (gains_focus || gains_selection); ++i) {
        if (i == index) continue;
        UINT drop = (gains_focus ? LVIS_FOCUSED : 0) | (gains_selection ? LVIS_SELECTED : 0);
        // This inner call only clears bits, so it gains neither focus nor selection and does not
        // enter the loop again.
        if (items_[static_cast<std::size_t>(i)].state & drop) set_state(i, 0, drop);
        if (!alive() || !valid(index)) return false;
    }
    if (gains_focus && mark_ == -1) mark_ = index;
    Item& item = items_[static_cast<std::size_t>(index)];
    // The state is read again because the notifications above may have changed it since old was
    // taken; LVN_ITEMCHANGED then reports the values really stored.
    old = item.state;
    item.state = (old & ~mask) | (state & mask);
    nm.uNewState = item.state;
    nm.uOldState = old;
    invalidate_item(index);
    notify(&nm.hdr, LVN_ITEMCHANGED);
    return true;
}

// The others are deselected first, so the parent sees the old selection go before the new one
// comes. alive() is tested in each round because a set_state that changes something runs the
// parent's code.
void ListView::select_only(int index) {
    for (int i = 0; i < count() && alive(); ++i)
        if (i != index && (items_[static_cast<std::size_t>(i)].state & LVIS_SELECTED)) set_state(i, 0, LVIS_SELECTED);
    if (alive() && valid(index)) set_state(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// Swaps the empty and the ticked box (any other state image becomes the empty box).
void ListView::toggle_check(int index) {
    if (!valid(index)) return;
    UINT image = state_image(items_[static_cast<std::size_t>(index)].state) == 1 ? 2 : 1;
    set_state(index, INDEXTOSTATEIMAGEMASK(image), LVIS_STATEIMAGEMASK);
}

// Without a sort style the wished place counts, clamped to the end. With one it is ignored: the
// new text goes before the first item that sorts after it, so equal texts keep their order of
// arrival. Inserting b into a, b, c ascending gives 2. If both styles are set, ascending wins.
int ListView::insert_position(const std::u16string& text, int requested) const {
    DWORD sort = style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING);
    if (sort == 0) return std::clamp(requested, 0, count());
    bool ascending = sort & LVS_SORTASCENDING;
    auto after = std::find_if(items_.begin(), items_.end(), [&](const Item& item) {
        int order = compare_ignore_case(text, item.texts.front());
        return ascending ? order < 0 : order > 0;
    });
    return static_cast<int>(after - items_.begin());
}

LRESULT ListView::on_insert_item(WPARAM, LPARAM lParam) {
    auto* in = reinterpret_cast<const LVITEM*>(lParam);
    if (in == nullptr || in->iSubItem != 0 || in->iItem < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (callback_text(*in)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return -1;
    }
    Item item;
    // An item has at least its first text, empty if none was given; sorted insertion and searching
    // call texts.front() without a check.
    item.texts.assign(1, (in->mask & LVIF_TEXT) ? text_in(in->pszText) : std::u16string());
    if (in->mask & LVIF_IMAGE) item.image = in->iImage;
    if (in->mask & LVIF_PARAM) item.param = in->lParam;
    if (in->mask & LVIF_INDENT) item.indent = in->iIndent;
    // A new item takes its focus and selection only through set_state, so
    // that the uniqueness rules and notifications apply.
    UINT wanted = (in->mask & LVIF_STATE) ? (in->state & in->stateMask) : 0;
    item.state = wanted & ~(LVIS_FOCUSED | LVIS_SELECTED);
    if (checkboxes() && state_image(item.state) == 0) item.state |= INDEXTOSTATEIMAGEMASK(1);
    int index = insert_position(item.texts.front(), in->iItem);
    items_.insert(items_.begin() + index, std::move(item));
    if (mark_ >= index) ++mark_;
    // The item is already in the list when the parent hears of it and may be gone again
    // afterwards, hence the test below.
    notify_item(LVN_INSERTITEM, index);
    if (alive() && valid(index) && (wanted & (LVIS_FOCUSED | LVIS_SELECTED)))
        set_state(index, wanted, LVIS_FOCUSED | LVIS_SELECTED);
    changed();
    return index;
}

LRESULT ListView::on_delete_item(WPARAM wParam, LPARAM) {
    int index = static_cast<int>(wParam);
    if (!valid(index)) return FALSE;
    // Sent before the erase, so the parent can still read the item; the index is checked again in
    // case the handler deleted something.
    notify_item(LVN_DELETEITEM, index);
    if (!alive() || !valid(index)) return FALSE;
    items_.erase(items_.begin() + index);
    if (mark_ == index) mark_ = -1;
    else if (mark_ > index) --mark_;
    changed();
    return TRUE;
}

LRESULT ListView::on_delete_all(WPARAM, LPARAM) {
    NMLISTVIEW nm;
    // A non-zero answer to LVN_DELETEALLITEMS only spares the parent the notice for each item; the
    // items go either way.
    bool quiet = notify(&nm.hdr, LVN_DELETEALLITEMS) != 0;
    for (int i = 0; !quiet && i < count() && alive(); ++i) notify_item(LVN_DELETEITEM, i);
    items_.clear();
    mark_ = -1;
    first_ = 0;
    changed();
    return TRUE;
}

LRESULT ListView::on_get_item(WPARAM, LPARAM lParam) {
    auto* out = reinterpret_cast<LVITEM*>(lParam);
    if (out == nullptr || !valid(out->iItem) || out->iSubItem < 0) return FALSE;
    const Item& item = items_[static_cast<std::size_t>(out->iItem)];
    // Only the text depends on iSubItem; image, param, state and indent are those of the whole
    // item.
    if (out->mask & LVIF_TEXT) copy_out(text_of(out->iItem, out->iSubItem), out->pszText, out->cchTextMax);
    if (out->mask & LVIF_IMAGE) out->iImage = item.image;
    if (out->mask & LVIF_PARAM) out->lParam = item.param;
    if (out->mask & LVIF_STATE) out->state = item.state & out->stateMask;
    if (out->mask & LVIF_INDENT) out->iIndent = item.indent;
    return TRUE;
}

LRESULT ListView::on_set_item(WPARAM, LPARAM lParam) {
    auto* in = reinterpret_cast<const LVITEM*>(lParam);
    if (in == nullptr || !valid(in->iItem) || in->iSubItem < 0 || in->iSubItem >= sub_items()) return FALSE;
    if (callback_text(*in)) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    int index = in->iItem;
    Item& item = items_[static_cast<std::size_t>(index)];
    if (in->mask & LVIF_TEXT) {
        // The texts grow on demand: setting subitem 3 on an item with one text makes four, the two
        // between being empty.
        if (static_cast<int>(item.texts.size()) <= in->iSubItem) item.texts.resize(static_cast<std::size_t>(in->iSubItem) + 1);
        item.texts[static_cast<std::size_t>(in->iSubItem)] = text_in(in->pszText);
        label_width_ = -1;
    }
    if (in->iSubItem == 0) {
        if (in->mask & LVIF_IMAGE) item.image = in->iImage;
        if (in->mask & LVIF_PARAM) item.param = in->lParam;
        if (in->mask & LVIF_INDENT) item.indent = in->iIndent;
        // State comes last because set_state runs the parent's code; item may dangle after it and
        // is not used again.
        if ((in->mask & LVIF_STATE) && !set_state(index, in->state, in->stateMask)) return FALSE;
    }
    // A longer label may widen the columns of the list layout.
    if ((in->mask & LVIF_TEXT) && list_layout()) changed();
    else invalidate_item(index);
    return TRUE;
}

LRESULT ListView::on_get_item_text(WPARAM wParam, LPARAM lParam) {
    auto* out = reinterpret_cast<LVITEM*>(lParam);
    int index = static_cast<int>(wParam);
    if (out == nullptr || !valid(index)) return 0;
    return copy_out(text_of(index, out->iSubItem), out->pszText, out->cchTextMax);
}

LRESULT ListView::on_set_item_text(WPARAM wParam, LPARAM lParam) {
    auto* in = reinterpret_cast<const LVITEM*>(lParam);
    if (in == nullptr) return FALSE;
    LVITEM item = *in;
    // The mask is replaced, so whatever else the caller left in the structure is ignored.
    item.mask = LVIF_TEXT;
    item.iItem = static_cast<int>(wParam);
    return on_set_item(0, reinterpret_cast<LPARAM>(&item));
}

LRESULT ListView::on_get_item_count(WPARAM, LPARAM) { return count(); }

LRESULT ListView::on_set_item_count(WPARAM wParam, LPARAM) {
    // Only reserves memory ahead of many inserts; count() stays as it was.
    items_.reserve(static_cast<std::size_t>(wParam));
    return TRUE;
}

LRESULT ListView::on_get_item_state(WPARAM wParam, LPARAM lParam) {
    int index = static_cast<int>(wParam);
    return valid(index) ? static_cast<LRESULT>(items_[static_cast<std::size_t>(index)].state & static_cast<UINT>(lParam)) : 0;
}

LRESULT ListView::on_set_item_state(WPARAM wParam, LPARAM lParam) {
    auto* in = reinterpret_cast<const LVITEM*>(lParam);
    auto index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    if (in == nullptr) return FALSE;
    if (index != -1) return set_state(index, in->state, in->stateMask) ? TRUE : FALSE;
    // Index -1 addresses all items; a refusal for one of them neither stops the rest nor alters
    // the answer.
    for (int i = 0; i < count() && alive(); ++i) set_state(i, in->state, in->stateMask);
    return TRUE;
}

// The start itself is not examined, and -1 starts before the first item. An item matches only when
// it has all the wanted state bits; with none wanted, the next item in the direction matches.
LRESULT ListView::on_get_next_item(WPARAM wParam, LPARAM lParam) {
    auto start = static_cast<int>(static_cast<std::intptr_t>(wParam));
    auto flags = static_cast<UINT>(lParam);
    UINT wanted = flags & (LVNI_SELECTED | LVNI_FOCUSED);
    auto matches = [&](int i) { return (items_[static_cast<std::size_t>(i)].state & wanted) == wanted; };
    UINT direction = flags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT);
    if (direction == 0) {
        for (int i = start < 0 ? 0 : start + 1; i < count(); ++i)
            if (matches(i)) return i;
        return -1;
    }
    // Neighbours by layout: rows go down a column in list layout.
    int step = 0;
    // With 5 rows to a column, LVNI_TORIGHT from item 7 looks at 12, 17 and so on, LVNI_TOLEFT at
    // 2. Outside the list layout there are no neighbours sideways, and two directions at once
    // match no case; both answer -1.
    int rows = list_layout() ? rows_per_column(metrics()) : 1;
    switch (direction) {
        case LVNI_BELOW: step = 1; break;
        case LVNI_ABOVE: step = -1; break;
        case LVNI_TORIGHT: step = list_layout() ? rows : 0; break;
        case LVNI_TOLEFT: step = list_layout() ? -rows : 0; break;
        default: break;
    }
    if (step == 0 || !valid(start)) return -1;
    for (int i = start + step; valid(i); i += step)
        if (matches(i)) return i;
    return -1;
}

LRESULT ListView::on_get_selected_count(WPARAM, LPARAM) {
    return std::count_if(items_.begin(), items_.end(), [](const Item& i) { return (i.state & LVIS_SELECTED) != 0; });
}

LRESULT ListView::on_get_selection_mark(WPARAM, LPARAM) { return mark_; }

LRESULT ListView::on_set_selection_mark(WPARAM, LPARAM lParam) {
    int previous = mark_;
    mark_ = valid(static_cast<int>(lParam)) ? static_cast<int>(lParam) : -1;
    return previous;
}

LRESULT ListView::on_find_item(WPARAM wParam, LPARAM lParam) {
    auto* find = reinterpret_cast<const LVFINDINFO*>(lParam);
    if (find == nullptr || count() == 0) return -1;
    auto start = static_cast<int>(static_cast<std::intptr_t>(wParam));
    std::u16string_view wanted = find->psz != nullptr ? std::u16string_view(find->psz) : std::u16string_view();
    // The flags are tried in this order: LVFI_PARAM makes the texts irrelevant, and LVFI_PARTIAL
    // wins over a full comparison. Only the first text of an item is searched.
    auto matches = [&](int i) {
        const Item& item = items_[static_cast<std::size_t>(i)];
        if (find->flags & LVFI_PARAM) return item.param == find->lParam;
        if (find->flags & LVFI_PARTIAL) return starts_with_ignore_case(item.texts.front(), wanted);
        if (find->flags & LVFI_STRING) return equal_ignore_case(item.texts.front(), wanted);
        return false;
    };
    int first = start < 0 ? 0 : start + 1;
    // Wrapping looks at each item once, the start last: with 5 items and start 3 the order is 4,
    // 0, 1, 2, 3. Without LVFI_WRAP only 4 is tried.
    int span = (find->flags & LVFI_WRAP) ? count() : count() - first;
    for (int k = 0; k < span; ++k) {
        int i = (first + k) % count();
        if (matches(i)) return i;
    }
    return -1;
}

LRESULT ListView::on_sort_items(WPARAM wParam, LPARAM lParam) {
    auto compare = reinterpret_cast<PFNLVCOMPARE>(lParam);
    if (compare == nullptr) return FALSE;
    auto sort_param = static_cast<LPARAM>(wParam);
    // The callback gets the items' param values, not their indices, and must not insert or delete
    // items, as the sort works on items_ in place. Items that compare equal keep their order.
    std::stable_sort(items_.begin(), items_.end(), [&](const Item& a, const Item& b) {
        return compare(a.param, b.param, sort_param) < 0;
    });
    // The old index may now hold another item, so the mark moves to the focused item, or to -1 if
    // none has the focus.
    mark_ = static_cast<int>(on_get_next_item(static_cast<WPARAM>(-1), LVNI_FOCUSED));
    changed();
    return TRUE;
}

LRESULT ListView::on_insert_column(WPARAM wParam, LPARAM lParam) {
    auto* in = reinterpret_cast<const LVCOLUMN*>(lParam);
    if (in == nullptr) return -1;
    Column column;
    if (in->mask & LVCF_FMT) column.fmt = in->fmt;
    // Without LVCF_WIDTH a column starts at 60 scaled pixels, 120 at scale 2; a negative width
    // becomes 0.
    column.cx = (in->mask & LVCF_WIDTH) ? std::max(0, in->cx) : 60 * ui_scale();
    if (in->mask & LVCF_TEXT) column.text = text_in(in->pszText);
    int index = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(columns_.size()));
    // subitem ties the column to one of the texts of an item. By default it is the position at
    // insertion, and columns already there keep theirs when another goes in before them.
    column.subitem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : index;
    columns_.insert(columns_.begin() + index, std::move(column));
    changed();
    return index;
}

LRESULT ListView::on_delete_column(WPARAM wParam, LPARAM) {
    auto index = static_cast<std::size_t>(wParam);
    if (index >= columns_.size()) return FALSE;
    // Only the column goes: the items keep their texts for its subitem.
    columns_.erase(columns_.begin() + static_cast<std::ptrdiff_t>(index));
    changed();
    return TRUE;
}

LRESULT ListView::on_get_column(WPARAM wParam, LPARAM lParam) {
    auto* out = reinterpret_cast<LVCOLUMN*>(lParam);
    auto index = static_cast<std::size_t>(wParam);
    if (out == nullptr || index >= columns_.size()) return FALSE;
    const Column& column = columns_[index];
    if (out->mask & LVCF_FMT) out->fmt = column.fmt;
    if (out->mask & LVCF_WIDTH) out->cx = column.cx;
    if (out->mask & LVCF_TEXT) copy_out(column.text, out->pszText, out->cchTextMax);
    if (out->mask & LVCF_SUBITEM) out->iSubItem = column.subitem;
    return TRUE;
}

LRESULT ListView::on_set_column(WPARAM wParam, LPARAM lParam) {
    auto* in = reinterpret_cast<const LVCOLUMN*>(lParam);
    auto index = static_cast<std::size_t>(wParam);
    if (in == nullptr || index >= columns_.size()) return FALSE;
    Column& column = columns_[index];
    if (in->mask & LVCF_FMT) column.fmt = in->fmt;
    if (in->mask & LVCF_WIDTH) column.cx = std::max(0, in->cx);
    if (in->mask & LVCF_TEXT) column.text = text_in(in->pszText);
    if (in->mask & LVCF_SUBITEM) column.subitem = in->iSubItem;
    changed();
    return TRUE;
}

LRESULT ListView::on_get_column_width(WPARAM wParam, LPARAM) {
    if (list_layout()) return metrics().column;
    auto index = static_cast<std::size_t>(wParam);
    return index < columns_.size() ? columns_[index].cx : 0;
}

LRESULT ListView::on_set_column_width(WPARAM wParam, LPARAM lParam) {
    auto width = static_cast<int>(lParam);
    if (list_layout()) {
        // The list layout needs a real width: the auto size requests are negative and are refused
        // here.
        if (width <= 0) return FALSE;
        list_column_width_ = width;
        changed();
        return TRUE;
    }
    auto index = static_cast<std::size_t>(wParam);
    if (index >= columns_.size()) return FALSE;
    // These two requests are negative numbers, so they are resolved before the test that refuses
    // widths below 0.
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        bool header = width == LVSCW_AUTOSIZE_USEHEADER;
        width = auto_column_width(static_cast<int>(index), header);
        // The last column, sized to its heading, takes the rest of the width.
        if (header && index + 1 == columns_.size()) {
            RECT client;
            GetClientRect(hwnd(), &client);
            // With a client 480 wide and the last column starting at 300, the width is at least
            // 180.
            width = std::max(width, static_cast<int>(client.right) - column_left(static_cast<int>(index)));
        }
    }
    if (width < 0) return FALSE;
    columns_[index].cx = width;
    changed();
    return TRUE;
}

LRESULT ListView::on_get_ex_style(WPARAM, LPARAM) { return static_cast<LRESULT>(ex_style_); }

// Answers the old style. The boxes handed out when check boxes go on are written straight into the
// items, with no notification; switching check boxes off leaves them in place.
LRESULT ListView::on_set_ex_style(WPARAM wParam, LPARAM lParam) {
    DWORD old = ex_style_;
    // A wParam of 0 stands for all bits: with old 0x21, mask 0x4 and value 0x4 the result is 0x25,
    // while mask 0 would leave just 0x4.
    auto mask = wParam != 0 ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
    ex_style_ = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
    // Turning check boxes on gives every item the empty box.
    if (checkboxes() && !(old & LVS_EX_CHECKBOXES))
        for (Item& item : items_)
            if (state_image(item.state) == 0) item.state |= INDEXTOSTATEIMAGEMASK(1);
    changed();
    return static_cast<LRESULT>(old);
}

LRESULT ListView::on_get_image_list(WPARAM wParam, LPARAM) {
    return wParam < 3 ? reinterpret_cast<LRESULT>(images_[wParam]) : 0;
}

LRESULT ListView::on_set_image_list(WPARAM wParam, LPARAM lParam) {
    if (wParam >= 3) return 0;
    // The old list is handed back, not destroyed: its fate is now up to the caller, and on_destroy
    // deals only with the lists still in the slots.
    HIMAGELIST old = images_[wParam];
    images_[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
    changed();
    return reinterpret_cast<LRESULT>(old);
}

LRESULT ListView::on_set_bk_color(WPARAM, LPARAM lParam) {
    bk_color_ = static_cast<COLORREF>(lParam);
    changed();
    return TRUE;
}

LRESULT ListView::on_set_text_color(WPARAM, LPARAM lParam) {
    text_color_ = static_cast<COLORREF>(lParam);
    changed();
    return TRUE;
}

LRESULT ListView::on_set_text_bk_color(WPARAM, LPARAM lParam) {
    text_bk_color_ = static_cast<COLORREF>(lParam);
    changed();
    return TRUE;
}

LRESULT ListView::on_redraw_items(WPARAM, LPARAM) {
    // Serves LVM_REDRAWITEMS and LVM_UPDATE alike; the items named in the message are ignored and
    // the whole client area is repainted.
    InvalidateRect(hwnd(), nullptr, TRUE);
    return TRUE;
}

LRESULT ListView::on_get_string_width(WPARAM, LPARAM lParam) {
    auto text = reinterpret_cast<LPCWSTR>(lParam);
    if (text == nullptr) return 0;
    // Measured in the list's current font; the text need not belong to an item.
    return TextMeasure(hwnd(), font()).width(text);
}

}  // namespace device::controls
