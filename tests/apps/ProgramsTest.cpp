// The device's own programs: each starts from its Start Menu shortcut as a
// titled window above its menu bar, shows its content, has its icons, and
// lays itself out again when the screen turns.
#include <functional>
#include <string>

#include "AppsTest.h"
#include "device/core/Input.h"
#include "device/core/Programs.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"

namespace appstest {
namespace {

using namespace ce;

// One row of the table that the tests below run through. check gets the first descendant of class
// content, and the frame for programs that have no single content window.
struct Program {
    const char16_t* shortcut;
    const char16_t* path;
    const char16_t* title;
    const char16_t* content;  // class of the window filling the client area
    std::function<void(HWND content, HWND frame)> check;
};

int item_count(HWND list) { return static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT, 0, 0)); }

// Walks the direct children only. As it goes it also expects every child, whatever its class, to
// have no scroll bar style.
int count_children(HWND parent, const std::u16string& cls) {
    int n = 0;
    for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        char16_t name[32];
        GetClassName(c, name, 32);
        if (cls == name) ++n;
        EXPECT_FALSE(GetWindowLong(c, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL)) << "a scroll bar in " << std::string(cls.begin(), cls.end());
    }
    return n;
}

// Pointers into this table are kept by the turning test, so it has to stay in static storage.
// Calculator names the button class as its content and therefore checks the frame, counting its
// keys.
const Program kPrograms[] = {
    {u"Contacts", u"\\Windows\\contacts.exe", u"Contacts", WC_LISTVIEW,
     [](HWND list, HWND) { EXPECT_GE(item_count(list), 60); }},
    {u"Tasks", u"\\Windows\\tasks.exe", u"Tasks", WC_LISTVIEW,
     [](HWND list, HWND) {
         EXPECT_GE(item_count(list), 25);
         EXPECT_TRUE(SendMessage(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES);
         int ticked = 0;
         // The state image index sits from bit 12 upwards: 1 is an empty check box and 2 a ticked
         // one, so a state of 0x2000 shifts down to 2. The list must hold some of each.
         for (int i = 0; i < item_count(list); ++i)
             if ((SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK) >> 12) == 2) ++ticked;
         EXPECT_GT(ticked, 0);
         EXPECT_LT(ticked, item_count(list));
     }},
    {u"Notes", u"\\Windows\\notes.exe", u"Notes", MSFTEDIT_CLASS,
     [](HWND edit, HWND) {
         EXPECT_GE(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 100);
         // Line positions count from 0, so 100 lines reach at least 99.
         EXPECT_GE(AppsTest::scroll_info(edit, SB_VERT).nMax, 99);
     }},
    {u"Internet Explorer", u"\\Windows\\iexplore.exe", u"Internet Explorer", WC_HTMLVIEW,
     [](HWND view, HWND) {
         // The view is nearly a screen, so a page three times its size is about three screens.
         for (int bar : {SB_VERT, SB_HORZ}) {
             SCROLLINFO si = AppsTest::scroll_info(view, bar);
             // nMax is the last position, not a count, hence the + 1: with a page of 200 the range
             // must run to 599 or further.
             EXPECT_GE(si.nMax + 1, 3 * static_cast<int>(si.nPage)) << "bar " << bar;
         }
     }},
    {u"Calculator", u"\\Windows\\calc.exe", u"Calculator", WC_BUTTON,
     [](HWND, HWND frame) { EXPECT_GE(count_children(frame, WC_BUTTON), 17); }},
};

