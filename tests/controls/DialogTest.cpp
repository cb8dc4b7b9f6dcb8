// Dialogs from templates: the order in which a dialog is made, controls by
// identifier with the dialog's font, the dialog manager's keys, the modal
// loop's result, and the owner disabled meanwhile.
#include <gtest/gtest.h>

#include <vector>

#include "ControlsTest.h"
#include "device/core/Input.h"
#include "platform/api/dialogs.h"
#include "platform/api/menus.h"
#include "platform/api/resources.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace {

using namespace ce;
using controlstest::ControlsTest;

constexpr WORD kEdit = 10;
constexpr WORD kButton = 11;

// The label has no tab stop, so the edit is the first control that can take the focus and the
// button is next after Tab.
const DLGITEM_TEMPLATE kItems[] = {
    {u"static", u"Name:", 0xFFFF, 0, 0, 4, 4, 40, 10},
    {u"edit", u"", kEdit, WS_TABSTOP | WS_VISIBLE, 0, 48, 4, 60, 12},
    {u"button", u"Go", kButton, WS_TABSTOP | WS_VISIBLE, 0, 48, 20, 40, 14},
};
// The position and size are in dialog units, not pixels. The last number is the count of kItems
// and must change with it.
const DLG_TEMPLATE kTemplate = {WS_POPUP | WS_VISIBLE | DS_SETFONT | DS_ABSALIGN, 0, 10, 20, 120, 60, u"Ask", 8,
                                u"Tahoma", kItems, 3};

struct Seen {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// Carries the input and the outcome of one dialog between the test and the dialog's thread. It
// sits on the test's stack, so the dialog should have ended before the test returns.
struct DialogRun {
    const DLG_TEMPLATE* t = &kTemplate;
    HWND owner = nullptr;
    LPARAM param = 77;
    INT_PTR result = 0;
    bool done = false;
    HWND dialog = nullptr;
    std::vector<Seen> seen;
    LRESULT dlg_code = 0;  // the edit's answer to WM_GETDLGCODE is the device's own
};

// The dialog procedure gets no pointer to its run, so it finds it here. It must be set before a
// dialog using record_proc is created.
DialogRun* g_run = nullptr;

// Records every message it is given, including those before WM_INITDIALOG, and returns FALSE for
// what it leaves to the dialog manager.
INT_PTR record_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_INITDIALOG) g_run->dialog = hwnd;
    g_run->seen.push_back(Seen{msg, wParam, lParam});
    if (msg == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == kButton)) {
        // The added 1000 shows that the result came through EndDialog: IDOK, which is 1, ends as
        // 1001 and the button as 1011.
        EndDialog(hwnd, LOWORD(wParam) + 1000);
        return TRUE;
    }
    return FALSE;
}

DWORD run_dialog(void* param) {
    auto* run = static_cast<DialogRun*>(param);
    // Blocks in the modal loop, so done stays false for as long as the dialog is up.
    run->result = DialogBoxIndirectParam(nullptr, run->t, run->owner, record_proc, run->param);
    run->done = true;
    return 0;
}

class DialogTest : public ControlsTest {
protected:
    // Settling lets the new thread create the dialog and go idle in its loop, so run.dialog can be
    // read on return.
    void Start(DialogRun& run) {
        g_run = &run;
        thread_ = CreateThread(nullptr, 0, run_dialog, &run, 0, nullptr);
        settle();
    }
    // A test that closes the handle itself sets it to null, so that it is not closed twice here.
    void TearDown() override {
        if (thread_ != nullptr) CloseHandle(thread_);
        ControlsTest::TearDown();
    }
    // The key goes to whatever has the focus, and its effects are complete when this returns.
    static void key(UINT vk) {
        device::inject_key(vk);
        settle();
    }
    static std::vector<UINT> messages(const DialogRun& run, std::initializer_list<UINT> of) {
        std::vector<UINT> out;
        for (const Seen& s : run.seen)
            for (UINT m : of)
                if (s.msg == m) out.push_back(m);
        return out;
    }
    HANDLE thread_ = nullptr;
};

