// The engine's start: reading a full settings file, and a whole start of the
// engine program up to its settings being loaded.
#include <benchmark/benchmark.h>

#include <string>

#include "device/core/Device.h"
#include "device/installer/Installer.h"
#include "engine/EngineSettings.h"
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

}  // namespace

BENCHMARK_MAIN();
