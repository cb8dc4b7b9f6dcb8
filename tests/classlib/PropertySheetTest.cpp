// The class library's sheet and pages on a device: a page's window exists
// only once the page was shown, only those pages store on OK, in sheet
// order; controls bound by identifier hear their own notifications first;
// a rotation reaches the pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device/core/Device.h"
#include "device/core/Input.h"
#include "platform/api/threads.h"
#include "platform/classlib/Application.h"
#include "platform/classlib/Controls.h"
#include "platform/classlib/Frame.h"
#include "platform/classlib/PropertySheet.h"

namespace {

using namespace ce;

constexpr WORD kButton = 10;
constexpr WORD kLabel = 11;

// Only the button carries WS_TABSTOP. Every page is built from these two entries, so both
// identifiers repeat on each page and the page's index is what tells events apart.
const DLGITEM_TEMPLATE kItems[] = {
    {u"button", u"Press", kButton, WS_VISIBLE | WS_TABSTOP, 0, 4, 4, 50, 14},
    {u"static", u"Label", kLabel, WS_VISIBLE, 0, 4, 24, 50, 10},
};
// The closing 2 is the number of entries in kItems and has to change with it.
const DLG_TEMPLATE kPage = {DS_SETFONT, 0, 0, 0, 100, 80, u"Page", 8, u"Tahoma", kItems, 2};

// What the pages did, in order: "page 2 init", "page 0 ok", ...
std::vector<std::string> g_events;

// Called on the sheet's thread while the tests read the list on their own, so they call settle()
// before looking at it.
void record(int page, const char* what) { g_events.push_back("page " + std::to_string(page) + " " + what); }

// A button that takes its own clicks when asked to.
class OwnClicks : public classlib::Button {
public:
    bool takes = false;
    int clicks = 0;

protected:
    // False leaves the notification to the page, where the handler for kButton records "button";
    // true ends it here, so clicks goes up and the page hears nothing.
    bool OnReflectedCommand(WORD code) override {
        if (!takes || code != BN_CLICKED) return false;
        ++clicks;
        return true;
    }
};

// A static that paints itself on its own brush.
class OwnColours : public classlib::Static {
public:
    // The control owns the brush for its whole life: the handler below hands it out for painting
    // after it has returned, so it can't be made and deleted per call.
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    ~OwnColours() override { DeleteObject(brush); }

protected:
    HBRUSH OnReflectedCtlColor(UINT, HDC dc) override {
        SetTextColor(dc, RGB(255, 255, 255));
        return brush;
    }
};

class RecordingPage : public classlib::PropertyPage {
public:
    // Both handlers are set before any window exists. They capture this, so a page must stay where
    // it was built; SheetRun's array constructs its pages in place.
    RecordingPage(int index, const char16_t* title) : PropertyPage(&kPage, title), index_(index) {
        OnCommandId(kButton, [this] { record(index_, "button"); });
        OnMessage(WM_SETTINGCHANGE, [this](WPARAM w, LPARAM) -> LRESULT {
            // Other setting changes reach this handler too; only the reset kind counts as a turn.
            if (w == SETTINGCHANGE_RESET) record(index_, "turned");
            return 0;
        });
    }
    void OnOK() override { record(index_, "ok"); }
    void OnCancel() override { record(index_, "cancel"); }
    OwnClicks button;
    OwnColours label;

protected:
    // Once this has run, button and label share their windows with the template's items:
    // button.Handle() equals Item(kButton).
    void DoDataExchange() override {
        Bind(kButton, button);
        Bind(kLabel, label);
    }
    bool OnInitDialog() override {
        record(index_, "init");
        return PropertyPage::OnInitDialog();
    }
    // Runs at every showing, not just the first: going back to page 0 adds another "shown" with no
    // second "init".
    bool OnSetActive() override {
        record(index_, "shown");
        return true;
    }

private:
    int index_;
};

// Shared by the test and the sheet's thread. The pages live here rather than in the sheet, so
// their handles and counters can still be read after the sheet has gone.
struct SheetRun {
    RecordingPage pages[3] = {{0, u"A"}, {1, u"B"}, {2, u"C"}};
    classlib::PropertySheet* sheet = nullptr;
    INT_PTR result = 0;
    bool done = false;
};

// The sheet lives on this thread's stack, so its pointer is set just before DoModal blocks and
// cleared once it returns. The thread writes to run until the end, so a test must close the sheet
// before its SheetRun goes out of scope.
DWORD run_sheet(void* param) {
    auto* run = static_cast<SheetRun*>(param);
    classlib::PropertySheet sheet(u"Sheet", nullptr);
    for (RecordingPage& p : run->pages) sheet.AddPage(&p);
    run->sheet = &sheet;
    run->result = sheet.DoModal();
    run->sheet = nullptr;
    run->done = true;
    return 0;
}

class ClasslibTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        device::Device::boot(device::Config{});
    }
    void TearDown() override {
        if (thread_ != nullptr) CloseHandle(thread_);
        device::Device::shutdown();
    }
    // The sheet runs on another thread, so input has to be followed by this before a check. The
    // device's mutex is held when its settle is entered.
    static void settle() {
        device::Device& dev = device::Device::get();
        device::Lock lk(dev.mu);
        dev.settle(lk, device::require_self());
    }
    // Settling between down and up lets the press be handled before the release arrives.
    static void tap(POINT screen) {
        device::inject_touch(device::Touch::Down, screen.x, screen.y);
        settle();
        device::inject_touch(device::Touch::Up, screen.x, screen.y);
        settle();
    }
    static void tap_window(HWND hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        tap(POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    // A sheet pointer that is set shows the thread has reached DoModal and not come back. The
    // fixture keeps one thread handle, so call this once per test.
    void Start(SheetRun& run) {
        thread_ = CreateThread(nullptr, 0, run_sheet, &run, 0, nullptr);
        settle();
        ASSERT_NE(run.sheet, nullptr);
    }
    // The item's rectangle is in the tab control's client coordinates, while a tap needs screen
    // coordinates. The tap settles, so the page is up on return.
    void ShowTab(SheetRun& run, int index) {
        HWND tabs = reinterpret_cast<HWND>(SendMessage(run.sheet->Handle(), PSM_GETTABCONTROL, 0, 0));
        RECT r{};
        SendMessage(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(tabs, &p);
        tap(p);
    }
    HANDLE thread_ = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(ClasslibTest, APageExistsOnceShownAndOnlyShownPagesStoreInSheetOrder) {
    SheetRun run;
    Start(run);
    EXPECT_EQ(g_events, (Events{"page 0 init", "page 0 shown"}));
    EXPECT_NE(run.pages[0].Handle(), nullptr);
    EXPECT_EQ(run.pages[1].Handle(), nullptr);
    EXPECT_EQ(run.pages[2].Handle(), nullptr);

    ShowTab(run, 2);
    ShowTab(run, 0);
    // Page 0 kept its window while page 2 was in front, so its return brings no "init".
    EXPECT_EQ(g_events, (Events{"page 0 init", "page 0 shown", "page 2 init", "page 2 shown", "page 0 shown"}));
    EXPECT_EQ(run.pages[1].Handle(), nullptr);

    g_events.clear();
    device::inject_key(VK_RETURN);
    settle();
    EXPECT_EQ(g_events, (Events{"page 0 ok", "page 2 ok"}));
    EXPECT_TRUE(run.done);
    EXPECT_EQ(run.result, IDOK);
    for (RecordingPage& p : run.pages) EXPECT_EQ(p.Handle(), nullptr) << "the windows went with the sheet";
}

TEST_F(ClasslibTest, CancelTellsTheShownPagesOnly) {
    SheetRun run;
    Start(run);
    ShowTab(run, 1);
    g_events.clear();
    device::inject_key(VK_ESCAPE);
    settle();
    // Page 2 was never opened, so it has nothing to cancel.
    EXPECT_EQ(g_events, (Events{"page 0 cancel", "page 1 cancel"}));
    EXPECT_EQ(run.result, IDCANCEL);
}

TEST_F(ClasslibTest, BoundControlsHearTheirOwnNotificationsFirst) {
    SheetRun run;
    Start(run);
    RecordingPage& page = run.pages[0];
    ASSERT_EQ(page.button.Handle(), page.Item(kButton));
    g_events.clear();
    tap_window(page.button.Handle());
    EXPECT_EQ(g_events, (Events{"page 0 button"})) << "the button leaves its click to the page";
    page.button.takes = true;
    // The list isn't cleared before this second tap, so a single entry afterwards proves the page
    // missed it.
    tap_window(page.button.Handle());
    EXPECT_EQ(page.button.clicks, 1);
    EXPECT_EQ(g_events, (Events{"page 0 button"})) << "the page never hears a click the button took";

    // The page is asked for the label's colours; the label answers itself.
    HDC dc = GetDC(page.label.Handle());
    // The message goes to the page with the label's window in its last parameter; getting the
    // label's own brush back shows it was passed on.
    EXPECT_EQ(SendMessage(page.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(page.label.Handle())),
              reinterpret_cast<LRESULT>(page.label.brush));
    EXPECT_EQ(GetTextColor(dc), RGB(255, 255, 255));
    ReleaseDC(page.label.Handle(), dc);
    // Closes the sheet while run still exists.
    device::inject_key(VK_ESCAPE);
    settle();
}

TEST_F(ClasslibTest, ARotationReachesEveryMadePage) {
    SheetRun run;
    Start(run);
    ShowTab(run, 1);
    g_events.clear();
    device::rotate_screen();
    settle();
    // Sorted because the order in which pages hear of the turn is not what is tested.
    std::sort(g_events.begin(), g_events.end());
    EXPECT_EQ(g_events, (Events{"page 0 turned", "page 1 turned"})) << "the hidden page too";
    RECT sheet, page;
    GetWindowRect(run.sheet->Handle(), &sheet);
    GetWindowRect(run.pages[0].Handle(), &page);
    EXPECT_EQ(sheet.right, 320) << "the sheet fits the turned screen";
    EXPECT_EQ(page.right, 320);
    device::inject_key(VK_ESCAPE);
    settle();
}

// A frame that runs a body from its creation, as a program's hidden main frame does.
class BodyFrame : public classlib::FrameWindow {
public:
    bool refuse = false;
    bool created = false;
    classlib::Window* main_seen = nullptr;

protected:
    // The base class goes first; if it fails, or refuse is set, created stays false and Create
    // reports failure.
    bool OnCreate(const CREATESTRUCT& cs) override {
        if (!FrameWindow::OnCreate(cs) || refuse) return false;
        created = true;
        main_seen = classlib::Window::MainWindowOfThread();
        return true;
    }
};

class TestApp : public classlib::Application {
public:
    BodyFrame frame;
    bool made = false;
    // Both flags start opposite to what the test expects, so an InitInstance that never ran fails
    // it.
    bool refused_made = true;

protected:
    bool InitInstance() override {
        // Set before Create, because OnCreate looks up the thread's main window while the frame is
        // still being made.
        SetMainWindow(&frame);
        made = frame.Create(u"Frame");
        BodyFrame refusing;
        refusing.refuse = true;
        refused_made = refusing.Create(u"Refused");
        return false;
    }
};

DWORD run_app(void* param) {
    static_cast<TestApp*>(param)->Start(nullptr, u"", SW_SHOW);
    return 0;
}

TEST_F(ClasslibTest, AFrameRunsItsCreationAndIsTheThreadsMainWindow) {
    TestApp app;
    HANDLE t = CreateThread(nullptr, 0, run_app, &app, 0, nullptr);
    settle();
    CloseHandle(t);
    EXPECT_TRUE(app.made);
    EXPECT_TRUE(app.frame.created);
    EXPECT_EQ(app.frame.main_seen, &app.frame);
    EXPECT_FALSE(IsWindowVisible(app.frame.Handle())) << "never shown";
    EXPECT_FALSE(app.refused_made) << "OnCreate refused the window";
    // The main window is kept per thread: the app's thread saw its frame, the test's own thread
    // has none.
    EXPECT_EQ(classlib::Window::MainWindowOfThread(), nullptr) << "another thread's main window";
}

}  // namespace
