// The engine's settings file is written by hand as often as by the settings
// application: its reader must take any bytes and never write past its lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "device/core/Device.h"
#include "engine/EngineSettings.h"

namespace {
zemrick::EngineState g_state;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    device::Device::boot(device::Config{});  // LOGFILE lines open device files
    // The device's temporary folder goes when the run ends.
    std::atexit([] { device::Device::shutdown(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zemrick::ResetEngineSettings(g_state);
    zemrick::ReadSettingsText(g_state, std::string_view(reinterpret_cast<const char*>(data), size));
    if (g_state.appCount > zemrick::kListEntries || g_state.hiddenCount > zemrick::kListEntries) std::abort();
    for (int i = 0; i < g_state.appCount; ++i)
        if (std::char_traits<char16_t>::length(g_state.appList[i]) >= zemrick::kEntryChars) std::abort();
    if (g_state.logFile != nullptr) {
        ce::fclose(g_state.logFile);
        g_state.logFile = nullptr;
    }
    return 0;
}