TEST_F(DialogTest, MadeWithFontAndControlsBeforeInitDialogThenShown) {
    DialogRun run;
    Start(run);
    ASSERT_NE(run.dialog, nullptr);
    HWND d = run.dialog;
    // WM_SETFONT comes first, WM_INITDIALOG carries the parameter and the
    // first control with a tab stop.
    std::vector<UINT> order = messages(run, {WM_SETFONT, WM_INITDIALOG});
    ASSERT_EQ(order, (std::vector<UINT>{WM_SETFONT, WM_INITDIALOG}));
    // The assertion above has proved that there is exactly one WM_INITDIALOG, so init is not null
    // below.
    const Seen* init = nullptr;
    for (const Seen& s : run.seen)
        if (s.msg == WM_INITDIALOG) init = &s;
    EXPECT_EQ(init->lParam, 77);
    EXPECT_EQ(reinterpret_cast<HWND>(init->wParam), GetDlgItem(d, kEdit));

    char16_t cls[16];
    GetClassName(d, cls, 16);
    EXPECT_EQ(std::u16string(cls), u"Dialog");
    EXPECT_TRUE(IsWindowVisible(d));
    EXPECT_EQ(GetForegroundWindow(), d);
    EXPECT_EQ(device::foreground_focus(), GetDlgItem(d, kEdit)) << "focus " << device::foreground_focus();
    HFONT font = reinterpret_cast<HFONT>(SendMessage(d, WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    // Controls share the dialog's own font handle and are not given copies.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessage(GetDlgItem(d, kButton), WM_GETFONT, 0, 0)), font);
    char16_t text[16];
    EXPECT_EQ(GetDlgItemText(d, kButton, text, 16), 2);
    EXPECT_EQ(std::u16string(text), u"Go");

    // Dialog units follow the font: the dialog and MapDialogRect agree.
    RECT units{0, 0, 120, 60};
    ASSERT_TRUE(MapDialogRect(d, &units));
    RECT client;
    GetClientRect(d, &client);
    // A horizontal unit is a quarter of the font's average character width. With a width of 6, for
    // example, 120 units become 180 pixels.
    EXPECT_GT(units.right, 120);
    RECT window;
    GetWindowRect(d, &window);
    // An empty rectangle at the template's position turns that one point into pixels.
    RECT origin{10, 20, 10, 20};
    MapDialogRect(d, &origin);
    EXPECT_EQ(window.left, origin.left);
    EXPECT_EQ(window.top, origin.top);
    // The template asks for no border or caption, so the whole window has the width of the mapped
    // units.
    EXPECT_EQ(window.right - window.left, units.right);
    // Ends the dialog while run still exists, as record_proc writes to it through g_run.
    key(VK_ESCAPE);
}

TEST_F(DialogTest, ReturnAndEscapeBecomeOkAndCancel) {
    struct Case {
        const char* what;
        UINT key;
        bool focus_button;
        INT_PTR result;
    };
    const Case cases[] = {
        {"Return on the edit: IDOK", VK_RETURN, false, IDOK + 1000},
        {"Escape: IDCANCEL", VK_ESCAPE, false, IDCANCEL + 1000},
        {"Return on a push button: that button", VK_RETURN, true, kButton + 1000},
    };
    for (const Case& c : cases) {
        DialogRun run;
        Start(run);
        ASSERT_NE(run.dialog, nullptr) << c.what;
        // Tab moves the focus from the edit to the button, which then takes Return as its own
        // click.
        if (c.focus_button) key(VK_TAB);
        key(c.key);
        EXPECT_TRUE(run.done) << c.what;
        EXPECT_EQ(run.result, c.result) << c.what;
        EXPECT_FALSE(IsWindow(run.dialog)) << c.what;
        // The modal loop turns these keys into WM_COMMAND before they are dispatched, so the
        // dialog procedure sees the command alone.
        EXPECT_TRUE(messages(run, {WM_KEYDOWN}).empty()) << c.what << ": the key itself never reaches the dialog";
        // Each case starts a thread of its own, so its handle is closed here before the next
        // Start() overwrites it.
        CloseHandle(thread_);
        thread_ = nullptr;
    }
}

constexpr WORD kCombo = 12;
// CBS_SORT is left out, so the entries keep the order in which they are added and the indexes in
// the cases hold.
const DLGITEM_TEMPLATE kComboItems[] = {
    {u"combobox", u"", kCombo, WS_TABSTOP | WS_VISIBLE | CBS_DROPDOWNLIST, 0, 4, 4, 80, 60},
};
const DLG_TEMPLATE kComboTemplate = {WS_POPUP | WS_VISIBLE | DS_SETFONT | DS_ABSALIGN, 0, 10, 20, 120, 60, u"Pick",
                                     8, u"Tahoma", kComboItems, 1};

// While a combo box's list is open it takes Up, Down, Return and Escape: the
// arrows move its highlight, Return chooses and Escape keeps the choice, and
// neither reaches the dialog as its default button or its cancel; with the
// list closed Return is the dialog's again.
TEST_F(DialogTest, AnOpenDropDownListTakesItsKeys) {
    using Command = std::pair<WORD, WORD>;  // identifier, notification
    struct Case {
        const char* what;
        std::vector<UINT> keys;
        int choice;  // the selection afterwards
        std::vector<Command> commands;
    };
    // Every case starts with entry 1 selected. Up leads to 0, while two Downs go to 2 and stay
    // there. CBN_SELCHANGE is expected when the choice really changes, so Return at once brings
    // CBN_SELENDOK and CBN_CLOSEUP without it.
    const Case cases[] = {
        {"up, return: the entry above", {VK_UP, VK_RETURN}, 0,
         {{kCombo, CBN_SELENDOK}, {kCombo, CBN_CLOSEUP}, {kCombo, CBN_SELCHANGE}}},
        {"up, escape: the choice stays", {VK_UP, VK_ESCAPE}, 1, {{kCombo, CBN_SELENDCANCEL}, {kCombo, CBN_CLOSEUP}}},
        {"down past the end stops there", {VK_DOWN, VK_DOWN, VK_RETURN}, 2,
         {{kCombo, CBN_SELENDOK}, {kCombo, CBN_CLOSEUP}, {kCombo, CBN_SELCHANGE}}},
        {"return at once: the choice stays", {VK_RETURN}, 1, {{kCombo, CBN_SELENDOK}, {kCombo, CBN_CLOSEUP}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogRun run;
        run.t = &kComboTemplate;
        Start(run);
        ASSERT_NE(run.dialog, nullptr);
        HWND combo = GetDlgItem(run.dialog, kCombo);
        for (const char16_t* e : {u"Left", u"Middle", u"Right"})
            SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e));
        SendMessage(combo, CB_SETCURSEL, 1, 0);
        tap(combo, POINT{10, 5});
        ASSERT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
        // Drops what creating the dialog and opening the list reported, so the comparison below
        // covers the keys alone.
        run.seen.clear();
        for (UINT vk : c.keys) key(vk);
        EXPECT_EQ(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
        EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), c.choice);
        EXPECT_FALSE(run.done) << "the dialog goes on";
        std::vector<Command> commands;
        // Pairs are kept in order of arrival, so the order of the notifications is compared too.
        // An IDOK or IDCANCEL that slipped through to the dialog would also show up here.
        for (const Seen& s : run.seen)
            if (s.msg == WM_COMMAND) commands.push_back({LOWORD(s.wParam), HIWORD(s.wParam)});
        EXPECT_EQ(commands, c.commands);
        // The template has no default button, so Return becomes IDOK and the run ends with 1001.
        key(VK_RETURN);
        EXPECT_TRUE(run.done) << "Return with the list closed is the dialog's";
        EXPECT_EQ(run.result, IDOK + 1000);
        CloseHandle(thread_);
        thread_ = nullptr;
    }
}

TEST_F(DialogTest, OwnerIsDisabledWhileTheDialogRuns) {
    DialogRun run;
    run.owner = host_;
    Start(run);
    ASSERT_NE(run.dialog, nullptr);
    EXPECT_FALSE(IsWindowEnabled(host_));
    // For a popup window GetParent answers the owner, not a parent whose client area holds it.
    EXPECT_EQ(GetParent(run.dialog), host_);
    key(VK_RETURN);
    EXPECT_TRUE(run.done);
    EXPECT_TRUE(IsWindowEnabled(host_));
    // The owner has to be enabled again to take the foreground back when the dialog goes.
    EXPECT_EQ(GetForegroundWindow(), host_);
}

// Destroys the dialog on IDOK and does not call EndDialog, so the modal loop has no result to
// return.
INT_PTR destroying_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM) {
    if (msg != WM_COMMAND || LOWORD(wParam) != IDOK) return FALSE;
    DestroyWindow(hwnd);
    return TRUE;
}

