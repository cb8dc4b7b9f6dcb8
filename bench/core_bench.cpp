// Message paths of the device core: sending, posting, subclass chains, the
// heap allocations they make (reported as allocs_per_msg), the look for
// WM_PAINT, and what must not grow with everything the device ever made.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "device/core/Device.h"
#include "support/Allocations.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace {

using namespace ce;

LRESULT answer_proc(HWND, UINT msg, WPARAM wParam, LPARAM) {
    return msg == WM_APP ? static_cast<LRESULT>(wParam + 1) : 0;
}

WNDPROC g_prev[3];
LRESULT sub0(HWND h, UINT m, WPARAM w, LPARAM l) { return CallWindowProc(g_prev[0], h, m, w, l); }
LRESULT sub1(HWND h, UINT m, WPARAM w, LPARAM l) { return CallWindowProc(g_prev[1], h, m, w, l); }
LRESULT sub2(HWND h, UINT m, WPARAM w, LPARAM l) { return CallWindowProc(g_prev[2], h, m, w, l); }
constexpr WNDPROC kSubs[3] = {sub0, sub1, sub2};

struct BootedDevice {
    BootedDevice() {
        device::Config config;
        device::Device::boot(config);
        WNDCLASS wc;
        wc.lpfnWndProc = answer_proc;
        wc.lpszClassName = u"Bench";
        RegisterClass(&wc);
    }
    ~BootedDevice() { device::Device::shutdown(); }
    static HWND window() {
        return CreateWindowEx(0, u"Bench", u"", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
};


void BM_SendMessageSameThread(benchmark::State& state) {
    BootedDevice dev;
    HWND w = BootedDevice::window();
    long before = bench::allocations();
    WPARAM i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(SendMessage(w, WM_APP, i++, 0));
    bench::report_allocations(state, before);
}
BENCHMARK(BM_SendMessageSameThread);

HWND g_remote = nullptr;
HANDLE g_ready = nullptr;
DWORD remote_thread(void*) {
    g_remote = BootedDevice::window();
    SetEvent(g_ready);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return 0;
}

void BM_SendMessageAcrossThreads(benchmark::State& state) {
    BootedDevice dev;
    g_ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE t = CreateThread(nullptr, 0, remote_thread, nullptr, 0, nullptr);
    WaitForSingleObject(g_ready, INFINITE);
    SendMessage(g_remote, WM_APP, 0, 0);  // warm the queues
    long before = bench::allocations();
    WPARAM i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(SendMessage(g_remote, WM_APP, i++, 0));
    bench::report_allocations(state, before);
    CloseHandle(t);
    CloseHandle(g_ready);
}
BENCHMARK(BM_SendMessageAcrossThreads)->UseRealTime();

void BM_PostThenGetMessage(benchmark::State& state) {
    BootedDevice dev;
    HWND w = BootedDevice::window();
    MSG msg;
    PostMessage(w, WM_APP, 0, 0);
    GetMessage(&msg, nullptr, 0, 0);
    long before = bench::allocations();
    for (auto _ : state) {
        PostMessage(w, WM_APP, 1, 2);
        GetMessage(&msg, nullptr, 0, 0);
        benchmark::DoNotOptimize(DispatchMessage(&msg));
    }
    bench::report_allocations(state, before);
}
BENCHMARK(BM_PostThenGetMessage);

void BM_DispatchThroughSubclassChain(benchmark::State& state) {
    BootedDevice dev;
    HWND w = BootedDevice::window();
    auto depth = static_cast<int>(state.range(0));
    for (int i = 0; i < depth; ++i)
        g_prev[i] = reinterpret_cast<WNDPROC>(
            SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(kSubs[i])));
    MSG msg{w, WM_APP, 1, 0, 0, {}};
    long before = bench::allocations();
    for (auto _ : state) benchmark::DoNotOptimize(DispatchMessage(&msg));
    bench::report_allocations(state, before);
}
BENCHMARK(BM_DispatchThroughSubclassChain)->Arg(1)->Arg(3);

// Makes and destroys N windows, then shows ten live ones with nothing to
// paint; the last of them.
HWND windows_ever_made(int64_t destroyed) {
    for (int64_t i = 0; i < destroyed; ++i) DestroyWindow(BootedDevice::window());
    HWND live = nullptr;
    for (int i = 0; i < 10; ++i) {
        ShowWindow(live = BootedDevice::window(), SW_SHOW);
        ValidateRect(live, nullptr);  // the bench procedure paints nothing
    }
    return live;
}

// Looking for WM_PAINT once N windows have been made and destroyed, beside
// ten live ones of which one needs painting: the look must not grow with
// the windows that ever existed. (An empty look lets device time pass, so
// the paint stays pending here and the look always finds it.)
void BM_PaintLookAfterWindowsEverMade(benchmark::State& state) {
    BootedDevice device;
    HWND live = windows_ever_made(state.range(0));
    InvalidateRect(live, nullptr, FALSE);
    MSG msg;
    for (auto _ : state) benchmark::DoNotOptimize(PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}
BENCHMARK(BM_PaintLookAfterWindowsEverMade)->Arg(10)->Arg(1000)->Arg(10000);

// A look at an empty queue (no paint pending, a live timer not yet due)
// once N windows have been made and destroyed, beside ten live ones: the
// look must not grow with the windows that ever existed. An empty look lets
// a millisecond of device time pass, so the scheduler's turn is counted too.
void BM_EmptyPeekAfterWindowsEverMade(benchmark::State& state) {
    BootedDevice device;
    HWND live = windows_ever_made(state.range(0));
    SetTimer(live, 1, 1000u * 1000u * 1000u, nullptr);
    MSG msg;
    for (auto _ : state) benchmark::DoNotOptimize(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
}
BENCHMARK(BM_EmptyPeekAfterWindowsEverMade)->Arg(10)->Arg(1000)->Arg(10000);

DWORD empty_thread(void*) { return 0; }

// Starting a thread and waiting for its end once N windows have been made
// and destroyed, beside ten live ones: a thread's end must not grow with the
// windows that ever existed (the engine ends a thread for every re-scan).
// Making the host thread is most of this time; see the next benchmark.
void BM_ThreadStartEndAfterWindowsEverMade(benchmark::State& state) {
    BootedDevice device;
    windows_ever_made(state.range(0));
    for (auto _ : state) {
        HANDLE t = CreateThread(nullptr, 0, empty_thread, nullptr, 0, nullptr);
        WaitForSingleObject(t, INFINITE);
        CloseHandle(t);
    }
}
BENCHMARK(BM_ThreadStartEndAfterWindowsEverMade)->Arg(10)->Arg(1000)->Arg(10000)->UseRealTime();

std::chrono::steady_clock::time_point g_thread_returns;

// Makes as many windows as its parameter says and ends with them open.
DWORD windows_thread(void* count) {
    for (auto i = reinterpret_cast<std::intptr_t>(count); i > 0; --i) BootedDevice::window();
    g_thread_returns = std::chrono::steady_clock::now();
    return 0;
}

// The end of a thread alone, from its return until the thread waiting for
// it runs again, once N windows have been made and destroyed: the thread
// made no window, or ten that its end takes down (200 runs, so that the
// benchmark's own windows add at most 2000 to N).
void BM_ThreadEndAfterWindowsEverMade(benchmark::State& state) {
    BootedDevice device;
    windows_ever_made(state.range(0));
    void* owned = reinterpret_cast<void*>(static_cast<std::intptr_t>(state.range(1)));
    for (auto _ : state) {
        HANDLE t = CreateThread(nullptr, 0, windows_thread, owned, 0, nullptr);
        WaitForSingleObject(t, INFINITE);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - g_thread_returns).count());
        CloseHandle(t);
    }
}
BENCHMARK(BM_ThreadEndAfterWindowsEverMade)
    ->ArgsProduct({{10, 1000, 10000}, {0, 10}})
    ->ArgNames({"ever", "owned"})
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// CallWindowProc once N programs have ended: each leaves its module's code
// range behind (recorded here as the loader records it, at addresses no
// code of this process uses), which every call must be checked against.
void BM_CallWindowProcAfterEndedPrograms(benchmark::State& state) {
    BootedDevice device;
    HWND w = BootedDevice::window();
    {
        device::Device& dev = device::Device::get();
        device::Lock lk(dev.mu);
        const std::uintptr_t base = std::uintptr_t{0x7e0000000000};
        for (int64_t i = 0; i < state.range(0); ++i) {
            const std::uintptr_t begin = base + static_cast<std::uintptr_t>(i) * 0x100000;
            dev.dead_modules.push_back(device::DeadModule{begin, begin + 0x80000, u"\\Program Files\\Gone.exe"});
        }
        dev.dead_module_count.store(dev.dead_modules.size());
    }
    WPARAM i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(CallWindowProc(answer_proc, w, WM_APP, i++, 0));
}
BENCHMARK(BM_CallWindowProcAfterEndedPrograms)->Arg(0)->Arg(100);

}  // namespace

BENCHMARK_MAIN();
