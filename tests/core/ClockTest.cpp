// The device clock: Sleep, timers and waits in virtual time, and real time.
#include "DeviceTest.h"

#include <chrono>

namespace coretest {
namespace {

using namespace ce;

std::vector<std::pair<std::string, DWORD>> g_events;

DWORD sleeper(void* param) {
    auto ms = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(param));
    Sleep(ms);
    g_events.push_back({"woke " + std::to_string(ms), GetTickCount()});
    return ms;
}

LRESULT timer_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_APP) SetTimer(hwnd, 1, 100, nullptr);
    if (msg == WM_TIMER) g_events.push_back({"timer", GetTickCount()});
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

HANDLE g_event = nullptr;

DWORD waiter(void* param) {
    DWORD result = WaitForSingleObject(g_event, static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(param)));
    g_events.push_back({result == WAIT_OBJECT_0 ? "signalled" : "timed out", GetTickCount()});
    return 0;
}

DWORD note_running(void*) {
    g_events.push_back({"ran", GetTickCount()});
    return 0;
}

// Polling loops, legal on the platform: they must see the clock move.
DWORD poll_with_sleep_zero(void*) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 50) Sleep(0);
    return GetTickCount() - start;
}

DWORD poll_with_peek(void*) {
    SetTimer(nullptr, 0, 30, nullptr);
    DWORD start = GetTickCount();
    MSG msg;
    while (!PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
    return GetTickCount() - start;
}

// Loops that poll calls which answer at once, without ever waiting: legal on
// the preemptive platform, where other threads run and time passes meanwhile.
DWORD set_event_later(void* param) {
    Sleep(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(param)));
    SetEvent(g_event);
    return 0;
}

DWORD poll_zero_wait(void*) {
    g_event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    DWORD start = GetTickCount();
    CloseHandle(CreateThread(nullptr, 0, set_event_later, reinterpret_cast<void*>(20), 0, nullptr));
    while (WaitForSingleObject(g_event, 0) == WAIT_TIMEOUT) {
    }
    CloseHandle(g_event);
    return GetTickCount() - start;
}

int nap_main(HINSTANCE, HINSTANCE, LPWSTR, int) {
    Sleep(25);
    return 7;
}

DWORD poll_exit_code(void*) {
    HANDLE process = start_program(u"\\Windows\\nap.exe", nap_main);
    DWORD start = GetTickCount();
    DWORD code = 0;
    while (GetExitCodeProcess(process, &code) && code == STILL_ACTIVE) {
    }
    CloseHandle(process);
    return code == 7 ? GetTickCount() - start : 0;
}

DWORD brief_window(void* param) {
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"Brief";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, u"Brief", u"Brief", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    Sleep(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(param)));
    DestroyWindow(hwnd);
    return 0;
}

DWORD poll_window(void*) {
    DWORD start = GetTickCount();
    CloseHandle(CreateThread(nullptr, 0, brief_window, reinterpret_cast<void*>(30), 0, nullptr));
    HWND hwnd;
    while ((hwnd = FindWindow(u"Brief", nullptr)) == nullptr) {
    }
    while (IsWindow(hwnd)) {
    }
    return GetTickCount() - start;
}

DWORD busy_wait(void*) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 100) {
    }
    return GetTickCount() - start;
}

class ClockTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        g_events.clear();
    }
};

TEST_F(ClockTest, SleepersWakeInDeadlineOrderAtExactTimes) {
    DWORD start = GetTickCount();
    HANDLE t300 = CreateThread(nullptr, 0, sleeper, reinterpret_cast<void*>(300), 0, nullptr);
    HANDLE t100 = CreateThread(nullptr, 0, sleeper, reinterpret_cast<void*>(100), 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(t300, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(GetTickCount() - start, 300u);
    const std::vector<std::pair<std::string, DWORD>> expected = {{"woke 100", start + 100},
                                                                 {"woke 300", start + 300}};
    EXPECT_EQ(g_events, expected);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t100, &code));
    EXPECT_EQ(code, 100u);
    CloseHandle(t300);
    CloseHandle(t100);
}