class ProgramsTest : public AppsTest {
protected:
    // The frame fills the work area down to its menu bar, which lies across the screen's foot.
    void expect_laid_out(HWND frame, const Program& p) {
        HWND bar = SHFindMenuBar(frame);
        // A fatal assertion leaves only this helper, not the test that called it. The message
        // names the program by the first three letters of its shortcut.
        ASSERT_NE(bar, nullptr) << "menu bar of " << std::string(p.shortcut, p.shortcut + 3);
        EXPECT_TRUE(IsWindowVisible(bar));
        RECT area = work_area();
        RECT b = window_rect(bar);
        EXPECT_EQ(b.bottom, GetSystemMetrics(SM_CYSCREEN));
        EXPECT_EQ(b.left, 0);
        EXPECT_EQ(b.right, GetSystemMetrics(SM_CXSCREEN));
        EXPECT_EQ(window_rect(frame), (RECT{area.left, area.top, area.right, b.top}));
        HWND content = find_child(frame, p.content);
        ASSERT_NE(content, nullptr);
        // For Calculator the content found is just one of its buttons, which can't be expected to
        // fill the frame.
        if (std::u16string(p.content) != WC_BUTTON) {
            RECT client;
            GetClientRect(frame, &client);
            POINT origin{client.left, client.top};
            ClientToScreen(frame, &origin);
            // A client rectangle starts at 0, 0, so its right and bottom serve as width and height
            // once the origin is in screen coordinates.
            RECT outer{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
            EXPECT_EQ(window_rect(content), outer);
        }
    }
};

TEST_F(ProgramsTest, EachStartsFromItsShortcutTitledAboveItsMenuBar) {
    // The programs are left running, so each one is started on top of those before it and must
    // still come to the front.
    for (const Program& p : kPrograms) {
        HWND frame = launch(p.shortcut);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(title_of(frame), p.title);
        expect_laid_out(frame, p);
        p.check(find_child(frame, p.content), frame);
    }
}

TEST_F(ProgramsTest, EachHasALargeAndASmallIcon) {
    for (const Program& p : kPrograms) {
        for (UINT id : {1u, 2u}) {
            auto* icon = static_cast<const ICON_TEMPLATE*>(device::find_builtin_resource(p.path, RT_ICON, id));
            ASSERT_NE(icon, nullptr);
            // Icon 1 is the large one at 32 by 32, icon 2 the small one at 16 by 16.
            int size = id == 1 ? 32 : 16;
            EXPECT_EQ(icon->width, size);
            EXPECT_EQ(icon->height, size);
            // Counts pixels whose alpha byte is 0xFF. The 32-pixel icon has 1024 pixels and needs
            // more than 256 opaque ones but fewer than 1024; the small one has 256 and needs more
            // than 64.
            int opaque = 0;
            for (int i = 0; i < size * size; ++i) opaque += (icon->argb[i] >> 24) == 0xFF;
            // A picture with a clear surround, not a filled square.
            EXPECT_GT(opaque, size * size / 4);
            EXPECT_LT(opaque, size * size);
        }
    }
}

TEST_F(ProgramsTest, EachLaysItselfOutAgainWhenTheScreenTurns) {
    // All programs are started before the first turn, so those behind the front window have to lay
    // themselves out too.
    std::vector<std::pair<HWND, const Program*>> running;
    for (const Program& p : kPrograms) running.emplace_back(launch(p.shortcut), &p);
    for (int turn = 0; turn < 2; ++turn) {
        device::rotate_screen();
        settle();
        // The first turn makes the screen 320 wide and the second brings it back to 240, so both
        // directions are covered.
        EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), turn == 0 ? 320 : 240);
        for (auto& [frame, p] : running) expect_laid_out(frame, *p);
    }
}

// Starting a program that runs already brings its window to the front
// instead of opening a second one.
TEST_F(ProgramsTest, ASecondStartBringsTheRunningCopyToTheFront) {
    HWND notes = launch(u"Notes");
    HWND tasks = launch(u"Tasks");
    ASSERT_NE(notes, tasks);
    EXPECT_EQ(launch(u"Notes"), notes);
    // Walks the top-level windows and counts those titled Notes, since equal handles alone
    // wouldn't rule out a second window behind.
    int frames = 0;
    for (HWND w = GetWindow(GetDesktopWindow(), GW_HWNDFIRST); w != nullptr; w = GetWindow(w, GW_HWNDNEXT))
        frames += title_of(w) == u"Notes";
    EXPECT_EQ(frames, 1);
}

