// The engine's start (reading a full settings file, a whole start of the
// engine program), the entry steps of its procedures against a full attach
// table, a re-scan of 1024 windows, and a scroll burst against line steps
// sent directly.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "device/core/Device.h"
#include "device/installer/Installer.h"
#include "engine/Attach.h"
#include "engine/Engine.h"
#include "engine/EngineSettings.h"
#include "engine/Procedures.h"
#include "engine/ScrollBurst.h"
#include "support/Allocations.h"
#include "support/SideBySide.h"
#include "platform/api/controls.h"
#include "platform/api/files.h"
#include "platform/api/shell.h"
#include "platform/api/window.h"

namespace {

std::string settings_of_256_lines() {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "APP\t\\Program Files\\Program " + std::to_string(i) + "\\run.exe\r\n";
    for (int i = 0; i < 50; ++i) text += "HIDDEN\tWindow title " + std::to_string(i) + "\r\n";
    text += "ONLY\tTRUE\r\nHAND\tLEFT\r\nTOUCHTAB\tTASKANDMENU\r\nTOUCHSCROLL\tDISABLE\r\n"
            "FORWARD\tPivrane.exe\r\nBACKWARD\tPivrane.exe\r\n";
    return text;
}

void write_settings(const char* path) {
    ce::FILE* out = ce::fopen(path, "w");
    std::string text = settings_of_256_lines();
    ce::fwrite(text.data(), 1, text.size(), out);
    ce::fclose(out);
}

zemrick::EngineState g_state;

void BM_ReadSettingsFile256Lines(benchmark::State& state) {
    device::Device::boot(device::Config{});
    write_settings("\\My Documents\\Zemrick.Cfg");
    for (auto _ : state) {
        zemrick::ResetEngineSettings(g_state);
        ce::FILE* in = ce::fopen("\\My Documents\\Zemrick.Cfg", "r");
        zemrick::ReadSettingsFile(g_state, in);
        ce::fclose(in);
        benchmark::DoNotOptimize(g_state.appCount);
    }
    device::Device::shutdown();
}
BENCHMARK(BM_ReadSettingsFile256Lines);

// From the shell's start of Zemrick.exe until the device is quiet again: the
// module loaded, the control window made, the settings read, the first
// re-scan done. The stop afterwards is not timed.
void BM_EngineStartWith256LineSettings(benchmark::State& state) {
    device::Device::boot(device::Config{});
    device::install_package(std::string(ZEM_BINARY_DIR) + "/package/Zemrick");
    write_settings("\\Program Files\\Zemrick\\Zemrick.Cfg");
    device::Device& dev = device::Device::get();
    for (auto _ : state) {
        state.PauseTiming();
        if (ce::HWND engine = ce::FindWindow(u"TOVARINOSTRELLE", nullptr)) ce::SendMessage(engine, ce::WM_COMMAND, 1, 0);
        ce::Sleep(100);
        state.ResumeTiming();
        ce::SHELLEXECUTEINFO info;
        info.lpFile = u"\\Program Files\\Zemrick\\Zemrick.exe";
        ce::ShellExecuteEx(&info);
        device::Lock lk(dev.mu);
        dev.settle(lk, device::require_self());
    }
    device::Device::shutdown();
}
BENCHMARK(BM_EngineStartWith256LineSettings)->UseRealTime();

ce::LRESULT bare_proc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    return msg == ce::WM_APP ? static_cast<ce::LRESULT>(wParam + 1) : ce::DefWindowProc(hwnd, msg, wParam, lParam);
}