TEST_F(ClockTest, TimerFiresEveryIntervalOfDeviceTime) {
    HWND a = spawn_window(u"A");
    SetWindowLong(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(timer_proc));
    DWORD start = GetTickCount();
    PostMessage(a, WM_APP, 0, 0);
    Sleep(350);
    settle();
    const std::vector<std::pair<std::string, DWORD>> expected = {
        {"timer", start + 100}, {"timer", start + 200}, {"timer", start + 300}};
    EXPECT_EQ(g_events, expected);
}

TEST_F(ClockTest, WaitTimesOutOrIsSignalledInDeviceTime) {
    g_event = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    DWORD start = GetTickCount();
    EXPECT_EQ(WaitForSingleObject(g_event, 250), WAIT_TIMEOUT);
    EXPECT_EQ(GetTickCount() - start, 250u);
    EXPECT_EQ(WaitForSingleObject(g_event, 0), WAIT_TIMEOUT);

    // An auto-reset event releases exactly one of two waiters per SetEvent.
    HANDLE w1 = CreateThread(nullptr, 0, waiter, reinterpret_cast<void*>(1000), 0, nullptr);
    HANDLE w2 = CreateThread(nullptr, 0, waiter, reinterpret_cast<void*>(1000), 0, nullptr);
    start = GetTickCount();
    Sleep(100);
    SetEvent(g_event);
    settle();
    WaitForSingleObject(w1, INFINITE);
    WaitForSingleObject(w2, INFINITE);
    const std::vector<std::pair<std::string, DWORD>> expected = {{"signalled", start + 100},
                                                                 {"timed out", start + 1000}};
    EXPECT_EQ(g_events, expected);
    EXPECT_EQ(WaitForSingleObject(g_event, 0), WAIT_TIMEOUT);  // the release used it up
    CloseHandle(w1);
    CloseHandle(w2);
    CloseHandle(g_event);
    EXPECT_EQ(WaitForSingleObject(g_event, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(ClockTest, ManualResetEventReleasesEveryWaiterAndStaysSet) {
    g_event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE w1 = CreateThread(nullptr, 0, waiter, reinterpret_cast<void*>(INFINITE), 0, nullptr);
    HANDLE w2 = CreateThread(nullptr, 0, waiter, reinterpret_cast<void*>(INFINITE), 0, nullptr);
    settle();
    SetEvent(g_event);
    WaitForSingleObject(w1, INFINITE);
    WaitForSingleObject(w2, INFINITE);
    EXPECT_EQ(g_events.size(), 2u);
    EXPECT_EQ(WaitForSingleObject(g_event, 0), WAIT_OBJECT_0);
    ResetEvent(g_event);
    EXPECT_EQ(WaitForSingleObject(g_event, 0), WAIT_TIMEOUT);
    CloseHandle(w1);
    CloseHandle(w2);
    CloseHandle(g_event);
}

TEST_F(ClockTest, PollingLoopsLetDeviceTimePass) {
    struct Case {
        const char* what;
        LPTHREAD_START_ROUTINE loop;
        DWORD elapsed_ms;
    };
    const Case cases[] = {
        {"Sleep(0)", poll_with_sleep_zero, 50},
        {"empty PeekMessage", poll_with_peek, 30},
        {"zero wait on an event another thread sets", poll_zero_wait, 20},
        {"GetExitCodeProcess until the program ends", poll_exit_code, 25},
        {"FindWindow until it appears, IsWindow until it goes", poll_window, 30},
        {"GetTickCount busy-wait", busy_wait, 100},
    };
    for (const Case& c : cases) {
        HANDLE t = CreateThread(nullptr, 0, c.loop, nullptr, 0, nullptr);
        EXPECT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0) << c.what;
        DWORD elapsed = 0;
        GetExitCodeThread(t, &elapsed);
        EXPECT_EQ(elapsed, c.elapsed_ms) << c.what;
        CloseHandle(t);
        // The driver polls as any thread does.
        EXPECT_EQ(c.loop(nullptr), c.elapsed_ms) << c.what << " on the driver";
    }
    // Only the busy-wait went on long enough to be reported: once for each
    // thread that did it, and neither was ended for it.
    std::vector<std::string> reports;
    for (const std::string& line : device_log())
        if (line.find("times without waiting once") != std::string::npos) reports.push_back(line);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("device: driver-thread (thread "), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("device: driver (thread "), std::string::npos) << reports[1];
    EXPECT_NE(reports[1].find(" polled 100000 times without waiting once"), std::string::npos) << reports[1];
}

// While another thread can run, a poll hands it the device at no cost in time.
TEST_F(ClockTest, APollLetsARunnableThreadGoFirst) {
    DWORD start = GetTickCount();
    HANDLE t = CreateThread(nullptr, 0, note_running, nullptr, 0, nullptr);
    Sleep(0);
    EXPECT_EQ(g_events.size(), 1u);
    EXPECT_EQ(GetTickCount(), start);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
}

DWORD ticker(void*) {
    for (int i = 0; i < 6; ++i) {
        Sleep(7);
        g_events.push_back({"tick", GetTickCount()});
    }
    return 0;
}

DWORD busy_waiter(void*) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 12) {
    }
    g_events.push_back({"waited", GetTickCount()});
    return 0;
}

