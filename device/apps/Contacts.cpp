// "\Windows\contacts.exe": Contacts. A list of names (a report-style list
// view); activating a name, or the View key on the selected one, opens that
// contact's card: a window titled with the name showing the details, whose
// OK key goes back to the list.
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "device/apps/AppFrame.h"
#include "device/apps/AppIcon.h"
#include "device/core/Programs.h"
#include "platform/api/gdi.h"
#include "platform/api/text.h"

namespace device {
namespace {

using namespace ce;

constexpr const char16_t* kClassName = u"Contacts";
constexpr UINT kListMenuBar = 1;
constexpr UINT kCardMenuBar = 2;
constexpr WORD kView = 1001;
constexpr int kListId = 10;

struct Contact {
    std::u16string first;
    std::u16string last;
    std::u16string company;
    int number;  // makes the made-up phone, address and so on
    // This text is the sort key, the list's row and the card's title.
    std::u16string name() const { return last + u", " + first; }
};

constexpr std::array kLastNames = {
    u"Abbott",  u"Baker",   u"Brennan", u"Carter", u"Costa",  u"Dalton", u"Dunn",   u"Ellis",
    u"Fischer", u"Foster",  u"Garcia",  u"Grant",  u"Hayes",  u"Hughes", u"Jensen", u"Keller",
    u"Larsen",  u"Moreno",  u"Nolan",   u"Olsen",  u"Park",   u"Quinn",  u"Ramos",  u"Schultz",
    u"Tanaka",  u"Ueda",    u"Vance",   u"Walsh",  u"Xu",     u"Young",  u"Zimmer", u"Ibsen",
};
constexpr std::array kFirstNames = {
    u"Anna", u"Ben",  u"Clara", u"David", u"Emma", u"Felix", u"Grace", u"Henry",
    u"Iris", u"Jack", u"Kate",  u"Leo",   u"Mia",  u"Noah",  u"Olga",  u"Paul",
};
constexpr std::array kCompanies = {
    u"Northwind Traders", u"Blue Yonder Air", u"Harbour Bakery", u"Fourth Coffee",
    u"Lakeside Clinic",   u"City Library",    u"Summit Sports",  u"Riverside School",
};

std::u16string widen(const char* text) { return AnsiToWide(text); }

// 64 people: each surname twice with different first names, sorted by name.
std::vector<Contact> make_contacts() {
    std::vector<Contact> people;
    for (int i = 0; i < 2 * static_cast<int>(kLastNames.size()); ++i) {
        int last = i % static_cast<int>(kLastNames.size());
        // The second round shifts the first name by 5 places out of 16, so the two people of a
        // surname always differ: Abbott gets Anna at i = 0 and Felix at i = 32. Their company is
        // the same, as 32 is a multiple of the 8 companies.
        int first = (last * 3 + (i / static_cast<int>(kLastNames.size())) * 5) % static_cast<int>(kFirstNames.size());
        people.push_back(Contact{kFirstNames[first], kLastNames[last], kCompanies[i % kCompanies.size()], i});
    }
    // Sorting is needed because the surname table is not quite in order: Ibsen stands last in it.
    std::sort(people.begin(), people.end(), [](const Contact& a, const Contact& b) { return a.name() < b.name(); });
    // Numbers are given again after sorting, so the made-up details follow the position in the
    // list, from 0 to 63.
    for (std::size_t i = 0; i < people.size(); ++i) people[i].number = static_cast<int>(i);
    return people;
}

// Changes only A to Z, which is enough for the names in the tables.
std::u16string lower(std::u16string s) {
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return s;
}

// The card's rows: a label and its made-up value.
std::vector<std::pair<std::u16string, std::u16string>> details_of(const Contact& c) {
    // For numbers 0 to 63 the last four digits run from 0100 to 0541 here and from 2000 to 2819
    // for the mobile, and the house number from 10 to 199, so the values fit their buffers and the
    // four-digit fields.
    char phone[32];
    std::snprintf(phone, sizeof phone, "(425) 555-%04d", 100 + c.number * 7);
    char mobile[32];
    std::snprintf(mobile, sizeof mobile, "(206) 555-%04d", 2000 + c.number * 13);
    char street[48];
    std::snprintf(street, sizeof street, "%d Harbour Road", 10 + c.number * 3);
    return {
        {u"Company", c.company},
        {u"Work tel", widen(phone)},
        {u"Mobile", widen(mobile)},
        {u"E-mail", lower(c.first) + u"." + lower(c.last) + u"@example.com"},
        {u"Address", widen(street)},
        {u"City", u"Port Ellis"},
    };
}

// One contact's card, owned by the list's window.
class ContactCard : public AppFrame {
public:
    // The card keeps its own copy of the contact. The false in the spec means that closing a card
    // does not end the program.
    explicit ContactCard(const Contact& contact)
        : AppFrame(Spec{u"ContactCard", contact.name(), kCardMenuBar, false}), contact_(contact) {}

private:
    bool create_content() override { return true; }
    // There are no child controls to move; the repaint is needed because the text rectangles in
    // paint depend on the client width.
    void lay_out(const RECT&) override { InvalidateRect(hwnd(), nullptr, TRUE); }

