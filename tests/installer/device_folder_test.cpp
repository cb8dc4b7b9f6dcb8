// The device folder across boots: a reboot of the same folder keeps the
// registry and the files, a fresh boot starts again from the image.
#include <gtest/gtest.h>

#include <filesystem>

#include "device/core/Device.h"
#include "device/installer/Installer.h"
#include "platform/api/files.h"
#include "platform/api/registry.h"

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

}  // namespace
