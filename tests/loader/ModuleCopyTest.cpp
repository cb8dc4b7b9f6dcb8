// Each process loads its own copy of a module file; the copy is gone from
// the host's disk as soon as it is loaded, so a run that is killed leaves
// nothing behind.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "device/core/Device.h"
#include "device/installer/Installer.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace {

using namespace ce;
namespace fs = std::filesystem;

TEST(ModuleCopies, NoCopyOutlivesItsLoadingWhileTheProgramsRun) {
    const fs::path temp = fs::path(::testing::TempDir()) / "module-copies";
    fs::remove_all(temp);
    fs::create_directories(temp);
    const char* old_tmpdir = std::getenv("TMPDIR");
    std::string saved = old_tmpdir != nullptr ? old_tmpdir : "";
    ::setenv("TMPDIR", temp.c_str(), 1);

    device::Config config;
    config.host_root = (temp / "device").string();
    device::Device::boot(config);
    ASSERT_EQ(device::install_package(std::string(ZEM_BINARY_DIR) + "/packages/TestPackage"), "");
    for (const char16_t* title : {u"One", u"Two"}) {
        SHELLEXECUTEINFO info;
        info.fMask = 0;
        info.lpFile = u"\\Program Files\\Test Package\\TestProg.exe";
        info.lpParameters = title;
        ASSERT_TRUE(ShellExecuteEx(&info));
    }
    Sleep(10);
    HWND one = FindWindow(u"TestProgram", u"One");
    HWND two = FindWindow(u"TestProgram", u"Two");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    // Two copies, two sets of data.
    EXPECT_EQ(SendMessage(one, WM_APP, 0, 0), 1);
    EXPECT_EQ(SendMessage(one, WM_APP, 0, 0), 2);
    EXPECT_EQ(SendMessage(two, WM_APP, 0, 0), 1);

    // Only the device folder and its state are on the disk.
    for (const auto& entry : fs::directory_iterator(temp)) {
        std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "device" || name == "device.state") << name;
    }
    device::Device::shutdown();
    if (old_tmpdir != nullptr) ::setenv("TMPDIR", saved.c_str(), 1);
    else ::unsetenv("TMPDIR");
    fs::remove_all(temp);
}

}  // namespace