    bool on_command(WORD id, WORD, HWND) override {
        if (id != IDOK) return false;
        // The owner must be asked for while the card's window still exists, so this comes before
        // DestroyWindow.
        SetForegroundWindow(GetWindow(hwnd(), GW_OWNER));
        // Destroys the window but not this object, which ContactsWindow holds in card_ until it is
        // replaced.
        DestroyWindow(hwnd());
        return true;
    }

    void paint(HDC dc, const RECT& client) override {
        int s = AppFrame::scale();
        SetBkMode(dc, TRANSPARENT);
        RECT band{0, 0, client.right, 40 * s};
        HBRUSH tint = CreateSolidBrush(RGB(226, 234, 248));
        FillRect(dc, &band, tint);
        DeleteObject(tint);
        HFONT big = make_font(15 * s, FW_BOLD);
        HFONT bold = make_font(11 * s, FW_BOLD);
        HFONT plain = make_font(11 * s, FW_NORMAL);
        HGDIOBJ old = SelectObject(dc, big);
        SetTextColor(dc, RGB(0, 0, 0));
        std::u16string name = contact_.first + u" " + contact_.last;
        RECT r{8 * s, 0, client.right - 8 * s, band.bottom};
        DrawText(dc, name.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        // At scale 1 the band ends at 40, the first row starts at 48 and the sixth at 148, each 18
        // high with 2 between.
        int y = band.bottom + 8 * s;
        for (const auto& [label, value] : details_of(contact_)) {
            SelectObject(dc, bold);
            RECT left{8 * s, y, 72 * s, y + 18 * s};
            DrawText(dc, label.c_str(), -1, &left, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            SelectObject(dc, plain);
            RECT right{76 * s, y, client.right - 4 * s, y + 18 * s};
            // Values take what width is left after the label column, and a longer one, such as an
            // e-mail address, ends in an ellipsis.
            DrawText(dc, value.c_str(), -1, &right, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
            y += 20 * s;
        }
        // The DC's former font goes back first, because a font must not be deleted while it is
        // selected into a DC.
        SelectObject(dc, old);
        DeleteObject(big);
        DeleteObject(bold);
        DeleteObject(plain);
    }

    Contact contact_;
};

class ContactsWindow : public AppFrame {
public:
    ContactsWindow() : AppFrame(Spec{kClassName, u"Contacts", kListMenuBar, true}), contacts_(make_contacts()) {}

private:
    bool create_content() override {
        list_ = CreateWindowEx(0, WC_LISTVIEW, u"",
                               WS_CHILD | WS_VISIBLE | WS_VSCROLL | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                   LVS_NOCOLUMNHEADER,
                               0, 0, 0, 0, hwnd(), reinterpret_cast<HMENU>(static_cast<std::intptr_t>(kListId)),
                               instance(), nullptr);
        if (list_ == nullptr) return false;
        // The first argument is the mask of styles to change and the second their new values, so
        // other extended styles are left as they are.
        SendMessage(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        LVCOLUMN column;
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<LPWSTR>(u"Name");
        // A provisional width; lay_out replaces it with the list's inner width.
        column.cx = 100;
        if (SendMessage(list_, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column)) < 0) return false;
        for (std::size_t i = 0; i < contacts_.size(); ++i) {
            // pszText is a writable pointer, hence a local string and not the temporary that
            // name() returns.
            std::u16string name = contacts_[i].name();
            LVITEM item;
            item.mask = LVIF_TEXT | LVIF_PARAM;
            item.iItem = static_cast<int>(i);
            item.pszText = name.data();
            // The index into contacts_ travels with the row, and show reads it back instead of
            // relying on the row's position.
            item.lParam = static_cast<LPARAM>(i);
            if (SendMessage(list_, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)) < 0) return false;
        }
        return true;
    }

    void lay_out(const RECT& client) override {
        MoveWindow(list_, 0, 0, client.right, client.bottom, TRUE);
        RECT inside;
        // Read after the move, so the column matches the new size; the client area leaves out the
        // scroll bar, so the column does not run under it.
        GetClientRect(list_, &inside);
        SendMessage(list_, LVM_SETCOLUMNWIDTH, 0, inside.right);
    }

    bool on_command(WORD id, WORD, HWND) override {
        if (id != kView) return false;
        // Starting from -1 searches from the first row, and the answer is -1 when nothing is
        // selected. View then does nothing but still counts as handled.
        int selected = static_cast<int>(SendMessage(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
        if (selected >= 0) show(selected);
        return true;
    }

    // An activated item opens like the View command, once the notification
    // is over: whatever the list does after telling (taking the focus back,
    // say) happens before the card opens, and the card ends up in front.
    LRESULT on_notify(const NMHDR* header) override {
        // The posted command names no row; on_command looks up the selection again when it
        // arrives.
        if (header->hwndFrom == list_ && header->code == LVN_ITEMACTIVATE) PostMessage(hwnd(), WM_COMMAND, kView, 0);
        return 0;
    }

    void show(int index) {
        LVITEM item;
        item.mask = LVIF_PARAM;
        item.iItem = index;
        if (!SendMessage(list_, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item))) return;
        auto which = static_cast<std::size_t>(item.lParam);
        if (which >= contacts_.size()) return;
        // The old card's window goes before its object does: AppFrame's destructor does not
        // destroy the window, so replacing card_ first would leave a window whose object is gone.
        // The IsWindow test covers a card already closed with OK.
        if (card_ != nullptr && IsWindow(card_->hwnd())) DestroyWindow(card_->hwnd());
        card_ = std::make_unique<ContactCard>(contacts_[which]);
        // Passing this window as owner is what lets the card's OK key find its way back here.
        if (!card_->open(instance(), hwnd(), SW_SHOW)) {
            OutputDebugString(u"Contacts: the contact's card could not be opened");
            card_.reset();
        }
    }

    std::vector<Contact> contacts_;
    HWND list_ = nullptr;
    std::unique_ptr<ContactCard> card_;
};

// A card with a person's head and shoulders beside lines of writing.
void paint_icon(AppIcon& icon) {
    icon.rect(2, 5, 30, 27, 0xFFE8F0FC);
    icon.frame(2, 5, 30, 27, 0xFF1F4E9A);
    icon.disc(11, 13, 4, 0xFF1F4E9A);
    icon.disc(11, 26, 7, 0xFF1F4E9A);
    // The shoulders' disc reaches down to 33, past the card's edge at 27. Shapes overwrite instead
    // of blending, so painting with zero alpha clears that overhang.
    icon.rect(2, 27, 30, 32, 0x00000000);
    icon.rect(3, 26, 29, 27, 0xFF1F4E9A);
    icon.rect(19, 10, 27, 12, 0xFF6C8CC0);
    icon.rect(19, 15, 27, 17, 0xFF6C8CC0);
    icon.rect(19, 20, 25, 22, 0xFF6C8CC0);
}

// Each menu bar's id must match the one in its window's spec. The card's OK key sends IDOK, which
// ContactCard handles as its close command.
const RESOURCE_ENTRY* resources(DWORD* count) {
    static const AppResources kResources(
        {{kListMenuBar, MENUBAR_TEMPLATE{{u"View", kView}, {u"Menu", AppFrame::kMenuKey}}},
         {kCardMenuBar, MENUBAR_TEMPLATE{{u"OK", static_cast<UINT>(IDOK)}, {u"Menu", AppFrame::kMenuKey}}}},
        paint_icon);
    return kResources.table(count);
}

int contacts_main(HINSTANCE instance, HINSTANCE, LPWSTR, int show) {
    return run_single_instance<ContactsWindow>(instance, kClassName, show);
}

const bool registered = register_builtin_program(u"\\Windows\\contacts.exe", contacts_main) &&
                        register_builtin_resources(u"\\Windows\\contacts.exe", resources);

}  // namespace
}  // namespace device
