// Sending, posting, subclassing and the order in which a thread gets its messages.
#include "DeviceTest.h"
#include "device/core/Input.h"

namespace coretest {
namespace {

using namespace ce;

constexpr UINT kPing = WM_APP + 1;
constexpr UINT kAnswer = WM_APP + 2;
constexpr UINT kQueueWork = WM_APP + 3;
constexpr UINT kSubclassed = WM_APP + 100;

WNDPROC g_previous = nullptr;

// Marks each message with kSubclassed (wParam: the message) and passes it on.
LRESULT subclass_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    records().push_back(Record{hwnd, kSubclassed, msg, 0, GetCurrentThreadId()});
    return CallWindowProc(g_previous, hwnd, msg, wParam, lParam);
}

// kPing: sends kAnswer to the window in wParam and records the answer.
LRESULT ping_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kPing) {
        LRESULT answer = SendMessage(reinterpret_cast<HWND>(wParam), kAnswer, 0, 0);
        records().push_back(Record{hwnd, kPing, 0, answer, GetCurrentThreadId()});
        return 0;
    }
    if (msg == kAnswer) return static_cast<LRESULT>(GetCurrentThreadId());
    return record_proc(hwnd, msg, wParam, lParam);
}

// kQueueWork: queues a posted message, a paint and a timer, in that order of
// asking, and leaves it to the queue to order them.
LRESULT queue_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kQueueWork) {
        SetTimer(hwnd, 7, 10, nullptr);
        InvalidateRect(hwnd, nullptr, FALSE);
        PostMessage(hwnd, WM_USER + 9, 0, 0);
    }
    if (msg == WM_TIMER) KillTimer(hwnd, 7);
    return record_proc(hwnd, msg, wParam, lParam);
}

// On a touch-down the window posts itself follow-up work.
LRESULT followup_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDOWN) PostMessage(hwnd, WM_APP + 7, 0, 0);
    return record_proc(hwnd, msg, wParam, lParam);
}

constexpr UINT kBusy = WM_APP + 20;

// kBusy: keeps the thread busy for wParam ms of device time, then answers 42.
LRESULT busy_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kBusy) {
        Sleep(static_cast<DWORD>(wParam));
        records().push_back(Record{hwnd, kBusy, wParam, 0, GetCurrentThreadId()});
        return 42;
    }
    return record_proc(hwnd, msg, wParam, lParam);
}

constexpr UINT kAskInSend = WM_APP + 21;
constexpr UINT kReplyEarly = WM_APP + 22;

// kAskInSend: records InSendMessage (lParam 1: first from inside a message
// the window sends itself); kReplyEarly: answers 7 at once, works on for
// 100 ms and returns 9, which nobody hears.
LRESULT insend_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kAskInSend) {
        if (lParam == 1) SendMessage(hwnd, kAskInSend, wParam, 0);
        records().push_back(Record{hwnd, kAskInSend, wParam, InSendMessage(), GetCurrentThreadId()});
        return 0;
    }
    if (msg == kReplyEarly) {
        records().push_back(Record{hwnd, kReplyEarly, 0, ReplyMessage(7), GetCurrentThreadId()});
        Sleep(100);
        return 9;
    }
    return record_proc(hwnd, msg, wParam, lParam);
}

