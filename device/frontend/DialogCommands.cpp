/*
 * Runs scenario commands against whatever window is in the foreground, reading controls through
 * their own messages and acting on them through touches and injected characters.
 * run_dialog_command types text, hands tab commands to a helper, or finds a control by identifier
 * and then taps it or compares what it holds. The control's lower-cased class name decides which
 * messages are sent to it. Nothing is kept between calls: the window tree is searched afresh for
 * each command, and failures leave only through the context's fail callback.
 */
#include "device/frontend/DialogCommands.h"

#include <cstring>
#include <optional>
#include <vector>

#include "device/core/Input.h"
#include "device/core/Programs.h"
#include "platform/api/controls.h"
#include "platform/api/propsheet.h"
#include "platform/api/text.h"

namespace pocketsim {

namespace {

using scenario::Command;

// Lower-cased so that callers can compare with plain literals such as u"listbox", however the
// class was registered. When the call yields no name the result is empty, which matches none of
// the classes tested here.
std::u16string class_of(ce::HWND hwnd) {
    char16_t name[64] = {};
    int n = ce::GetClassName(hwnd, name, 64);
    return device::to_lower(std::u16string(name, static_cast<std::size_t>(n > 0 ? n : 0)));
}

// Tests the window's own style bit, which says nothing of its parents. find_in makes up for that
// by testing each level on the way down.
bool visible_style(ce::HWND hwnd) { return (ce::GetWindowLong(hwnd, ce::GWL_STYLE) & ce::WS_VISIBLE) != 0; }

// The first shown descendant with the identifier, depth first, topmost
// children first; hidden windows (a sheet's pages not in front) and what
// they hold are passed over.
ce::HWND find_in(ce::HWND parent, long long id) {
    for (ce::HWND c = ce::GetWindow(parent, ce::GW_CHILD); c != nullptr; c = ce::GetWindow(c, ce::GW_HWNDNEXT)) {
        // Skipping here leaves out the whole subtree. Two pages of a sheet may both hold a control
        // 1001: the one on the hidden page is never reached, so the shown one is found.
        if (!visible_style(c)) continue;
        // A child is compared before its own descendants, and those before its next sibling. The
        // window the search starts from is never compared itself.
        if (ce::GetDlgCtrlID(c) == id) return c;
        if (ce::HWND inner = find_in(c, id)) return inner;
    }
    return nullptr;
}

std::string quoted(const std::u16string& text) { return "\"" + device::narrow(text) + "\""; }

// Used for both the wanted and the found side of a failure message: the items a and b give "a"
// "b", and an empty list reads as no items rather than as a blank.
std::string quoted_list(const std::vector<std::u16string>& items) {
    std::string out;
    for (const std::u16string& i : items) out += (out.empty() ? "" : " ") + quoted(i);
    return out.empty() ? "no items" : out;
}

std::u16string window_text(ce::HWND hwnd) {
    char16_t buffer[512] = {};
    int n = ce::GetWindowText(hwnd, buffer, 512);
    return std::u16string(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
}

// An entry's text by the control's own pair of messages (its length, then the text).
std::u16string entry_text(ce::HWND box, ce::UINT length_msg, ce::UINT text_msg, int index) {
    // The length comes first because the text message takes no buffer size: it writes the whole
    // entry and its terminating null. An index the control refuses gives a negative length and so
    // an empty text.
    ce::LRESULT n = ce::SendMessage(box, length_msg, static_cast<ce::WPARAM>(index), 0);
    if (n < 0) return u"";
    // One unit more than the length, for the null. For "Red" the length is 3, the buffer holds 4,
    // and the resize below brings it back to 3.
    std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
    n = ce::SendMessage(box, text_msg, static_cast<ce::WPARAM>(index), reinterpret_cast<ce::LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return text;
}

std::u16string list_box_text(ce::HWND box, int index) { return entry_text(box, ce::LB_GETTEXTLEN, ce::LB_GETTEXT, index); }
std::u16string combo_text(ce::HWND box, int index) { return entry_text(box, ce::CB_GETLBTEXTLEN, ce::CB_GETLBTEXT, index); }

std::u16string list_view_text(ce::HWND view, int index) {
    char16_t buffer[512] = {};
    ce::LVITEM item;
    // Subitem 0 is the first column, so in a report view the other columns take no part in
    // matching or in expected items. Text is limited to the 511 characters that fit before the
    // null.
    item.iSubItem = 0;
    item.pszText = buffer;
    item.cchTextMax = 512;
    ce::SendMessage(view, ce::LVM_GETITEMTEXT, static_cast<ce::WPARAM>(index), reinterpret_cast<ce::LPARAM>(&item));
    return buffer;
}

std::u16string tree_text(ce::HWND tree, ce::HTREEITEM item) {
    char16_t buffer[512] = {};
    ce::TVITEM tv;
    tv.mask = ce::TVIF_TEXT | ce::TVIF_HANDLE;
    tv.hItem = item;
    tv.pszText = buffer;
    tv.cchTextMax = 512;
    ce::SendMessage(tree, ce::TVM_GETITEM, 0, reinterpret_cast<ce::LPARAM>(&tv));
    return buffer;
}

// One shown tree item: its handle for further messages, its depth (0 for a root item) and its text
// without indentation.
struct TreeRow {
    ce::HTREEITEM item;
    int level;
    std::u16string text;
};

// The tree's shown items (those whose ancestors are all expanded), in order.
std::vector<TreeRow> tree_rows(ce::HWND tree) {
    std::vector<TreeRow> rows;
    auto next = [&](ce::UINT how, ce::HTREEITEM from) {
        return reinterpret_cast<ce::HTREEITEM>(
            ce::SendMessage(tree, ce::TVM_GETNEXTITEM, how, reinterpret_cast<ce::LPARAM>(from)));
    };
    // The count limit ends the walk even if the control keeps handing back items.
    for (ce::HTREEITEM i = next(ce::TVGN_ROOT, nullptr); i != nullptr && rows.size() < 100000; i = next(ce::TVGN_NEXTVISIBLE, i)) {
        int level = 0;
        // The depth is found by climbing to the root: an item with a parent and a grandparent has
        // level 2.
        for (ce::HTREEITEM p = next(ce::TVGN_PARENT, i); p != nullptr; p = next(ce::TVGN_PARENT, p)) ++level;
        rows.push_back(TreeRow{i, level, tree_text(tree, i)});
    }
    return rows;
}

// The items of a list box, a combo box or a list view in display order; a
// tree view's shown items indented by two blanks a level.
std::optional<std::vector<std::u16string>> items_of(ce::HWND hwnd) {
    // No value means a class without items, which differs from a list that is merely empty. A
    // count message that fails returns a negative number, so its loop runs zero times.
    std::u16string cls = class_of(hwnd);
    std::vector<std::u16string> out;
    if (cls == u"listbox") {
        ce::LRESULT n = ce::SendMessage(hwnd, ce::LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) out.push_back(list_box_text(hwnd, i));
    } else if (cls == u"combobox") {
        ce::LRESULT n = ce::SendMessage(hwnd, ce::CB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) out.push_back(combo_text(hwnd, i));
    } else if (cls == u"syslistview32") {
        ce::LRESULT n = ce::SendMessage(hwnd, ce::LVM_GETITEMCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) out.push_back(list_view_text(hwnd, i));
    } else if (cls == u"systreeview32") {
        // An item at level 2 gets four leading blanks, and expected items must be written with
        // them. item_point compares the bare text instead, so a tap names the item without blanks.
        for (const TreeRow& r : tree_rows(hwnd)) out.push_back(std::u16string(2 * static_cast<std::size_t>(r.level), u' ') + r.text);
    } else {
        return std::nullopt;
    }
    return out;
}

// A control's text: a list or combo box's selected item ("" when none),
// else the window's text.
std::u16string text_of(ce::HWND hwnd) {
    std::u16string cls = class_of(hwnd);
    if (cls == u"listbox") {
        ce::LRESULT sel = ce::SendMessage(hwnd, ce::LB_GETCURSEL, 0, 0);
        // A negative index is the control's answer for no selection.
        return sel >= 0 ? list_box_text(hwnd, static_cast<int>(sel)) : u"";
    }
    if (cls == u"combobox") {
        ce::LRESULT sel = ce::SendMessage(hwnd, ce::CB_GETCURSEL, 0, 0);
        return sel >= 0 ? combo_text(hwnd, static_cast<int>(sel)) : u"";
    }
    return window_text(hwnd);
}

ce::POINT centre_on_screen(ce::HWND hwnd, const ce::RECT& client_rect) {
    // The rectangle is in the client coordinates of hwnd, while taps need screen coordinates. Left
    // 10 and right 50 give x 30 before the conversion.
    ce::POINT p{(client_rect.left + client_rect.right) / 2, (client_rect.top + client_rect.bottom) / 2};
    ce::ClientToScreen(hwnd, &p);
    return p;
}

bool inside_client(ce::HWND hwnd, const ce::RECT& r) {
    ce::RECT client;
    ce::GetClientRect(hwnd, &client);
    // Only the vertical extent counts, and a partly cut row fails: in a client area 100 high, a
    // row from 90 to 106 is outside. The last test also rejects an empty rectangle, such as one
    // still zeroed because the message did not fill it.
    return r.top >= client.top && r.bottom <= client.bottom && r.bottom > r.top;
}

// Where to tap for an item of a list box, list view or tree view (its check
// box or expand button with box), scrolled into view first; an error
// message in *why when there is no such place.
std::optional<ce::POINT> item_point(ce::HWND hwnd, const std::u16string& item, bool box, std::string* why) {
    std::u16string cls = class_of(hwnd);
    if (cls == u"listbox") {
        if (box) {
            *why = "a list box item has no box";
            return std::nullopt;
        }
        ce::LRESULT n = ce::SendMessage(hwnd, ce::LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            // The whole text must match, case included; of several equal items the first is taken.
            if (list_box_text(hwnd, i) != item) continue;
            ce::RECT r{};
            ce::SendMessage(hwnd, ce::LB_GETITEMRECT, static_cast<ce::WPARAM>(i), reinterpret_cast<ce::LPARAM>(&r));
            if (!inside_client(hwnd, r)) {
                ce::SendMessage(hwnd, ce::LB_SETTOPINDEX, static_cast<ce::WPARAM>(i), 0);
                // Scrolling moved the row, so the rectangle measured before it no longer says
                // where to tap.
                ce::SendMessage(hwnd, ce::LB_GETITEMRECT, static_cast<ce::WPARAM>(i), reinterpret_cast<ce::LPARAM>(&r));
            }
            return centre_on_screen(hwnd, r);
        }
    } else if (cls == u"syslistview32") {
        ce::LRESULT n = ce::SendMessage(hwnd, ce::LVM_GETITEMCOUNT, 0, 0);
        for (int i = 0; i < n; ++i) {
            if (list_view_text(hwnd, i) != item) continue;
            // FALSE means a partly visible row is not enough: it is scrolled until it shows whole.
            // This must come before the rectangle is asked for.
            ce::SendMessage(hwnd, ce::LVM_ENSUREVISIBLE, static_cast<ce::WPARAM>(i), ce::FALSE);
            ce::RECT r{};
            // The message reads which part is wanted from the left field before overwriting the
            // rectangle. The label is enough for a plain tap; the search for the check box needs
            // the full bounds, since the box lies outside the label.
            r.left = box ? ce::LVIR_BOUNDS : ce::LVIR_LABEL;
            ce::SendMessage(hwnd, ce::LVM_GETITEMRECT, static_cast<ce::WPARAM>(i), reinterpret_cast<ce::LPARAM>(&r));
            if (!box) return centre_on_screen(hwnd, r);
            // The check box is wherever the list view's own hit test says it is.
            for (int x = r.left; x < r.right; ++x) {
                ce::LVHITTESTINFO hit;
                hit.pt = ce::POINT{x, (r.top + r.bottom) / 2};
                // The hit must be on this very row as well as on its state icon. Scanning from the
                // left finds the icon's first column, and the 4 wide rectangle moves the tap a
                // little inside: a hit at x 4 taps at x 6.
                if (ce::SendMessage(hwnd, ce::LVM_HITTEST, 0, reinterpret_cast<ce::LPARAM>(&hit)) == i &&
                    (hit.flags & ce::LVHT_ONITEMSTATEICON))
                    return centre_on_screen(hwnd, ce::RECT{x, r.top, x + 4, r.bottom});
            }
            *why = "the item " + quoted(item) + " has no check box";
            return std::nullopt;
        }
    } else if (cls == u"systreeview32") {
        for (const TreeRow& row : tree_rows(hwnd)) {
            if (row.text != item) continue;
            // Scrolls the tree if needed, so the rectangle and the hit tests below work on the
            // item's final place.
            ce::SendMessage(hwnd, ce::TVM_ENSUREVISIBLE, 0, reinterpret_cast<ce::LPARAM>(row.item));
            ce::RECT r{};
            // TVM_GETITEMRECT expects the item's handle in the first bytes of the rectangle it is
            // about to fill. Copying the bytes avoids writing a handle through a RECT pointer.
            std::memcpy(static_cast<void*>(&r), &row.item, sizeof row.item);
            // TRUE asks for the text's rectangle alone, not the full row. The search for the
            // button relies on this, as it starts just left of the text and moves towards the
            // window's edge.
            ce::SendMessage(hwnd, ce::TVM_GETITEMRECT, ce::TRUE, reinterpret_cast<ce::LPARAM>(&r));
            if (!box) return centre_on_screen(hwnd, r);
            // The expand button is wherever the tree's own hit test says it is.
            for (int x = r.left - 1; x >= 0; --x) {
                ce::TVHITTESTINFO hit;
                hit.pt = ce::POINT{x, (r.top + r.bottom) / 2};
                // Moving left, the first hit is the button's right-hand column. A rectangle 1 wide
                // keeps the tap on that column: x 20 gives (20 + 21) / 2, which is 20.
                if (reinterpret_cast<ce::HTREEITEM>(ce::SendMessage(hwnd, ce::TVM_HITTEST, 0, reinterpret_cast<ce::LPARAM>(&hit))) ==
                        row.item &&
                    (hit.flags & ce::TVHT_ONITEMBUTTON))
                    return centre_on_screen(hwnd, ce::RECT{x, r.top, x + 1, r.bottom});
            }
            *why = "the item " + quoted(item) + " has no expand button";
            return std::nullopt;
        }
    } else {
        *why = "a " + device::narrow(cls) + ", which has no items to tap";
        return std::nullopt;
    }
    // Reached only when the class has items but none matched, so the failure message can show what
    // was there to choose from.
    std::optional<std::vector<std::u16string>> items = items_of(hwnd);
    *why = items ? quoted_list(*items) : "no items";
    return std::nullopt;
}

// The tab control of the property sheet in front, or null.
ce::HWND sheet_tabs() {
    ce::HWND fg = ce::GetForegroundWindow();
    if (fg == nullptr) return nullptr;
    // Looks at direct children only, unlike find_in, so a tab control placed inside a page is not
    // mistaken for the sheet's own.
    for (ce::HWND c = ce::GetWindow(fg, ce::GW_CHILD); c != nullptr; c = ce::GetWindow(c, ce::GW_HWNDNEXT))
        if (class_of(c) == u"systabcontrol32") return c;
    return nullptr;
}

std::u16string tab_text(ce::HWND tabs, int index) {
    char16_t buffer[256] = {};
    ce::TCITEM item;
    item.mask = ce::TCIF_TEXT;
    item.pszText = buffer;
    item.cchTextMax = 256;
    ce::SendMessage(tabs, ce::TCM_GETITEM, static_cast<ce::WPARAM>(index), reinterpret_cast<ce::LPARAM>(&item));
    return buffer;
}

void tab(const Command& cmd, const DialogCommandContext& context) {
    ce::HWND tabs = sheet_tabs();
    if (tabs == nullptr) {
        context.fail(cmd, "a property sheet in front", "none");
        return;
    }
    std::u16string want = ce::AnsiToWide(cmd.words[1].text);
    std::vector<std::u16string> titles;
    ce::LRESULT n = ce::SendMessage(tabs, ce::TCM_GETITEMCOUNT, 0, 0);
    for (int i = 0; i < n; ++i) {
        titles.push_back(tab_text(tabs, i));
        // Titles are collected along the way, so when no tab matches the failure message lists
        // them all.
        if (titles.back() != want) continue;
        ce::RECT r{};
        ce::SendMessage(tabs, ce::TCM_GETITEMRECT, static_cast<ce::WPARAM>(i), reinterpret_cast<ce::LPARAM>(&r));
        ce::POINT p = centre_on_screen(tabs, r);
        // A touch makes the tab control notify its sheet of the new selection; setting the
        // selection by message would send no such notice.
        context.tap(p.x, p.y);
        return;
    }
    context.fail(cmd, "a tab " + quoted(want), quoted_list(titles));
}

}  // namespace

// True means the command belonged here, not that it succeeded: a failed expectation also returns
// true, after reporting through context.fail. The command must already carry the words its verb
// needs, as up to words[3] is read by position.
bool run_dialog_command(const Command& cmd, const DialogCommandContext& context) {
    const std::string verb = cmd.verb();
    // `type` hands the window characters alone; `text` types them on the
    // keyboard, each a key pressed and released around its character.
    if (verb == "type" || verb == "text") {
        for (char16_t c : ce::AnsiToWide(cmd.words[1].text)) {
            if (verb == "type") device::inject_char(c);
            else device::inject_text(c);
            // Settling after each character lets the program deal with it before the next one
            // arrives.
            context.settle();
        }
        return true;
    }
    if (verb == "tab") {
        tab(cmd, context);
        return true;
    }
    // An expect verb takes up two words, so its identifier is words[2] and the expected value
    // starts at words[3]. For tap the identifier is words[1].
    std::size_t id_at = verb.rfind("expect ", 0) == 0 ? 2 : 1;
    bool named = verb == "expect text" || verb == "expect items" || verb == "expect state" ||
                 (verb == "tap" && cmd.words.size() > 1 && scenario::control_id(cmd.words[1]) >= 0);
    // A tap whose first argument is not an identifier, and any other expect verb, is left to the
    // caller.
    if (!named) return false;
    const scenario::Word& id_word = cmd.words[id_at];
    ce::HWND fg = ce::GetForegroundWindow();
    ce::HWND control = fg != nullptr ? find_in(fg, scenario::control_id(id_word)) : nullptr;
    if (control == nullptr) {
        context.fail(cmd, "a shown control " + id_word.text + " in the foreground window", "none");
        return true;
    }
    if (verb == "tap") {
        // Two words tap the middle of the control, a third names an item in it, and a fourth asks
        // for that item's box or button.
        if (cmd.words.size() == 2) {
            ce::RECT r;
            ce::GetClientRect(control, &r);
            ce::POINT p = centre_on_screen(control, r);
            context.tap(p.x, p.y);
            return true;
        }
        std::string why;
        bool box = cmd.words.size() == 4;
        std::optional<ce::POINT> p = item_point(control, ce::AnsiToWide(cmd.words[2].text), box, &why);
        if (!p) {
            context.fail(cmd, "an item " + quoted(ce::AnsiToWide(cmd.words[2].text)) + (box ? " with its box" : ""), why);
            return true;
        }
        context.tap(p->x, p->y);
        return true;
    }
    if (verb == "expect text") {
        std::u16string found = text_of(control);
        std::u16string want = ce::AnsiToWide(cmd.words[3].text);
        if (found != want) context.fail(cmd, quoted(want), quoted(found));
        return true;
    }
    if (verb == "expect items") {
        std::vector<std::u16string> want;
        // With no words after the identifier the wanted list is empty, which is how a script
        // expects an empty control.
        for (std::size_t i = 3; i < cmd.words.size(); ++i) want.push_back(ce::AnsiToWide(cmd.words[i].text));
        std::optional<std::vector<std::u16string>> found = items_of(control);
        if (!found) context.fail(cmd, quoted_list(want), "a " + device::narrow(class_of(control)) + ", which has no items");
        else if (*found != want) context.fail(cmd, quoted_list(want), quoted_list(*found));
        return true;
    }
    // expect state
    const std::string& want = cmd.words[3].text;
    std::string found;
    // The wanted word picks the property to read: these two ask about the enabled state of any
    // control, while other words are taken as a question about a button's check.
    if (want == "enabled" || want == "disabled") {
        found = ce::IsWindowEnabled(control) ? "enabled" : "disabled";
    } else if (class_of(control) != u"button") {
        found = "a " + device::narrow(class_of(control)) + ", which has no check";
    } else {
        // Only a full check counts as checked; the indeterminate state of a three-state box is
        // reported as unchecked.
        found = ce::SendMessage(control, ce::BM_GETCHECK, 0, 0) == ce::BST_CHECKED ? "checked" : "unchecked";
    }
    if (found != want) context.fail(cmd, want, found);
    return true;
}

}  // namespace pocketsim
