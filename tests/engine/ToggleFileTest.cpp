// The engine menu's toggle file "\windows\temp.dat" when the power goes at
// each write of it in turn, and on a full store: the file holds the old two
// bytes or the new two, never fewer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device/core/Device.h"
#include "device/storage/FileSystem.h"
#include "device/storage/Storage.h"
#include "engine/Gestures.h"

namespace {

using zemrick::g_engine;

// "absent", or the file's bytes as digits.
std::string toggle_file() {
    device::StorageLease lease;
    std::string bytes;
    if (lease.fs()->ReadWholeFile(zemrick::kToggleFile, &bytes) != ce::ERROR_SUCCESS) return "absent";
    std::string out;
    for (char c : bytes) out += static_cast<char>('0' + c);
    return out;
}

device::Medium& medium() {
    device::StorageLease lease;
    return lease.fs()->medium();
}

void set_switches(bool task_switch, bool scroll) {
    g_engine.taskSwitchDisabled = task_switch;
    g_engine.scrollDisabled = scroll;
}

TEST(ToggleFile, APowerCutAtEveryWriteLeavesTheOldBytesOrTheNew) {
    const std::string root = ::testing::TempDir() + "/toggle-power-cut-" + std::to_string(::getpid());
    struct Case {
        const char* what;
        bool first;  // no file yet
    };
    for (const Case& c : {Case{"the first file", true}, Case{"a file replaced", false}}) {
        std::vector<std::string> found;
        for (std::uint32_t cut = 1; cut < 10; ++cut) {
            device::Config config;
            config.host_root = root;
            device::Device::boot(config);
            if (!c.first) {
                set_switches(true, false);
                zemrick::WriteToggleFile();
            }
            medium().CutPowerAfter(cut);
            set_switches(false, true);
            zemrick::WriteToggleFile();
            const bool cut_short = device::Device::get().power_failed();
            if (cut_short) device::Device::reboot();
            found.push_back(toggle_file());
            device::Device::shutdown();
            if (!cut_short) break;
        }
        // Made beside it, its one block, put in place; then no cut comes.
        const std::string old = c.first ? "absent" : "10";
        EXPECT_EQ(found, (std::vector<std::string>{old, old, "01", "01"})) << c.what;
    }
    std::filesystem::remove_all(root);
    std::filesystem::remove_all(root + ".state");
}

TEST(ToggleFile, AFullStoreLeavesTheOldFileAndNothingBesideIt) {
    device::Device::boot(device::Config{});
    set_switches(true, true);
    zemrick::WriteToggleFile();
    medium().SetFull(true);
    set_switches(false, false);
    zemrick::WriteToggleFile();
    EXPECT_EQ(toggle_file(), "11");
    {
        device::StorageLease lease;
        ce::DWORD attributes = 0;
        EXPECT_EQ(lease.fs()->GetAttributes(zemrick::kToggleFileNew, &attributes), ce::ERROR_FILE_NOT_FOUND);
    }
    medium().SetFull(false);
    zemrick::WriteToggleFile();
    EXPECT_EQ(toggle_file(), "00");
    device::Device::shutdown();
}

}  // namespace