// A run of a ticking thread, a busy-waiting one and the driver, which waits
// twice and notes the time: on the virtual clock with Sleep, or keeping pace
// with the host, each wait a wait_live whose look names its end only at its
// second look. Answers what happened when, and how many looks there were.
std::vector<std::pair<std::string, DWORD>> paced_run(bool paced, int* looks = nullptr) {
    g_events.clear();
    device::Device& dev = device::Device::boot(device::Config{});
    HANDLE threads[] = {CreateThread(nullptr, 0, ticker, nullptr, 0, nullptr),
                        CreateThread(nullptr, 0, busy_waiter, nullptr, 0, nullptr)};
    Sleep(3);
    if (paced) {
        device::Lock lk(dev.mu);
        dev.keep_pace_with_host(lk);
    }
    for (DWORD ms : {15u, 20u}) {
        if (!paced) {
            Sleep(ms);
        } else {
            device::Lock lk(dev.mu);
            const std::uint64_t end = dev.now_ms() + ms;
            int seen = 0;
            dev.wait_live(lk, device::require_self(), [&](std::uint64_t) {
                device::Device::LiveAnswer answer;
                // First only a look again soon; from the second on, the end.
                if (seen++ == 0) answer.look_again = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
                else answer.wake_ms = end;
                return answer;
            });
            if (looks != nullptr) *looks += seen;
        }
        g_events.push_back({"driver", GetTickCount()});
    }
    for (HANDLE t : threads) {
        WaitForSingleObject(t, INFINITE);
        CloseHandle(t);
    }
    device::Device::shutdown();
    return g_events;
}

// Keeping pace with the host changes when the device runs, never what it
// does: the run is the virtual clock's, event for event, and the device's
// time never runs ahead of the host's.
TEST(PacedClock, KeepsPaceWithTheHostAndGivesTheVirtualRun) {
    const auto virtual_run = paced_run(false);
    ASSERT_EQ(virtual_run.size(), 9u);
    EXPECT_EQ(virtual_run.back(), (std::pair<std::string, DWORD>{"tick", 42}));
    int looks = 0;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(paced_run(true, &looks), virtual_run);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(42 - 3));
    EXPECT_GE(looks, 4);
}

TEST(RealClock, FollowsHostTime) {
    device::Config config;
    config.virtual_clock = false;
    device::Device::boot(config);
    DWORD start = GetTickCount();
    Sleep(20);
    EXPECT_GE(GetTickCount() - start, 20u);
    device::Device::shutdown();
}

}  // namespace
}  // namespace coretest
