// Activation, focus and capture: the order of their messages, what each
// thread sees of them, and what a thread may not do to another's windows.
#include "DeviceTest.h"
#include "device/core/Input.h"
#include "platform/api/shell.h"

namespace coretest {
namespace {

using namespace ce;

constexpr UINT kAskFocus = WM_APP + 40;
constexpr UINT kAskActive = WM_APP + 41;
constexpr UINT kAskCapture = WM_APP + 42;
constexpr UINT kBusy = WM_APP + 43;

// Answers, on the window's own thread, what that thread sees; kBusy keeps
// the thread busy for wParam ms (recorded once it is over).
LRESULT asking_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case kAskFocus: return reinterpret_cast<LRESULT>(GetFocus());
        case kAskActive: return reinterpret_cast<LRESULT>(GetActiveWindow());
        case kAskCapture: return reinterpret_cast<LRESULT>(GetCapture());
        case kBusy:
            Sleep(static_cast<DWORD>(wParam));
            records().push_back(Record{hwnd, kBusy, wParam, 0, GetCurrentThreadId()});
            return 0;
        default: return record_proc(hwnd, msg, wParam, lParam);
    }
}

class ActivationTest : public DeviceTest {
protected:
    // A window on a thread of its own whose procedure is asking_proc.
    static HWND spawn_asking(const char16_t* title) {
        HWND w = spawn_window(title);
        SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(asking_proc));
        return w;
    }
};

// A top-level window (or a child) of the driver thread.
HWND own_window(const char16_t* title, HWND parent = nullptr) {
    WNDCLASS wc;
    wc.lpfnWndProc = asking_proc;
    wc.lpszClassName = u"DriverAsking";
    RegisterClass(&wc);  // the first call registers it; later ones find it
    DWORD style = WS_VISIBLE | (parent != nullptr ? WS_CHILD : 0);
    return CreateWindowEx(0, u"DriverAsking", title, style, 0, 0, 100, 100, parent, nullptr, nullptr, nullptr);
}

LPARAM handle(HWND h) { return reinterpret_cast<LPARAM>(h); }

// Within one thread the loser and the winner hear WM_ACTIVATE first; the
// winner's default handling then moves the focus, and WM_KILLFOCUS and
// WM_SETFOCUS name each other.
TEST_F(ActivationTest, ActivationWithinOneThreadMovesTheFocusInTheWinnersDefaultHandling) {
    HWND a = own_window(u"A");
    HWND b = own_window(u"B");
    ASSERT_EQ(GetForegroundWindow(), b);
    ASSERT_EQ(GetFocus(), b);
    records().clear();
    EXPECT_EQ(SetActiveWindow(a), b);
    const std::vector<Record> expected = {
        {b, WM_ACTIVATE, WA_INACTIVE, handle(a)},
        {a, WM_ACTIVATE, WA_ACTIVE, handle(b)},
        {b, WM_KILLFOCUS, reinterpret_cast<WPARAM>(a), 0},
        {a, WM_SETFOCUS, reinterpret_cast<WPARAM>(b), 0},
    };
    EXPECT_EQ(recorded({WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}), expected);
    EXPECT_EQ(GetFocus(), a);
    EXPECT_EQ(GetActiveWindow(), a);
    DestroyWindow(a);
    DestroyWindow(b);
}

// GetFocus, GetActiveWindow and GetCapture answer for the calling thread;
// the foreground window is the device's.
TEST_F(ActivationTest, FocusActiveWindowAndCaptureAnswerForTheCallingThread) {
    HWND a = spawn_asking(u"A");
    ASSERT_EQ(GetForegroundWindow(), a);
    SetCapture(a);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(device::foreground_focus(), a);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(a, kAskFocus, 0, 0)), a);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(a, kAskActive, 0, 0)), a);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(a, kAskCapture, 0, 0)), a);

    // A thread that loses the front loses its focus and its active window.
    HWND b = spawn_asking(u"B");
    ASSERT_EQ(GetForegroundWindow(), b);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(a, kAskFocus, 0, 0)), nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(a, kAskActive, 0, 0)), nullptr);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(b, kAskFocus, 0, 0)), b);
    EXPECT_EQ(device::foreground_focus(), b);
}

