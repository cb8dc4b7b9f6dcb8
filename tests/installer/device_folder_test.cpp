// The device folder across boots: a reboot of the same folder keeps the
// registry and the files, a fresh boot starts again from the image; a soft
// reset and a power cut end every program as a loss of power does.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "device/core/Device.h"
#include "device/core/Programs.h"
#include "device/installer/Installer.h"
#include "device/storage/FileSystem.h"
#include "device/storage/Shortcut.h"
#include "device/storage/Storage.h"
#include "platform/api/files.h"
#include "platform/api/registry.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace {

using namespace ce;

void boot(const std::string& root, bool fresh) {
    device::Config config;
    config.host_root = root;
    config.fresh = fresh;
    device::Device::boot(config);
}

DWORD read_value() {
    HKEY key = nullptr;
    DWORD value = 0, size = sizeof value;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Reboot", 0, 0, &key) != ERROR_SUCCESS) return 0;
    RegQueryValueEx(key, u"Count", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    return value;
}

TEST(DeviceFolder, ARebootKeepsTheRegistryAndFilesAFreshBootDoesNot) {
    std::string root = ::testing::TempDir() + "/reboot-device";
    boot(root, true);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Reboot", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    DWORD value = 7;
    RegSetValueEx(key, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    ASSERT_TRUE(CreateDirectory(u"\\My Documents\\Kept", nullptr));
    device::Device::shutdown();

    boot(root, false);
    EXPECT_EQ(read_value(), 7u);
    EXPECT_NE(GetFileAttributes(u"\\my documents\\kept"), 0xFFFFFFFFu);
    device::Device::shutdown();

    boot(root, true);
    EXPECT_EQ(read_value(), 0u);
    EXPECT_EQ(GetFileAttributes(u"\\My Documents\\Kept"), 0xFFFFFFFFu);
    EXPECT_NE(GetFileAttributes(u"\\Windows\\shell32.exe"), 0xFFFFFFFFu);
    device::Device::shutdown();
    std::filesystem::remove_all(root);
    std::filesystem::remove_all(root + ".state");
}

bool write_value(DWORD value) {
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Reboot", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    LONG e = RegSetValueEx(key, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return e == ERROR_SUCCESS;
}

// The registry file is the device's own state: no program reaches it through
// a device path, and a write that does not reach the disk is an error to the
// caller (the installer included), never a quiet success.
TEST(DeviceFolder, TheRegistryLivesOutsideTheDeviceFolderAndAFailedWriteIsReported) {
    namespace fs = std::filesystem;
    const std::string base = ::testing::TempDir() + "/state-device";
    fs::remove_all(base);
    device::Config config;
    config.host_root = base + "/device";
    config.state_dir = base + "/state";
    device::Device::boot(config);
    ASSERT_TRUE(write_value(5));
    EXPECT_TRUE(fs::is_regular_file(base + "/state/registry.txt"));
    for (const auto& entry : fs::recursive_directory_iterator(base + "/device"))
        EXPECT_NE(entry.path().filename(), "registry.txt") << entry.path();
    EXPECT_EQ(GetFileAttributes(u"\\Windows\\registry.txt"), 0xFFFFFFFFu);
    EXPECT_EQ(GetFileAttributes(u"\\..\\state\\registry.txt"), 0xFFFFFFFFu);
    EXPECT_FALSE(DeleteFile(u"\\..\\state\\registry.txt"));

    // A folder in the way of the new file makes every write fail.
    fs::create_directories(base + "/state/registry.txt.tmp");
    EXPECT_FALSE(write_value(6));
    std::string error = device::install_package(std::string(ZEM_BINARY_DIR) + "/packages/TestPackage");
    EXPECT_NE(error, "");
    fs::remove_all(base + "/state/registry.txt.tmp");
    EXPECT_EQ(device::install_package(std::string(ZEM_BINARY_DIR) + "/packages/TestPackage"), "");
    fs::create_directories(base + "/state/registry.txt.tmp");
    EXPECT_NE(device::uninstall_package(u"TestPackage"), "");
    fs::remove_all(base + "/state/registry.txt.tmp");
    device::Device::shutdown();

    // A reboot of the same folders finds the registry again, as the last
    // write that reached the disk left it (the refused value stayed in memory
    // and went with the installer's writes).
    config.fresh = false;
    device::Device::boot(config);
    EXPECT_EQ(read_value(), 6u);
    device::Device::shutdown();
    fs::remove_all(base);
}


// The programs running now, by file name, with their command lines.
std::vector<std::string> running() {
    std::vector<std::string> out;
    device::Device& dev = device::Device::get();
    device::Lock lk(dev.mu);
    for (auto& p : dev.processes)
        if (!p->ended) out.push_back(device::narrow(device::file_name_of(p->path)) + " " + device::narrow(p->cmdline));
    return out;
}

bool write_device_file(const char16_t* path, std::string_view bytes) {
    device::StorageLease lease;
    return lease.fs()->WriteWholeFile(path, bytes, true) == ERROR_SUCCESS;
}

// A soft reset: no program hears of it or writes what it buffered, the store
// and the registry stay as they stand, the clock goes on, and the shell
// starts the start-up folder's shortcuts and programs in name order, passing
// over one that cannot start.
TEST(DeviceFolder, ASoftResetEndsEveryProgramAndStartsTheStartUpFolder) {
    namespace fs = std::filesystem;
    const std::string root = ::testing::TempDir() + "/reset-device-" + std::to_string(::getpid());
    std::vector<std::string> log;
    device::Config config;
    config.host_root = root;
    config.log_sink = [&log](const std::string& line) { log.push_back(line); };
    device::Device::boot(config);
    ASSERT_TRUE(write_device_file(u"\\Windows\\StartUp\\b.lnk", device::WriteShortcut(u"\"\\Windows\\testwin.exe\" Boot")));
    ASSERT_TRUE(write_device_file(u"\\Windows\\StartUp\\a.lnk", "damaged"));
    ASSERT_TRUE(write_device_file(u"\\Windows\\StartUp\\c.exe", "not a program"));
    SHELLEXECUTEINFO info;
    info.lpFile = u"\\Windows\\notes.exe";
    ASSERT_TRUE(ShellExecuteEx(&info));
    ASSERT_TRUE(write_value(9));
    ce::FILE* stream = ce::fopen("\\My Documents\\buffered.txt", "w");
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(ce::fputs("lost", stream), 0);
    const DWORD before = GetTickCount();

    device::Device::reboot();
    const std::vector<std::string> after = running();
    EXPECT_EQ(std::count(after.begin(), after.end(), "notes.exe "), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), "testwin.exe Boot"), 1);
    EXPECT_NE(FindWindow(nullptr, u"Boot"), nullptr);
    EXPECT_GE(GetTickCount(), before);
    EXPECT_EQ(read_value(), 9u);
    EXPECT_EQ(GetFileAttributes(u"\\My Documents\\buffered.txt"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(fs::file_size(fs::path(root) / "My Documents" / "buffered.txt"), 0u);
    for (const char* name : {"a.lnk", "c.exe"}) {
        const std::string said = std::string("cannot start \\Windows\\StartUp\\") + name + " at boot";
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.find(said) != std::string::npos; }))
            << said;
    }
    device::Device::shutdown();
    fs::remove_all(root);
    fs::remove_all(root + ".state");
}