// InSendMessage tells a message another thread sent (and waits for) from
// the thread's own; ReplyMessage lets that sender go on before the
// procedure returns.
TEST_F(DeviceTest, InSendMessageAndReplyMessageKnowWhoSentTheMessage) {
    HWND a = spawn_window(u"A");
    SetWindowLong(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(insend_proc));
    WNDCLASS wc;
    wc.lpfnWndProc = insend_proc;
    wc.lpszClassName = u"Local";
    RegisterClass(&wc);
    HWND own = CreateWindowEx(0, u"Local", u"W", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    records().clear();
    SendMessage(a, kAskInSend, 1, 0);      // sent by another thread
    SendMessage(a, kAskInSend, 2, 1);      // from within it, the thread's own send
    PostMessage(a, kAskInSend, 3, 0);      // posted
    SendMessage(own, kAskInSend, 4, 0);    // the driver's own window
    settle();
    const std::vector<Record> expected = {
        {a, kAskInSend, 1, TRUE}, {a, kAskInSend, 2, FALSE}, {a, kAskInSend, 2, TRUE},
        {own, kAskInSend, 4, FALSE}, {a, kAskInSend, 3, FALSE}};
    EXPECT_EQ(recorded({kAskInSend}), expected);

    records().clear();
    DWORD start = GetTickCount();
    EXPECT_EQ(SendMessage(a, kReplyEarly, 0, 0), 7);
    EXPECT_EQ(GetTickCount(), start);
    EXPECT_EQ(SendMessage(own, kReplyEarly, 0, 0), 9);  // nobody to reply to
    Sleep(200);
    settle();
    EXPECT_EQ(recorded({kReplyEarly}), (std::vector<Record>{{a, kReplyEarly, 0, TRUE}, {own, kReplyEarly, 0, FALSE}}));
    DestroyWindow(own);
}

TEST_F(DeviceTest, SubclassFromAnotherThreadThenRestore) {
    HWND a = spawn_window(u"A");
    DWORD owner = GetWindowThreadProcessId(a, nullptr);
    ASSERT_NE(owner, GetCurrentThreadId());

    g_previous = reinterpret_cast<WNDPROC>(
        SetWindowLong(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(subclass_proc)));
    EXPECT_EQ(g_previous, record_proc);
    records().clear();
    PostMessage(a, WM_USER + 1, 0, 0);
    EXPECT_EQ(SendMessage(a, WM_USER + 2, 0, 0), 0);
    settle();
    // Sent first (the sender waits), and both run in the new procedure on the owner's thread.
    const std::vector<Record> expected = {
        {a, kSubclassed, WM_USER + 2, 0}, {a, WM_USER + 2, 0, 0},
        {a, kSubclassed, WM_USER + 1, 0}, {a, WM_USER + 1, 0, 0}};
    EXPECT_EQ(records(), expected);
    for (const Record& r : records()) EXPECT_EQ(r.thread, owner);

    LONG_PTR replaced = SetWindowLong(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_previous));
    EXPECT_EQ(replaced, reinterpret_cast<LONG_PTR>(subclass_proc));
    records().clear();
    PostMessage(a, WM_USER + 3, 0, 0);
    settle();
    EXPECT_EQ(records(), (std::vector<Record>{{a, WM_USER + 3, 0, 0}}));
}

TEST_F(DeviceTest, TwoThreadsSendingToEachOtherAtOnceBothGetAnswers) {
    HWND a = spawn_window(u"A");
    HWND b = spawn_window(u"B");
    SetWindowLong(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ping_proc));
    SetWindowLong(b, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(ping_proc));
    records().clear();
    // A's thread starts its send while B's thread is about to send too: each
    // serves the other's message while it waits for its own answer.
    PostMessage(a, kPing, reinterpret_cast<WPARAM>(b), 0);
    PostMessage(b, kPing, reinterpret_cast<WPARAM>(a), 0);
    settle();
    auto answers = recorded({kPing});
    ASSERT_EQ(answers.size(), 2u);
    std::sort(answers.begin(), answers.end(),
              [](const Record& x, const Record& y) { return x.hwnd < y.hwnd; });
    EXPECT_EQ(static_cast<DWORD>(answers[0].lParam), GetWindowThreadProcessId(b, nullptr));
    EXPECT_EQ(static_cast<DWORD>(answers[1].lParam), GetWindowThreadProcessId(a, nullptr));
}

TEST_F(DeviceTest, PaintAndTimerComeOnlyWhenNothingElseIsQueued) {
    HWND a = spawn_window(u"A");
    SetWindowLong(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(queue_proc));
    records().clear();
    PostMessage(a, kQueueWork, 0, 0);
    Sleep(10);
    settle();
    const std::vector<Record> expected = {
        {a, kQueueWork, 0, 0}, {a, WM_USER + 9, 0, 0}, {a, WM_PAINT, 0, 0}, {a, WM_TIMER, 7, 0}};
    EXPECT_EQ(recorded({kQueueWork, WM_USER + 9, WM_PAINT, WM_TIMER}), expected);
}

// Everything below is queued while the window's thread waits; the input
// goes behind the posted messages, even those posted while it is handled.
TEST_F(DeviceTest, InputWaitsBehindPostedMessagesAndAheadOfPaint) {
    HWND a = spawn_window(u"A");
    SetWindowLong(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(followup_proc));
    records().clear();
    device::inject_touch(device::Touch::Down, 50, 100);
    device::inject_touch(device::Touch::Move, 60, 100);
    device::inject_touch(device::Touch::Up, 60, 100);
    device::inject_key(VK_LEFT);
    PostMessage(a, WM_USER + 1, 0, 0);
    InvalidateRect(a, nullptr, FALSE);
    settle();
    const std::vector<Record> expected = {
        {a, WM_USER + 1, 0, 0},
        {a, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 100)},
        {a, WM_APP + 7, 0, 0},
        {a, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 100)},
        {a, WM_LBUTTONUP, 0, MAKELPARAM(60, 100)},
        {a, WM_KEYDOWN, VK_LEFT, 1},
        {a, WM_KEYUP, VK_LEFT, static_cast<LPARAM>(0xC0000001u)},
        {a, WM_PAINT, 0, 0},
    };
    EXPECT_EQ(recorded({WM_USER + 1, WM_LBUTTONDOWN, WM_APP + 7, WM_MOUSEMOVE, WM_LBUTTONUP, WM_KEYDOWN,
                        WM_KEYUP, WM_PAINT}),
              expected);
}

