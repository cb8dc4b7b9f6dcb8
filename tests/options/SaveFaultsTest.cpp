// "Save and Exit" when the power goes at each write of the save in turn:
// after the boot that follows, Zemrick.cfg holds the old settings or the
// new, whole, and the engine runs again, started from the start-up folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "InstalledDevice.h"
#include "device/core/Device.h"
#include "device/core/Programs.h"
#include "device/installer/Installer.h"
#include "device/storage/FileSystem.h"
#include "device/storage/Storage.h"
#include "options/OptionsTest.h"
#include "platform/api/controls.h"
#include "platform/api/propsheet.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"

namespace {

using namespace ce;

constexpr char16_t kSettings[] = u"\\Program Files\\Zemrick\\Zemrick.cfg";
constexpr WPARAM kSaveAndExit = 32774;  // the sheet's "Save and Exit"
constexpr int kHandBox = 1023;
constexpr WPARAM kLeftHanded = 0;  // the box lists "Left handed", "Right handed"

using product_test::engines_running;
using product_test::settle;

// Settings over more than one block of the store, so the save is written in
// several steps that the power can fall between.
std::string settings(const char* hand) {
    std::string text = std::string("HAND\t") + hand + "\r\nTOUCHTAB\tTASKANDMENU\r\n";
    for (int i = 0; i < 250; ++i) text += "APP\tprogram" + std::to_string(i) + ".exe\r\n";
    return text;
}

TEST(SaveFaults, APowerCutAtEveryWriteOfASaveLeavesTheOldFileOrTheNewWhole) {
    const std::string root = ::testing::TempDir() + "/save-power-cut-" + std::to_string(::getpid());
    const std::string before = settings("RIGHT"), after = settings("LEFT");
    ASSERT_GT(before.size(), device::Medium::kBlockBytes);
    std::vector<std::string> found;
    for (std::uint32_t cut = 1; cut < 20; ++cut) {
        device::Config config;
        config.host_root = root;
        device::Device::boot(config);
        ASSERT_EQ(device::install_package(std::string(ZEM_BINARY_DIR) + "/package/Zemrick"), "");
        ASSERT_TRUE(options_test::WriteFile(kSettings, before));
        SHELLEXECUTEINFO info;
        info.lpFile = u"\\Program Files\\Zemrick\\Options.exe";
        ASSERT_TRUE(ShellExecuteEx(&info));
        settle();
        HWND sheet = FindWindow(u"Dialog", u"Options");
        ASSERT_NE(sheet, nullptr);
        HWND page = reinterpret_cast<HWND>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        SendMessage(GetDlgItem(page, kHandBox), CB_SETCURSEL, kLeftHanded, 0);
        {
            device::StorageLease lease;
            lease.fs()->medium().CutPowerAfter(cut);
        }
        PostMessage(sheet, WM_COMMAND, kSaveAndExit, 0);
        Sleep(300);
        settle();
        const bool cut_short = device::Device::get().power_failed();
        if (cut_short) {
            device::Device::reboot();
            settle();
        }
        const std::string file = options_test::ReadFile(kSettings);
        EXPECT_TRUE(file == before || file == after) << "cut after write " << cut << ": " << file.size() << " bytes";
        EXPECT_EQ(engines_running(), 1) << "cut after write " << cut;
        device::Device::shutdown();
        if (!cut_short) {
            EXPECT_EQ(file, after);
            break;
        }
        found.push_back(file == before ? "old" : file == after ? "new" : "torn");
    }
    // The save's writes: the new file made beside the old, its two blocks,
    // then the one step that puts it in place.
    EXPECT_EQ(found, (std::vector<std::string>{"old", "old", "old", "new"}));
    std::filesystem::remove_all(root);
    std::filesystem::remove_all(root + ".state");
}

}  // namespace
