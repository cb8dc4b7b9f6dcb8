// The engine's start (reading a full settings file, a whole start of the
// engine program), the entry steps of its procedures against a full attach
// table, and a re-scan of 1024 windows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "device/core/Device.h"
#include "device/installer/Installer.h"
#include "engine/Attach.h"
#include "engine/Engine.h"
#include "engine/EngineSettings.h"
#include "engine/Procedures.h"
#include "support/Allocations.h"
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
// fill it, so a message to the last one walks all 1024 slots.
struct FullTable {
    std::vector<ce::HWND> windows;
    FullTable() {
        device::Device::boot(device::Config{});
        ce::WNDCLASS wc;
        wc.lpfnWndProc = bare_proc;
        wc.lpszClassName = u"Bench";
        ce::RegisterClass(&wc);
        for (int i = 0; i < zemrick::kAttachSlots; ++i)
            windows.push_back(ce::CreateWindowEx(0, u"Bench", u"", ce::WS_VISIBLE, 0, 30, 10, 10, nullptr, nullptr,
                                                 nullptr, nullptr));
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

// One message through the entry steps to the procedure it replaced, against
// the same message to the window's own procedure (BM_MessageToTheBareProcedure).
void BM_EntryStepsWithAFullTable(benchmark::State& state) {
    FullTable full;
    ce::HWND target = full.last();
    long before = bench::allocations();
    for (auto _ : state) benchmark::DoNotOptimize(ce::SendMessage(target, ce::WM_APP, 1, 0));
    bench::report_allocations(state, before);
}
BENCHMARK(BM_EntryStepsWithAFullTable);

void BM_MessageToTheBareProcedure(benchmark::State& state) {
    FullTable full;
    ce::HWND target = full.last();
    zemrick::ShutdownEngine();  // every window has its own procedure again
    for (auto _ : state) benchmark::DoNotOptimize(ce::SendMessage(target, ce::WM_APP, 1, 0));
    zemrick::LoadEngineSettings(nullptr, nullptr);  // for the fixture's stop
    ce::WaitForSingleObject(zemrick::g_engine.rescanDoneEvent, ce::INFINITE);
}
BENCHMARK(BM_MessageToTheBareProcedure);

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

}  // namespace

BENCHMARK_MAIN();