// Windows of the driver thread for the paint-list cases below.
HWND driver_window(HWND parent = nullptr, DWORD style = WS_VISIBLE) {
    WNDCLASS wc;
    wc.lpfnWndProc = record_proc;
    wc.lpszClassName = u"DriverRecorder";
    RegisterClass(&wc);  // the first call registers it; later ones find it
    if (parent != nullptr) style |= WS_CHILD;
    HWND w = CreateWindowEx(0, u"DriverRecorder", u"", style, 0, 0, 50, 50, parent, nullptr, nullptr, nullptr);
    ValidateRect(w, nullptr);
    return w;
}

// The window the driver thread's next WM_PAINT is for (null: none), looked
// for with a window filter, and left queued.
HWND next_paint(HWND filter = nullptr) {
    MSG msg;
    if (!PeekMessage(&msg, filter, WM_PAINT, WM_PAINT, PM_NOREMOVE)) return nullptr;
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
    return msg.hwnd;
}

// A window destroyed while it waits for a paint gets none, and the others
// still do, oldest first; a hidden window (or one under a hidden parent)
// waits for its paint until it is shown.
TEST_F(DeviceTest, PaintSkipsDestroyedWindowsAndWaitsForHiddenOnes) {
    HWND gone = driver_window();
    HWND kept = driver_window();
    HWND hidden = driver_window();
    HWND parent = driver_window();
    HWND child = driver_window(parent);
    InvalidateRect(gone, nullptr, FALSE);
    InvalidateRect(kept, nullptr, FALSE);
    DestroyWindow(gone);
    EXPECT_EQ(next_paint(), kept);
    ValidateRect(kept, nullptr);

    ShowWindow(hidden, SW_HIDE);
    ShowWindow(parent, SW_HIDE);
    ValidateRect(parent, nullptr);
    InvalidateRect(hidden, nullptr, FALSE);
    InvalidateRect(child, nullptr, FALSE);
    EXPECT_EQ(next_paint(), nullptr);
    ShowWindow(parent, SW_SHOW);
    ValidateRect(parent, nullptr);
    EXPECT_EQ(next_paint(), child);
    ValidateRect(child, nullptr);
    EXPECT_EQ(next_paint(), nullptr);
    ShowWindow(hidden, SW_SHOW);
    EXPECT_EQ(next_paint(), hidden);
}

// A look with a window filter finds paints for that window and its
// descendants only, even when an older window waits too.
TEST_F(DeviceTest, PaintLookWithAWindowFilterTakesItsTreeOnly) {
    HWND older = driver_window();
    HWND parent = driver_window();
    HWND child = driver_window(parent);
    InvalidateRect(older, nullptr, FALSE);
    InvalidateRect(child, nullptr, FALSE);
    EXPECT_EQ(next_paint(parent), child);
    EXPECT_EQ(next_paint(child), child);
    EXPECT_EQ(next_paint(), older);
    ValidateRect(child, nullptr);
    EXPECT_EQ(next_paint(parent), nullptr);
}

// Each thread is told of its own windows' paints only: the driver never
// sees those of the windows of two other threads, and each of them paints
// its own window on its own thread.
TEST_F(DeviceTest, EachThreadPaintsOnlyItsOwnWindows) {
    HWND a = spawn_window(u"A");
    HWND b = spawn_window(u"B");
    HWND mine = driver_window();
    records().clear();
    InvalidateRect(a, nullptr, FALSE);
    InvalidateRect(b, nullptr, FALSE);
    InvalidateRect(mine, nullptr, FALSE);
    EXPECT_EQ(next_paint(), mine);
    ValidateRect(mine, nullptr);
    settle();
    const std::vector<Record> painted = recorded({WM_PAINT});
    ASSERT_EQ(painted.size(), 2u);
    for (const Record& r : painted) EXPECT_EQ(r.thread, GetWindowThreadProcessId(r.hwnd, nullptr));
    EXPECT_TRUE((painted[0].hwnd == a && painted[1].hwnd == b) || (painted[0].hwnd == b && painted[1].hwnd == a));
    EXPECT_EQ(next_paint(), nullptr);
}