// A device whose attach table is full: windows of the driver's own thread
// fill it, so that its last slot is the 1024th. They are four top-level
// windows with 255 children each, so that the device's own top-level windows
// never use up the top-level windows a scan examines. A hidden window of the
// same class stays unattached: the same message reaches it through its own
// procedure alone.
struct FullTable {
    static constexpr int kParents = 4;
    std::vector<ce::HWND> windows;
    ce::HWND bare = nullptr;
    FullTable() {
        device::Device::boot(device::Config{});
        ce::WNDCLASS wc;
        wc.lpfnWndProc = bare_proc;
        wc.lpszClassName = u"Bench";
        ce::RegisterClass(&wc);
        bare = ce::CreateWindowEx(0, u"Bench", u"", 0, 0, 30, 10, 10, nullptr, nullptr, nullptr, nullptr);
        for (int p = 0; p < kParents; ++p) {
            ce::HWND parent = ce::CreateWindowEx(0, u"Bench", u"", ce::WS_VISIBLE, 0, 30, 10, 10, nullptr, nullptr,
                                                 nullptr, nullptr);
            windows.push_back(parent);
            for (int c = 0; c < zemrick::kAttachSlots / kParents - 1; ++c)
                windows.push_back(ce::CreateWindowEx(0, u"Bench", u"", ce::WS_CHILD | ce::WS_VISIBLE, 0, 0, 10, 10,
                                                     parent, nullptr, nullptr, nullptr));
        }
        zemrick::LoadEngineSettings(nullptr, nullptr);
        ce::WaitForSingleObject(zemrick::g_engine.rescanDoneEvent, ce::INFINITE);
    }
    ~FullTable() {
        zemrick::ShutdownEngine();
        device::Device::shutdown();
    }
    // The window in the table's last slot.
    ce::HWND last() const {
        const zemrick::AttachTable& t = zemrick::g_engine.tables[zemrick::g_engine.currentTable & 1];
        return t.slots[t.attachCount - 1].attachedWindow;
    }
};

// A thousand messages, each through the entry steps to the procedure they
// replaced ("msg_ns" per message), against the same messages to an
// unattached window's own procedure ("bare_ns"), by turns; "ratio" is the
// cost of the engine's procedure in the path, 1 being none.
void BM_EntryStepsWithAFullTable(benchmark::State& state) {
    constexpr int kBatch = 1000;
    FullTable full;
    const ce::HWND target = full.last();
    const ce::HWND bare = full.bare;
    if (zemrick::FindAttachSlot(target) != zemrick::kAttachSlots - 1 || zemrick::FindAttachSlot(bare) >= 0)
        state.SkipWithError(("the table is not as the benchmark needs it: the last window in slot " +
                             std::to_string(zemrick::FindAttachSlot(target)) + ", the bare one in slot " +
                             std::to_string(zemrick::FindAttachSlot(bare))).c_str());
    const long before = bench::allocations();
    bench::side_by_side(
        state, kBatch, [&] { benchmark::DoNotOptimize(ce::SendMessage(target, ce::WM_APP, 1, 0)); },
        [&] { benchmark::DoNotOptimize(ce::SendMessage(bare, ce::WM_APP, 1, 0)); }, {"msg_ns", "bare_ns", 1e-9});
    bench::report_allocations(state, before, kBatch);
}
BENCHMARK(BM_EntryStepsWithAFullTable)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A re-scan over 1024 attached windows (each carried over into the new table).
void BM_RescanOf1024Windows(benchmark::State& state) {
    FullTable full;
    for (auto _ : state) zemrick::RescanWindows();
}
BENCHMARK(BM_RescanOf1024Windows)->Unit(benchmark::kMillisecond);

// The first scan: 1024 windows attached anew.
void BM_FirstScanOf1024Windows(benchmark::State& state) {
    FullTable full;
    for (auto _ : state) {
        state.PauseTiming();
        zemrick::DetachAllWindows();
        state.ResumeTiming();
        zemrick::RescanWindows();
    }
}
BENCHMARK(BM_FirstScanOf1024Windows)->Unit(benchmark::kMillisecond);

// A program thread with a report list of 1200 items: the burst's target.
struct ListProgram {
    static constexpr ce::UINT kStepsHere = ce::WM_APP + 1;  // wParam line steps down, sent on the list's own thread
    ce::HANDLE ready = nullptr;
    ce::HWND frame = nullptr;
    ce::HWND list = nullptr;

