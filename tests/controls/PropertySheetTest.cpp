// The property sheet: pages made when first shown, the notifications a page
// hears as the user moves between pages, applies or cancels, the tabs along
// the bottom edge, and a sheet that refits itself when the screen turns.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ControlsTest.h"
#include "device/core/Input.h"
#include "platform/api/propsheet.h"
#include "platform/api/resources.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"

namespace {

using namespace ce;
using controlstest::ControlsTest;

constexpr WORD kEdit = 10;

// A single edit field that can take the focus, which lets a test see where the focus goes when the
// sheet opens.
const DLGITEM_TEMPLATE kPageItems[] = {
    {u"edit", u"", kEdit, WS_TABSTOP | WS_VISIBLE, 0, 4, 4, 60, 12},
};
// The 1 at the end is the number of entries in kPageItems and has to change with that array.
const DLG_TEMPLATE kPageTemplate = {DS_SETFONT, 0, 0, 0, 100, 80, u"Page", 8, u"Tahoma", kPageItems, 1};

// One thing a page heard: its index and the message (WM_NOTIFY by its code).
struct Heard {
    // Position of the page in the sheet, or -1 for a window that index_of does not know.
    int page;
    UINT msg;
    UINT code;
    bool operator==(const Heard& o) const { return page == o.page && msg == o.msg && code == o.code; }
};

// Carries a test's settings to the sheet's thread and its findings back. Both threads reach the
// same object, so it has to outlive the sheet.
struct SheetRun {
    std::vector<Heard> heard;
    // A slot stays null until its page gets WM_INITDIALOG, which is how a test tells that a page
    // was never made.
    std::vector<HWND> pages = std::vector<HWND>(3, nullptr);
    LRESULT kill_answer = 0;   // what every page answers to PSN_KILLACTIVE
    // Indexed by page, so that one page can refuse while the others accept.
    LRESULT apply_answer[3] = {PSNRET_NOERROR, PSNRET_NOERROR, PSNRET_NOERROR};
    // None of the results the tests expect, so an unwritten result shows.
    INT_PTR result = 99;
    bool done = false;
    HWND sheet = nullptr;
    HWND owner = nullptr;
    // The first flag makes the header take its pages from an array of structures; the second turns
    // on the callback that supplies the sheet's window.
    DWORD flags = PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    const DLG_TEMPLATE* second = &kPageTemplate;
    UINT start = 0;
};

// The page procedure and the sheet callback get no pointer to the run, so they find it here. That
// allows one sheet at a time.
SheetRun* g_run = nullptr;

int index_of(HWND page) {
    for (int i = 0; i < 3; ++i)
        if (g_run->pages[static_cast<std::size_t>(i)] == page) return i;
    return -1;
}

// Sent to a page: makes an empty menu bar for its sheet on the sheet's thread.
constexpr UINT kMakeMenuBar = WM_APP + 1;

// Plays all three pages and logs what they hear. The return value just says that a message was
// handled; the real answer to a notification goes into DWL_MSGRESULT, which has to be set before
// returning TRUE.
INT_PTR page_proc(HWND page, UINT msg, WPARAM, LPARAM lParam) {
    if (msg == kMakeMenuBar) {
        SHMENUBARINFO mb;
        mb.hwndParent = GetParent(page);
        mb.dwFlags = SHCMBF_EMPTYBAR;
        SetWindowLong(page, DWL_MSGRESULT, SHCreateMenuBar(&mb));
        return TRUE;
    }
    if (msg == WM_INITDIALOG) {
        auto* psp = reinterpret_cast<const PROPSHEETPAGE*>(lParam);
        // At creation lParam points to the page's own description, whose lParam is the index given
        // in run_sheet. Storing the window here, before any notification, is what lets index_of
        // name the page later.
        g_run->pages[static_cast<std::size_t>(psp->lParam)] = page;
        g_run->heard.push_back(Heard{static_cast<int>(psp->lParam), msg, 0});
        return TRUE;
    }
    if (msg != WM_NOTIFY) return FALSE;
    auto* n = reinterpret_cast<const PSHNOTIFY*>(lParam);
    int i = index_of(page);
    g_run->heard.push_back(Heard{i, msg, n->hdr.code});
    LRESULT result = 0;
    if (n->hdr.code == PSN_KILLACTIVE) result = g_run->kill_answer;
    // Needs a page already recorded at WM_INITDIALOG, because i is used as an index here.
    if (n->hdr.code == PSN_APPLY) result = g_run->apply_answer[i];
    SetWindowLong(page, DWL_MSGRESULT, result);
    return TRUE;
}

int sheet_callback(HWND sheet, UINT msg, LPARAM) {
    // The window is taken at this message because the callback's earlier one comes before the
    // sheet exists.
    if (msg == PSCB_INITIALIZED) g_run->sheet = sheet;
    return 0;
}

// Thread body: PropertySheet does not return until the sheet is closed, so it runs here while the
// test thread works the sheet. The local pages array stays valid for that whole time.
DWORD run_sheet(void* param) {
    auto* run = static_cast<SheetRun*>(param);
    PROPSHEETPAGE pages[3];
    const char16_t* titles[] = {u"One", u"Two", u"Three"};
    for (int i = 0; i < 3; ++i) {
        pages[i].dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
        // The middle page can be given another template through the run; the outer two use the
        // common one.
        pages[i].pResource = i == 1 ? run->second : &kPageTemplate;
        pages[i].pszTitle = titles[i];
        pages[i].pfnDlgProc = page_proc;
        pages[i].lParam = i;
    }
    PROPSHEETHEADER h;
    h.dwFlags = run->flags;
    h.hwndParent = run->owner;
    h.pszCaption = u"Sheet";
    h.nPages = 3;
    h.nStartPage = run->start;
    h.ppsp = pages;
    h.pfnCallback = sheet_callback;
    run->result = PropertySheet(&h);
    run->done = true;
    return 0;
}

class PropertySheetTest : public ControlsTest {
protected:
    void Start(SheetRun& run) {
        // Set before the thread starts, since the callbacks use it as soon as the sheet is being
        // made.
        g_run = &run;
        thread_ = CreateThread(nullptr, 0, run_sheet, &run, 0, nullptr);
        settle();
    }
    void TearDown() override {
        // Closing the handle does not end the thread, so a test has to close its sheet before it
        // returns and its run goes away.
        if (thread_ != nullptr) CloseHandle(thread_);
        ControlsTest::TearDown();
    }
    // Goes in as a device key, not as a message to a chosen window, so it also tests that the
    // sheet handles keys while a page's control has the focus.
    static void key(UINT vk) {
        device::inject_key(vk);
        settle();
    }
    HWND tabs() const { return reinterpret_cast<HWND>(SendMessage(g_run->sheet, PSM_GETTABCONTROL, 0, 0)); }
    void tap_tab(int index) {
        // The rectangle is in the tab control's own coordinates, which is why the tap is aimed at
        // that control.
        RECT r{};
        ASSERT_TRUE(SendMessage(tabs(), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)));
        tap(tabs(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
        settle();
    }
    // Hands over the log and leaves it empty, so the next check sees just what happened since.
    static std::vector<Heard> take(SheetRun& run) { return std::exchange(run.heard, {}); }
    HANDLE thread_ = nullptr;
};

constexpr UINT kInit = WM_INITDIALOG;
constexpr UINT kNotify = WM_NOTIFY;

TEST_F(PropertySheetTest, PagesAreMadeWhenFirstShownAndOnlyMadePagesApply) {
    SheetRun run;
    Start(run);
    ASSERT_NE(run.sheet, nullptr);
    // Opening: the start page only.
    EXPECT_EQ(take(run), (std::vector<Heard>{{0, kInit, 0}, {0, kNotify, PSN_SETACTIVE}}));
    EXPECT_EQ(run.pages[1], nullptr);
    // Asking for a page that has not been made answers null and does not make it.
    EXPECT_EQ(SendMessage(run.sheet, PSM_INDEXTOHWND, 1, 0), 0);
    EXPECT_EQ(device::foreground_focus(), GetDlgItem(run.pages[0], kEdit)) << "a page's controls are the sheet's own";
    EXPECT_EQ(GetParent(run.pages[0]), run.sheet);

    // The third tab: the first page is asked to leave, the third is made and shown.
    tap_tab(2);
    EXPECT_EQ(take(run),
              (std::vector<Heard>{{0, kNotify, PSN_KILLACTIVE}, {2, kInit, 0}, {2, kNotify, PSN_SETACTIVE}}));
    // Leaving a page hides its window but keeps it, which is what makes the return to it below
    // cheap in notifications.
    EXPECT_TRUE(IsWindowVisible(run.pages[2]));
    EXPECT_FALSE(IsWindowVisible(run.pages[0]));
    EXPECT_EQ(SendMessage(tabs(), TCM_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(run.sheet, PSM_GETCURRENTPAGEHWND, 0, 0)), run.pages[2]);

    // Back to the first: it is shown again, not made again.
    tap_tab(0);
    EXPECT_EQ(take(run), (std::vector<Heard>{{2, kNotify, PSN_KILLACTIVE}, {0, kNotify, PSN_SETACTIVE}}));

    // Return is OK: the shown page is left, then every made page applies in order.
    key(VK_RETURN);
    EXPECT_EQ(take(run), (std::vector<Heard>{{0, kNotify, PSN_KILLACTIVE},
                                              {0, kNotify, PSN_APPLY},
                                              {2, kNotify, PSN_APPLY}}));
    // The second page was never opened, so it hears nothing at all, not even the apply.
    EXPECT_TRUE(run.done);
    EXPECT_EQ(run.result, 1);
    EXPECT_FALSE(IsWindow(run.sheet));
    EXPECT_FALSE(IsWindow(run.pages[0])) << "pages go with their sheet";
}

TEST_F(PropertySheetTest, CancelAsksTheShownPageAndResetsTheMadeOnes) {
    struct Case {
        const char* what;
        std::function<void(PropertySheetTest&, SheetRun&)> cancel;
    };
    const Case cases[] = {
        {"Escape", [](PropertySheetTest&, SheetRun&) { key(VK_ESCAPE); }},
        {"a close request", [](PropertySheetTest&, SheetRun& run) { PostMessage(run.sheet, WM_CLOSE, 0, 0); settle(); }},
        {"PSBTN_CANCEL", [](PropertySheetTest&, SheetRun& run) { PostMessage(run.sheet, PSM_PRESSBUTTON, PSBTN_CANCEL, 0); settle(); }},
    };
    for (const Case& c : cases) {
        SheetRun run;
        // Starts on the middle page, so the expected index 1 cannot be mistaken for a default of
        // 0.
        run.start = 1;
        Start(run);
        ASSERT_NE(run.sheet, nullptr) << c.what;
        // Throws away the opening notifications, leaving the log to the cancel.
        take(run);
        c.cancel(*this, run);
        EXPECT_EQ(take(run), (std::vector<Heard>{{1, kNotify, PSN_QUERYCANCEL}, {1, kNotify, PSN_RESET}})) << c.what;
        EXPECT_TRUE(run.done) << c.what;
        EXPECT_EQ(run.result, 0) << c.what;
        // A new thread is started on the next pass, so this one's handle is closed here; the null
        // keeps TearDown from closing it twice.
        CloseHandle(thread_);
        thread_ = nullptr;
    }
}

TEST_F(PropertySheetTest, PagesCanRefuseToBeLeftOrApplied) {
    SheetRun run;
    run.kill_answer = TRUE;
    Start(run);
    tap_tab(1);
    // The log still includes the opening. After the refusal nothing follows: the second page is
    // neither made nor told that it is active.
    EXPECT_EQ(take(run), (std::vector<Heard>{{0, kInit, 0}, {0, kNotify, PSN_SETACTIVE}, {0, kNotify, PSN_KILLACTIVE}}));
    EXPECT_EQ(SendMessage(tabs(), TCM_GETCURSEL, 0, 0), 0) << "the tab stays";
    key(VK_RETURN);
    EXPECT_FALSE(run.done) << "a page that will not be left stops OK";

    run.kill_answer = FALSE;
    tap_tab(1);
    take(run);
    // Page 1 will refuse to apply. The test then moves to page 0 and presses OK, so the sheet has
    // to go back to page 1 by itself.
    run.apply_answer[1] = PSNRET_INVALID_NOCHANGEPAGE;
    tap_tab(0);
    key(VK_RETURN);
    EXPECT_FALSE(run.done);
    EXPECT_EQ(SendMessage(tabs(), TCM_GETCURSEL, 0, 0), 1) << "the page that refused is shown";
    run.apply_answer[1] = PSNRET_NOERROR;
    PostMessage(run.sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    settle();
    EXPECT_TRUE(run.done);
    EXPECT_EQ(run.result, 1);
}

TEST_F(PropertySheetTest, FillsTheScreenWithTabsAlongTheBottomAboveItsMenuBar) {
    SheetRun run;
    // Giving the sheet an owner is what makes it disable the host window until it closes.
    run.owner = host_;
    Start(run);
    ASSERT_NE(run.sheet, nullptr);
    EXPECT_FALSE(IsWindowEnabled(host_)) << "the owner waits for the sheet";
    RECT area;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    // Takes the y where the sheet must end. Page and tabs have to share the sheet without a gap:
    // the page runs from its top to the tabs, and the tabs down to its bottom edge. It reads area
    // by reference, so area must be refreshed after a turn.
    auto check_layout = [&](const char* what, LONG bottom) {
        RECT s, t, p;
        GetWindowRect(run.sheet, &s);
        GetWindowRect(tabs(), &t);
        GetWindowRect(run.pages[0], &p);
        EXPECT_EQ(s.left, 0) << what;
        EXPECT_EQ(s.top, area.top) << what;
        EXPECT_EQ(s.right, GetSystemMetrics(SM_CXSCREEN)) << what;
        EXPECT_EQ(s.bottom, bottom) << what;
        EXPECT_EQ(t.bottom, s.bottom) << what;
        EXPECT_EQ(t.left, s.left) << what;
        EXPECT_EQ(t.right, s.right) << what;
        EXPECT_GT(t.bottom - t.top, 12) << what;
        EXPECT_LT(t.bottom - t.top, 40) << what;
        EXPECT_EQ(p.top, s.top) << what;
        EXPECT_EQ(p.bottom, t.top) << what;
        EXPECT_EQ(p.right - p.left, s.right - s.left) << what;
    };
    // With no menu bar yet, the sheet reaches the bottom of the screen.
    check_layout("as made", GetSystemMetrics(SM_CYSCREEN));

    // A menu bar shortens the sheet; the tabs move up with its bottom edge.
    ASSERT_EQ(SendMessage(run.pages[0], kMakeMenuBar, 0, 0), TRUE);
    HWND bar = SHFindMenuBar(run.sheet);
    ASSERT_NE(bar, nullptr);
    RECT b;
    GetWindowRect(bar, &b);
    check_layout("with a menu bar", b.top);

    // Turned, the sheet fits the new screen, still above its bar.
    device::rotate_screen();
    settle();
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    // Turning moves the bar too, so its rectangle is read again before its top serves as the
    // sheet's new bottom.
    GetWindowRect(bar, &b);
    EXPECT_EQ(b.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(b.right, GetSystemMetrics(SM_CXSCREEN));
    check_layout("turned", b.top);
    key(VK_ESCAPE);
    // Closing the sheet gives the owner back its input.
    EXPECT_TRUE(IsWindowEnabled(host_));
}

TEST_F(PropertySheetTest, BadHeadersAndMissingPagesFail) {
    PROPSHEETPAGE page;
    // Names a resource that does not exist; without PSP_DLGINDIRECT the page's template is looked
    // up by this id.
    page.pszTemplate = MAKEINTRESOURCE(4711);
    PROPSHEETHEADER h;
    h.dwFlags = PSH_PROPSHEETPAGE;
    h.nPages = 1;
    h.ppsp = &page;
    EXPECT_EQ(PropertySheet(&h), -1);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
    // The page is still the missing one, yet the error is the unsupported flag, so flags are
    // checked before templates.
    h.dwFlags = PSH_PROPSHEETPAGE | PSH_MODELESS;
    EXPECT_EQ(PropertySheet(&h), -1);
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    // Puts the accepted flag back, so the page count of zero is what fails next.
    h.dwFlags = PSH_PROPSHEETPAGE;
    h.nPages = 0;
    EXPECT_EQ(PropertySheet(&h), -1);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(PropertySheet(nullptr), -1);
}

}  // namespace