DWORD run_destroyed(void* param) {
    auto* run = static_cast<DialogRun*>(param);
    run->result = DialogBoxIndirectParam(nullptr, run->t, nullptr, destroying_proc, 0);
    run->done = true;
    return 0;
}

TEST_F(DialogTest, ADialogDestroyedWithoutEndDialogEndsItsLoopWithMinusOne) {
    DialogRun run;
    // Starts the thread directly because Start() would run record_proc. The procedure used here
    // does not touch g_run, so that is left unset.
    HANDLE t = CreateThread(nullptr, 0, run_destroyed, &run, 0, nullptr);
    settle();
    // Shows that the dialog is still in its loop before the key, so the end can be put down to the
    // destruction.
    EXPECT_FALSE(run.done);
    key(VK_RETURN);
    EXPECT_TRUE(run.done);
    EXPECT_EQ(run.result, -1);
    CloseHandle(t);
}

TEST_F(DialogTest, BadTemplatesAndMissingResourcesFail) {
    DLGITEM_TEMPLATE bad_item{u"NoSuchClass", u"", 5, WS_VISIBLE, 0, 0, 0, 10, 10};
    // A copy of the good template with its items replaced, so the unknown class is the one thing
    // that can fail.
    DLG_TEMPLATE bad = kTemplate;
    bad.items = &bad_item;
    bad.itemCount = 1;
    DialogRun run;
    run.t = &bad;
    // Set even though the dialog fails, since the dialog window may get messages before its
    // control is refused.
    g_run = &run;
    HANDLE t = CreateThread(nullptr, 0, run_dialog, &run, 0, nullptr);
    settle();
    EXPECT_TRUE(run.done) << "a control that cannot be made fails the dialog";
    EXPECT_EQ(run.result, -1);
    CloseHandle(t);

    // The template is looked up by number in the module's resources, and a failed lookup gives -1
    // without running a dialog.
    EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(4711), nullptr, record_proc, 0), -1);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    EXPECT_EQ(EndDialog(host_, 1), FALSE) << "not a dialog";
}