    static ce::LRESULT frame_proc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
        if (msg == kStepsHere) {
            auto list = reinterpret_cast<ce::HWND>(lParam);
            for (ce::WPARAM i = 0; i < wParam; ++i) ce::SendMessage(list, ce::WM_VSCROLL, ce::SB_LINEDOWN, 0);
            return 0;
        }
        return ce::DefWindowProc(hwnd, msg, wParam, lParam);
    }
    static ce::DWORD thread(void* param) {
        auto* p = static_cast<ListProgram*>(param);
        ce::WNDCLASS wc;
        wc.lpfnWndProc = frame_proc;
        wc.lpszClassName = u"BenchFrame";
        ce::RegisterClass(&wc);
        p->frame = ce::CreateWindowEx(0, u"BenchFrame", u"Bench", ce::WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                                      nullptr, nullptr);
        p->list = ce::CreateWindowEx(0, ce::WC_LISTVIEW, u"", ce::WS_CHILD | ce::WS_VISIBLE | ce::WS_VSCROLL | ce::LVS_REPORT,
                                     0, 0, 240, 268, p->frame, nullptr, nullptr, nullptr);
        ce::LVCOLUMN column;
        column.mask = ce::LVCF_WIDTH;
        column.cx = 220;
        ce::SendMessage(p->list, ce::LVM_INSERTCOLUMN, 0, reinterpret_cast<ce::LPARAM>(&column));
        char16_t text[] = u"Item";
        for (int i = 0; i < 1200; ++i) {
            ce::LVITEM item;
            item.mask = ce::LVIF_TEXT;
            item.iItem = i;
            item.pszText = text;
            ce::SendMessage(p->list, ce::LVM_INSERTITEM, 0, reinterpret_cast<ce::LPARAM>(&item));
        }
        ce::SetEvent(p->ready);
        ce::MSG msg;
        while (ce::GetMessage(&msg, nullptr, 0, 0)) ce::DispatchMessage(&msg);
        return 0;
    }
    ListProgram() {
        device::Device::boot(device::Config{});
        ready = ce::CreateEvent(nullptr, ce::TRUE, ce::FALSE, nullptr);
        ce::CloseHandle(ce::CreateThread(nullptr, 0, thread, this, 0, nullptr));
        ce::WaitForSingleObject(ready, ce::INFINITE);
        ce::CloseHandle(ready);
    }
    ~ListProgram() { device::Device::shutdown(); }
    void top() { ce::SendMessage(list, ce::WM_VSCROLL, ce::MAKEWPARAM(ce::SB_THUMBPOSITION, 0), 0); }
};

constexpr unsigned kBurstLength = 1000;

// A burst of 1000 line steps from its own thread, against the same 1000
// WM_VSCROLL sent on the list's own thread (BM_LineStepsOnTheListsThread):
// the burst adds one cross-thread round trip per step.
void BM_BurstOf1000LineSteps(benchmark::State& state) {
    ListProgram program;
    zemrick::EngineState& s = zemrick::g_engine;
    for (auto _ : state) {
        state.PauseTiming();
        program.top();
        state.ResumeTiming();
        s.burstTarget = program.list;
        s.burstDown = false;  // away from the finger: down the list
        s.burstSteps = kBurstLength;
        zemrick::StartBurst(zemrick::Axis::Vertical);
        // One wait for the burst thread's end: nothing wakes this thread
        // while the steps go on.
        zemrick::WaitForBurstThreads(ce::INFINITE);
    }
    state.counters["per_step_us"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBurstLength, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BurstOf1000LineSteps)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LineStepsOnTheListsThread(benchmark::State& state) {
    ListProgram program;
    for (auto _ : state) {
        state.PauseTiming();
        program.top();
        state.ResumeTiming();
        ce::SendMessage(program.frame, ListProgram::kStepsHere, kBurstLength, reinterpret_cast<ce::LPARAM>(program.list));
    }
    state.counters["per_step_us"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kBurstLength, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LineStepsOnTheListsThread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