TEST_F(ProgramsTest, ActivatingAContactShowsItAndOkGoesBack) {
    HWND frame = launch(u"Contacts");
    HWND list = find_child(frame, WC_LISTVIEW);
    ASSERT_NE(list, nullptr);
    constexpr int kItem = 3;
    RECT r{};
    // LVM_GETITEMRECT reads from left which part of the item is wanted, then overwrites the whole
    // rectangle with the answer in client coordinates.
    r.left = LVIR_BOUNDS;
    ASSERT_TRUE(SendMessage(list, LVM_GETITEMRECT, kItem, reinterpret_cast<LPARAM>(&r)));
    char16_t name[64] = u"";
    LVITEM item;
    item.pszText = name;
    item.cchTextMax = 64;
    SendMessage(list, LVM_GETITEMTEXT, kItem, reinterpret_cast<LPARAM>(&item));
    // An empty name would make the later comparison with the card's title meaningless.
    ASSERT_NE(name[0], 0);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(list, &p);
    // The first tap selects the name, the second activates it.
    tap(p);
    EXPECT_EQ(GetForegroundWindow(), frame);
    tap(p);
    // tap only pauses briefly; settling lets the card finish opening before the foreground window
    // is read.
    settle();
    HWND card = GetForegroundWindow();
    ASSERT_NE(card, frame);
    EXPECT_EQ(title_of(card), name);
    HWND bar = SHFindMenuBar(card);
    ASSERT_NE(bar, nullptr);
    RECT b = window_rect(bar);
    tap(POINT{b.left + 20, (b.top + b.bottom) / 2});  // OK, the left soft key
    settle();
    EXPECT_EQ(GetForegroundWindow(), frame);
    // The card must be destroyed, not merely hidden behind the list.
    EXPECT_FALSE(IsWindow(card));
}

TEST_F(ProgramsTest, CalculatorWorksOutWhatIsKeyed) {
    HWND frame = launch(u"Calculator");
    HWND display = find_child(frame, WC_STATIC);
    ASSERT_NE(display, nullptr);
    // Finds the key by its one-character title among the frame's direct children and clicks it by
    // message, without touching the screen. A label that no child has is reported as a failure.
    auto key = [&](char16_t label) {
        for (HWND c = GetWindow(frame, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT))
            if (title_of(c) == std::u16string(1, label)) {
                SendMessage(c, BM_CLICK, 0, 0);
                return;
            }
        ADD_FAILURE() << "no key " << static_cast<int>(label);
    };
    // Operations are worked out in the order keyed, without precedence: 12+3×2 gives 15×2 = 30,
    // not 18. The minus key is U+2212, while a negative result is shown with a plain hyphen. An
    // operator keyed twice counts once, so 2++3 is 5.
    struct Case {
        std::u16string keys;
        std::u16string shown;
    } cases[] = {
        {u"12+3\u00D72=", u"30"},
        {u"9\u221212=", u"-3"},
        {u"1.5\u00D74=", u"6"},
        {u"7\u00F70=", u"Error"},
        {u"7\u00F70=5", u"Error"},  // only C leaves an error
        {u"2+", u"2"},
        {u"2++3=", u"5"},
        {u"10\u00F74=", u"2.5"},
        {u"C", u"0"},
    };
    for (const Case& c : cases) {
        // Clears what the previous case left, which is vital after a division by zero, where
        // further digits don't remove the error.
        key(u'C');
        for (char16_t k : c.keys) key(k);
        EXPECT_EQ(title_of(display), c.shown) << std::string(c.keys.begin(), c.keys.end());
    }
}

}  // namespace
}  // namespace appstest
