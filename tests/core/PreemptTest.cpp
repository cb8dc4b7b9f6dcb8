// Preemption at window calls: a thread that never blocks still lets other
// threads run, at fixed points, the same way on every run.
#include <gtest/gtest.h>

#include <string>

#include "device/core/Device.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace {

using namespace ce;

std::string g_trace;
HWND g_window = nullptr;

// Seven window calls in a row, none of which blocks; the thread's letter
// goes into the trace after each.
DWORD call_loop(void* param) {
    char letter = static_cast<char>(reinterpret_cast<std::uintptr_t>(param));
    for (int i = 0; i < 7; ++i) {
        switch (i % 4) {
            case 0: GetWindowLong(g_window, GWL_STYLE); break;
            case 1: SetWindowLong(g_window, GWL_USERDATA, i); break;
            case 2: IsWindowVisible(g_window); break;
            default: GetWindow(g_window, GW_HWNDFIRST); break;
        }
        g_trace += letter;
    }
    return 0;
}

TEST(PreemptTest, EveryNthWindowCallLetsTheNextRunnableThreadRun) {
    struct Case {
        unsigned every;
        const char* trace;
    };
    // A runs first; at the entry of its Nth call B gets the device, and so on.
    const Case cases[] = {
        {0, "AAAAAAABBBBBBB"},  // off: A runs until it ends
        {1, "ABABABABABABAB"},
        {3, "AABBAAABBBAABB"},
        {8, "AAAAAAABBBBBBB"},  // fewer calls than that: no hand-over
    };
    for (const Case& c : cases) {
        device::Config config;
        config.preempt_every = c.every;
        device::Device::boot(config);
        WNDCLASS wc;
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = u"Plain";
        RegisterClass(&wc);
        g_window = CreateWindowEx(0, u"Plain", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        g_trace.clear();
        DWORD start = GetTickCount();
        HANDLE threads[] = {CreateThread(nullptr, 0, call_loop, reinterpret_cast<void*>(std::uintptr_t{'A'}), 0, nullptr),
                            CreateThread(nullptr, 0, call_loop, reinterpret_cast<void*>(std::uintptr_t{'B'}), 0, nullptr)};
        for (HANDLE t : threads) {
            WaitForSingleObject(t, INFINITE);
            CloseHandle(t);
        }
        EXPECT_EQ(g_trace, c.trace) << "every " << c.every;
        EXPECT_EQ(GetTickCount(), start) << "every " << c.every;  // handing over costs no device time
        device::Device::shutdown();
    }
}

}  // namespace