// A power cut: the driver hears of it at its next wait, nothing written after
// it reaches the store or the registry, and the faults stay for the next boot.
TEST(DeviceFolder, APowerCutStopsTheStoreAndTheFaultsOutliveTheBoot) {
    namespace fs = std::filesystem;
    const std::string root = ::testing::TempDir() + "/power-device-" + std::to_string(::getpid());
    device::Config config;
    config.host_root = root;
    device::Device::boot(config);
    {
        device::StorageLease lease;
        lease.fs()->medium().CutPowerAfter(2);
    }
    ASSERT_TRUE(write_device_file(u"\\My Documents\\one.txt", "1"));  // made, one block
    EXPECT_TRUE(device::Device::get().power_failed());
    EXPECT_FALSE(write_device_file(u"\\My Documents\\two.txt", "2"));
    EXPECT_FALSE(write_value(4));
    Sleep(1000);  // the driver's waits end at once
    {
        device::StorageLease lease;
        lease.fs()->medium().SetFull(true);
    }
    device::Device::reboot();
    EXPECT_FALSE(device::Device::get().power_failed());
    EXPECT_EQ(GetFileAttributes(u"\\My Documents\\one.txt"), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributes(u"\\My Documents\\two.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(read_value(), 0u);
    EXPECT_FALSE(write_device_file(u"\\My Documents\\three.txt", "3")) << "the store is still full";
    {
        device::StorageLease lease;
        lease.fs()->medium().SetFull(false);
        lease.fs()->medium().CutPowerAfter(5);
    }
    device::Device::reboot();  // an armed cut outlives a reset with the writes it still waits for
    {
        device::StorageLease lease;
        EXPECT_EQ(lease.fs()->medium().StepsBeforeCut(), 5u);
    }
    device::Device::shutdown();
    fs::remove_all(root);
    fs::remove_all(root + ".state");
}

}  // namespace