TEST_F(DialogTest, ModelessDialogsAreChildrenOrOwnedWindowsAsTheirTemplateSays) {
    DLG_TEMPLATE child = kTemplate;
    // Without DS_ABSALIGN and with WS_CHILD, the position counts from the host's client area.
    child.style = WS_CHILD | WS_VISIBLE | DS_SETFONT | DS_CONTROL;
    DLG_TEMPLATE popup = kTemplate;
    // WS_VISIBLE is left out on purpose for the check further down that the window stays hidden.
    popup.style = WS_POPUP | DS_SETFONT;
    HWND inner = nullptr, outer = nullptr;
    DialogRun run;
    g_run = &run;
    // Modeless dialogs have no loop of their own. Made on the host's thread, they are served by
    // its message loop, and both record into the same run.
    on_host([&] {
        inner = CreateDialogIndirectParam(nullptr, &child, host_, record_proc, 5);
        outer = CreateDialogIndirectParam(nullptr, &popup, host_, record_proc, 6);
    });
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(GetParent(inner), host_);
    EXPECT_TRUE(IsChild(host_, inner));
    EXPECT_TRUE(IsWindowVisible(inner));
    EXPECT_NE(GetDlgItem(inner, kEdit), nullptr);
    RECT in_host{10, 20, 10, 20};
    // Maps the template's position with the font of the dialog itself, so the expected pixels
    // follow the same units as its placement.
    MapDialogRect(inner, &in_host);
    POINT origin{0, 0};
    MapWindowPoints(inner, host_, &origin, 1);
    EXPECT_EQ(origin.x, in_host.left) << "placed in the parent's client area";
    EXPECT_EQ(origin.y, in_host.top);
    EXPECT_FALSE(IsChild(host_, outer));
    // The popup is owned by the host but is not its child, so IsChild denies it while GW_OWNER
    // names the host.
    EXPECT_EQ(GetWindow(outer, GW_OWNER), host_);
    EXPECT_FALSE(IsWindowVisible(outer)) << "shown only when its template says so";
    EXPECT_EQ(messages(run, {WM_INITDIALOG}).size(), 2u);
    // A window can be destroyed only by the thread that created it. Doing so here also stops
    // messages to record_proc before run goes away.
    on_host([&] {
        DestroyWindow(inner);
        DestroyWindow(outer);
    });
    EXPECT_FALSE(IsWindow(inner));
    // Creating a modeless dialog reports a missing template with null, where the modal call gives
    // -1.
    EXPECT_EQ(CreateDialogParam(nullptr, MAKEINTRESOURCE(4711), host_, record_proc, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
}

TEST_F(DialogTest, WindowsKeepTheirIcons) {
    // Plain numbers serve as icon handles, since the test compares the values it gets back. Two
    // different ones show that the big and small icons are kept apart.
    HICON a = reinterpret_cast<HICON>(0x1234), b = reinterpret_cast<HICON>(0x5678);
    EXPECT_EQ(SendMessage(host_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(a)), 0);
    EXPECT_EQ(SendMessage(host_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(b)), 0);
    EXPECT_EQ(SendMessage(host_, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(a));
    // Setting null takes the small icon away and answers the one it had.
    EXPECT_EQ(SendMessage(host_, WM_SETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(b));
}

}  // namespace
