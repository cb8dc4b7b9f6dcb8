// The engine's settings file is written by hand as often as by the settings
// application: its reader must take any bytes and never write past its lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string_view>
#include <vector>

#include "device/core/Device.h"
#include "device/storage/FileSystem.h"
#include "device/storage/Storage.h"
#include "engine/EngineSettings.h"

namespace {
namespace fs = std::filesystem;

zemrick::EngineState g_state;
fs::path g_root;             // the device folder on the host
std::set<fs::path> g_booted;  // what it held after boot

std::set<fs::path> folder_entries() {
    std::set<fs::path> entries;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(g_root, ec), end; !ec && it != end; it.increment(ec))
        entries.insert(it->path());
    return entries;
}

// LOGFILE lines make files of any name (each line closes the one before): an
// input's files go with it, so that a long run does not fill the device
// folder with files of every input.
void remove_what_the_input_made() {
    std::error_code ec;
    for (const fs::path& p : folder_entries())
        if (g_booted.count(p) == 0) fs::remove_all(p, ec);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    device::Device::boot(device::Config{});  // LOGFILE lines open device files
    g_root = device::CurrentFileSystem()->HostRoot();
    g_booted = folder_entries();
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
    remove_what_the_input_made();
    return 0;
}
