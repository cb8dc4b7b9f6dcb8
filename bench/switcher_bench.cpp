// The switcher's window list over 100 top-level windows (five of them the
// device's programs, with their icons) and one tick of a slide: the step and
// the one copy of the slide bitmap that the paint makes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "device/core/Device.h"
#include "platform/api/gdi.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"
#include "switcher/StripLayout.h"
#include "switcher/WindowList.h"

namespace {

ce::LRESULT plain_proc(ce::HWND h, ce::UINT m, ce::WPARAM w, ce::LPARAM l) { return ce::DefWindowProc(h, m, w, l); }

// Lives on the stack of the benchmark and is handed to the window thread by pointer. The thread
// reads it only up to SetEvent.
struct Windows {
    int count;
    ce::HANDLE ready;
};

ce::DWORD make_windows(void* param) {
    auto* w = static_cast<Windows*>(param);
    for (int i = 0; i < w->count; ++i) {
        // A letter and a digit keep the titles distinct: i = 30 gives "Window E1", and the last of
        // 95, i = 94, gives "Window Q3".
        std::u16string title = u"Window " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                               std::u16string(1, static_cast<char16_t>(u'0' + i / 26));
        ce::CreateWindowEx(0, u"BenchWindow", title.c_str(), ce::WS_VISIBLE, 0, 30, 240, 200, nullptr, nullptr,
                           nullptr, nullptr);
    }
    // Signalled only after the last window is made, so the waiting benchmark never counts a
    // partial set. The thread then keeps pumping messages, as windows belong to the thread that
    // created them.
    ce::SetEvent(w->ready);
    ce::MSG msg;
    while (ce::GetMessage(&msg, nullptr, 0, 0)) ce::DispatchMessage(&msg);
    return 0;
}

void settle() {
    device::Device& dev = device::Device::get();
    device::Lock lk(dev.mu);
    dev.settle(lk, device::require_self());
}

void BM_BuildWindowList100Windows(benchmark::State& state) {
    device::Device::boot(device::Config{});
    for (const char16_t* program : {u"\\Windows\\contacts.exe", u"\\Windows\\notes.exe", u"\\Windows\\calc.exe",
                                    u"\\Windows\\tasks.exe", u"\\Windows\\iexplore.exe"}) {
        ce::SHELLEXECUTEINFO info;
        info.lpFile = program;
        info.nShow = ce::SW_SHOW;
        ce::ShellExecuteEx(&info);
        // Each program comes to rest before the next one starts, so that launches do not overlap.
        settle();
    }
    ce::WNDCLASS wc;
    wc.lpfnWndProc = plain_proc;
    wc.lpszClassName = u"BenchWindow";
    ce::RegisterClass(&wc);
    // 95 plain windows and the five programs make the 100. The event is manual-reset and starts
    // unsignalled.
    Windows w{95, ce::CreateEvent(nullptr, ce::TRUE, ce::FALSE, nullptr)};
    ce::HANDLE t = ce::CreateThread(nullptr, 0, make_windows, &w, 0, nullptr);
    ce::WaitForSingleObject(w.ready, ce::INFINITE);
    // The event only says that the windows exist; their pending work is finished here, before the
    // timing begins.
    settle();
    int count = 0;
    for (auto _ : state) {
        pivrane::WindowEntryBlock block = pivrane::BuildWindowList(nullptr, &count);
        benchmark::DoNotOptimize(block.get());
    }
    state.counters["entries"] = count;
    ce::CloseHandle(w.ready);
    ce::CloseHandle(t);
    device::Device::shutdown();
}
BENCHMARK(BM_BuildWindowList100Windows)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Eight programs at scale 1: a 284x35 slide bitmap, five cells (176x35) copied
// into the 236x69 off-screen picture.
void BM_SlideTick(benchmark::State& state) {
    device::Device::boot(device::Config{});
    ce::HDC screen = ce::CreateCompatibleDC(nullptr);
    ce::HDC slide = ce::CreateCompatibleDC(screen);
    // Eight programs at 36 pixels each, less 4 after the last: 284.
    ce::HBITMAP row = ce::CreateCompatibleBitmap(screen, 36 * 8 - 4, 35);
    ce::SelectObject(slide, row);
    ce::HDC picture = ce::CreateCompatibleDC(screen);
    ce::HBITMAP strip = ce::CreateCompatibleBitmap(screen, 236, 69);
    ce::SelectObject(picture, strip);
    pivrane::SlidePlan plan = pivrane::PlanSlide(8, 5, 0, 1, pivrane::kSlideForward);
    int offset = plan.offset;
    for (auto _ : state) {
        // When SlideTick returns true the offset goes back to the plan's start, so the slide
        // repeats for as many iterations as the benchmark wants.
        if (pivrane::SlideTick(&offset, plan.step, plan.target)) offset = plan.offset;
        // The offset moves the source, not the target: the 176 columns always land at x 29 to 204,
        // inside the 236 wide picture.
        ce::BitBlt(picture, 30 - 1, 6, 36 * 5 - 4, 35, slide, offset, 0, ce::SRCCOPY);
    }
    // The DCs go first, since a bitmap cannot be deleted while it is selected into one.
    ce::DeleteDC(picture);
    ce::DeleteDC(slide);
    ce::DeleteDC(screen);
    ce::DeleteObject(row);
    ce::DeleteObject(strip);
    device::Device::shutdown();
}
BENCHMARK(BM_SlideTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