// SetFocus and SetActiveWindow act on the caller's own windows only, and a
// child cannot be the active window: NULL, and nothing is sent.
TEST_F(ActivationTest, FocusAndActivationRefuseAnotherThreadsWindowsAndChildren) {
    HWND a = spawn_asking(u"A");
    HWND mine = own_window(u"Mine");
    HWND child = own_window(u"Child", mine);
    HWND front = GetForegroundWindow();
    settle();
    records().clear();
    EXPECT_EQ(SetFocus(a), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetActiveWindow(a), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SetActiveWindow(child), nullptr);
    settle();
    EXPECT_TRUE(recorded({WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}).empty());
    EXPECT_EQ(GetForegroundWindow(), front);
    DestroyWindow(mine);
}

// The platform's WM_ACTIVATE names the other window only within a process.
TEST_F(ActivationTest, ActivateNamesTheOtherWindowOnlyWithinOneProcess) {
    struct Started {
        HANDLE process;
        HWND window;
    };
    auto start = [](const char16_t* title) {
        SHELLEXECUTEINFO info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
        info.lpFile = u"\\Windows\\testwin.exe";
        info.lpParameters = title;
        EXPECT_TRUE(ShellExecuteEx(&info));
        settle();
        return Started{info.hProcess, FindWindow(u"TestWindow", title)};
    };
    Started one = start(u"One");
    Started two = start(u"Two");
    ASSERT_EQ(GetForegroundWindow(), two.window);
    device_log().clear();
    SetForegroundWindow(one.window);
    settle();
    EXPECT_TRUE(logged("Two WM_ACTIVATE WA_INACTIVE other=(none)"));
    EXPECT_TRUE(logged("One WM_ACTIVATE WA_ACTIVE other=(none)"));
    for (Started s : {one, two}) {
        PostMessage(s.window, WM_CLOSE, 0, 0);
        WaitForSingleObject(s.process, 1000);
        CloseHandle(s.process);
    }
}

// Activation that leaves a thread reaches it through its queue: a program
// that comes to the front does not wait for the one it replaces, which is
// busy, and that one hears of it when it is done.
TEST_F(ActivationTest, AnActivationDoesNotWaitForTheBusyProgramItReplaces) {
    HWND busy = spawn_asking(u"Busy");
    PostMessage(busy, kBusy, 500, 0);
    records().clear();
    HWND next = spawn_asking(u"Next");
    Sleep(600);
    settle();
    const std::vector<Record> expected = {
        {next, WM_ACTIVATE, WA_ACTIVE, handle(busy)},
        {next, WM_SETFOCUS, 0, 0},
        {busy, kBusy, 500, 0},
        {busy, WM_ACTIVATE, WA_INACTIVE, handle(next)},
        {busy, WM_KILLFOCUS, 0, 0},
    };
    EXPECT_EQ(recorded({WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, kBusy}), expected);
    EXPECT_EQ(GetForegroundWindow(), next);
}

// The window that holds the capture hears that it lost it when it (or the
// window it lies in) is destroyed, hidden or disabled.
TEST_F(ActivationTest, DestroyingHidingOrDisablingTheCaptureHolderSendsCaptureChanged) {
    struct Case {
        const char* what;
        void (*act)(HWND parent);
        UINT after;  // the message that follows WM_CAPTURECHANGED
    };
    const Case cases[] = {
        {"destroyed", [](HWND parent) { DestroyWindow(parent); }, WM_DESTROY},
        {"hidden", [](HWND parent) { ShowWindow(parent, SW_HIDE); }, 0},
        {"disabled", [](HWND parent) { EnableWindow(parent, FALSE); }, WM_ENABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND parent = own_window(u"Parent");
        HWND child = own_window(u"Child", parent);
        SetCapture(child);
        records().clear();
        c.act(parent);
        std::vector<Record> seq = recorded({WM_CAPTURECHANGED, WM_DESTROY, WM_ENABLE});
        ASSERT_FALSE(seq.empty());
        EXPECT_EQ(seq[0], (Record{child, WM_CAPTURECHANGED, 0, 0}));
        if (c.after != 0) {
            ASSERT_GE(seq.size(), 2u);
            EXPECT_EQ(seq[1].msg, c.after);
            EXPECT_EQ(seq[1].hwnd, parent);
        }
        EXPECT_EQ(GetCapture(), nullptr);
        if (IsWindow(parent)) DestroyWindow(parent);
    }
}

}  // namespace
}  // namespace coretest
