// The device folder across boots: a reboot of the same folder keeps the
// registry and the files, a fresh boot starts again from the image.
#include <gtest/gtest.h>

#include <filesystem>

#include "device/core/Device.h"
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
}

}  // namespace