TEST_F(DeviceTest, SendMessageTimeoutAnswersInTimeOrGivesUpWhileTheMessageStillRuns) {
    HWND a = spawn_window(u"A");
    SetWindowLong(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(busy_proc));
    DWORD_PTR answer = 0;
    EXPECT_NE(SendMessageTimeout(a, kBusy, 10, 0, SMTO_NORMAL, 100, &answer), 0);
    EXPECT_EQ(answer, 42u);

    DWORD start = GetTickCount();
    EXPECT_EQ(SendMessageTimeout(a, kBusy, 300, 0, SMTO_NORMAL, 100, &answer), 0);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_EQ(GetTickCount() - start, 100u);
    Sleep(300);
    settle();
    EXPECT_EQ(recorded({kBusy}).size(), 2u);  // the one given up on ran to its end

    // A thread that has not looked at its queue for 5 s is hung: no waiting.
    PostMessage(a, kBusy, 8000, 0);
    Sleep(6000);
    start = GetTickCount();
    EXPECT_EQ(SendMessageTimeout(a, WM_USER, 0, 0, SMTO_ABORTIFHUNG, 1000, &answer), 0);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    EXPECT_EQ(GetTickCount(), start);
    Sleep(3000);
    settle();

    // A window of the calling thread answers at once; a dead one fails.
    WNDCLASS wc;
    wc.lpfnWndProc = busy_proc;
    wc.lpszClassName = u"Local";
    RegisterClass(&wc);
    HWND own = CreateWindowEx(0, u"Local", u"W", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(SendMessageTimeout(own, kBusy, 50, 0, SMTO_BLOCK, 10, &answer), 0);
    EXPECT_EQ(answer, 42u);
    DestroyWindow(own);
    EXPECT_EQ(SendMessageTimeout(own, kBusy, 0, 0, SMTO_NORMAL, 10, &answer), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(DeviceTest, DestroyOrderAndDeadHandles) {
    HWND a = spawn_window(u"A");
    EXPECT_FALSE(DestroyWindow(a));  // another thread's window
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    records().clear();
    PostMessage(a, WM_CLOSE, 0, 0);
    settle();
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(recorded({WM_CLOSE, WM_DESTROY}),
              (std::vector<Record>{{a, WM_CLOSE, 0, 0}, {a, WM_DESTROY, 0, 0}}));
    EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
    EXPECT_EQ(GetWindowLong(a, GWL_WNDPROC), 0);
}

TEST_F(DeviceTest, ChildrenHearDestroyAfterTheirParent) {
    WNDCLASS wc;
    wc.lpfnWndProc = record_proc;
    wc.lpszClassName = u"Local";
    ASSERT_NE(RegisterClass(&wc), 0);
    EXPECT_EQ(RegisterClass(&wc), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    HWND parent = CreateWindowEx(0, u"local", u"P", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowEx(0, u"Local", u"C", WS_CHILD, 0, 0, 10, 10, parent, nullptr, nullptr, nullptr);
    HWND grandchild = CreateWindowEx(0, u"Local", u"G", WS_CHILD, 0, 0, 5, 5, child, nullptr, nullptr, nullptr);
    records().clear();
    EXPECT_TRUE(DestroyWindow(parent));
    EXPECT_EQ(recorded({WM_DESTROY}),
              (std::vector<Record>{{parent, WM_DESTROY, 0, 0}, {child, WM_DESTROY, 0, 0},
                                   {grandchild, WM_DESTROY, 0, 0}}));
    EXPECT_FALSE(IsWindow(grandchild));
}

TEST_F(DeviceTest, CreationSendsCreateSizeMoveThenShows) {
    WNDCLASS wc;
    wc.lpfnWndProc = record_proc;
    wc.lpszClassName = u"Local";
    RegisterClass(&wc);
    records().clear();
    HWND w = CreateWindowEx(0, u"Local", u"W", WS_VISIBLE | WS_BORDER, 10, 20, 100, 50, nullptr,
                            nullptr, nullptr, nullptr);
    auto seq = recorded({WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATE});
    ASSERT_EQ(seq.size(), 5u);
    EXPECT_EQ(seq[0].msg, WM_CREATE);
    EXPECT_EQ(seq[1], (Record{w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(98, 48)}));
    EXPECT_EQ(seq[2], (Record{w, WM_MOVE, 0, MAKELPARAM(11, 21)}));
    EXPECT_EQ(seq[3], (Record{w, WM_SHOWWINDOW, 1, 0}));
    EXPECT_EQ(seq[4].msg, WM_ACTIVATE);
    EXPECT_EQ(GetForegroundWindow(), w);
    DestroyWindow(w);
}

}  // namespace
}  // namespace coretest
