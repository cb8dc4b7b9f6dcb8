// Installing and removing a package on a booted device: the setup library's
// calls around the copying, shortcuts, registry values, program modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "device/core/Device.h"
#include "device/core/Programs.h"
#include "device/installer/Installer.h"
#include "platform/api/files.h"
#include "platform/api/modules.h"
#include "platform/api/registry.h"
#include "platform/api/shell.h"
#include "platform/api/text.h"
#include "platform/api/toolhelp.h"

namespace {

using namespace ce;

// Boots a fresh device for each test and drives the installer against it, judging the result from
// two sides: the lines the device logs, and what the platform calls report about files, registry
// values, windows and processes. The log sink gathers lines in one vector, which setup_calls
// narrows to the setup library's reports, so a test clears it between steps. Programs are started
// through the shell and given time to settle before their windows are looked up and messaged.
const std::string kPackage = std::string(ZEM_BINARY_DIR) + "/packages/TestPackage";

class InstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        device::Config config;
        // Cutting the first eight characters lets the expected lines begin at the program's name;
        // substr would throw for a line shorter than that. The sink holds a pointer to the
        // fixture, so TearDown has to shut the device down before log_ is destroyed.
        config.log_sink = [this](const std::string& line) { log_.push_back(line.substr(8)); };
        device::Device::boot(config);
    }
    void TearDown() override { device::Device::shutdown(); }

    // The setup library's reports, in order.
    std::vector<std::string> setup_calls() const {
        std::vector<std::string> out;
        // Lines keep their logged order, so comparing the whole vector also catches a call that is
        // missing, repeated or out of turn.
        for (const std::string& line : log_)
            if (line.find("_Init") != std::string::npos || line.find("_Exit") != std::string::npos)
                out.push_back(line);
        return out;
    }

    static bool exists(const char16_t* path) { return GetFileAttributes(path) != 0xFFFFFFFF; }

    static HWND start(const char16_t* file, const char16_t* args) {
        SHELLEXECUTEINFO info;
        info.lpFile = file;
        info.lpParameters = args;
        if (!ShellExecuteEx(&info)) return nullptr;
        device::Device& dev = device::Device::get();
        device::Lock lk(dev.mu);
        dev.settle(lk, device::require_self());
        lk.unlock();
        // The arguments double as the window title, which is how two running copies are told
        // apart; a window that is not there gives nullptr.
        return FindWindow(u"TestProgram", args);
    }

    std::vector<std::string> log_;
};

TEST_F(InstallerTest, InstallCallsTheSetupLibraryAroundTheCopying) {
    ASSERT_EQ(device::install_package(kPackage), "");
    const std::vector<std::string> first = {
        "wceload.exe: Install_Init first=1 previously=0 dir=\\Program Files\\Test Package files absent",
        "wceload.exe: Install_Exit dir=\\Program Files\\Test Package failed=0 files present",
    };
    EXPECT_EQ(setup_calls(), first);
    // Spelled in other letter case than the installed folder, so the lookup has to ignore case.
    EXPECT_TRUE(exists(u"\\program files\\test package\\DATA\\readme.txt"));

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Test Package", 0, 0, &key), ERROR_SUCCESS);
    DWORD value = 0, size = sizeof value, type = 0;
    EXPECT_EQ(RegQueryValueEx(key, u"Installed", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, 1u);
    RegCloseKey(key);

    // With the log emptied, at(0) is the second installation's Install_Init, which must now report
    // the package as installed before.
    log_.clear();
    ASSERT_EQ(device::install_package(kPackage), "");
    EXPECT_NE(setup_calls().at(0).find("previously=1"), std::string::npos);

    log_.clear();
    ASSERT_EQ(device::uninstall_package(u"TestPackage"), "");
    const std::vector<std::string> removal = {
        "wceload.exe: Uninstall_Init dir=\\Program Files\\Test Package files present",
        "wceload.exe: Uninstall_Exit files absent",
    };
    EXPECT_EQ(setup_calls(), removal);
    EXPECT_FALSE(exists(u"\\Program Files\\Test Package"));
    EXPECT_FALSE(exists(u"\\Windows\\Start Menu\\Programs\\Test Program.lnk"));
    EXPECT_NE(device::uninstall_package(u"TestPackage"), "");  // nothing left to remove
}

TEST_F(InstallerTest, ProcessesOfOneModuleKeepSeparateData) {
    ASSERT_EQ(device::install_package(kPackage), "");
    // One copy starts through the shortcut and the other straight from the program file, yet both
    // run the same module.
    HWND one = start(u"\\Windows\\Start Menu\\Programs\\Test Program.lnk", u"One");
    HWND two = start(u"\\Program Files\\Test Package\\TestProg.exe", u"Two");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    // The answers count the messages: 1, then 2 for the first window. Shared data would make the
    // second window answer 3 instead of 1.
    EXPECT_EQ(SendMessage(one, WM_APP, 0, 0), 1);
    EXPECT_EQ(SendMessage(one, WM_APP, 0, 0), 2);
    EXPECT_EQ(SendMessage(two, WM_APP, 0, 0), 1);
    EXPECT_EQ(device::module_of_proc(reinterpret_cast<WNDPROC>(GetWindowLong(two, GWL_WNDPROC))),
              "TestProg.exe");

    DWORD pid = 0;
    GetWindowThreadProcessId(two, &pid);
    HANDLE process = OpenProcess(0, FALSE, pid);
    char16_t path[260];
    ASSERT_GT(GetModuleFileName(reinterpret_cast<HMODULE>(process), path, 260), 0u);
    EXPECT_EQ(std::u16string(path), u"\\Program Files\\Test Package\\TestProg.exe");
    // Room for seven characters and the terminating null, so the longer path is cut and 7 is
    // returned.
    char16_t cut[8];
    EXPECT_EQ(GetModuleFileName(reinterpret_cast<HMODULE>(process), cut, 8), 7u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    CloseHandle(process);

    std::vector<std::u16string> names;
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
    PROCESSENTRY32 entry;
    for (BOOL more = Process32First(snap, &entry); more; more = Process32Next(snap, &entry))
        names.push_back(entry.szExeFile);
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    CloseToolhelp32Snapshot(snap);
    EXPECT_EQ(std::count(names.begin(), names.end(), u"TestProg.exe"), 2);
    EXPECT_EQ(std::count(names.begin(), names.end(), u"shell32.exe"), 1);
}

TEST_F(InstallerTest, ADamagedManifestIsAClearErrorAndInstallsNothing) {
    std::string bad = ::testing::TempDir() + "/BadPackage";
    std::filesystem::create_directories(bad);
    {
        std::ofstream out(bad + "/package.manifest");
        // From \Program Files\Bad the third line climbs two folders and lands in \Windows, outside
        // the package.
        out << "package Bad\nfolder \\Program Files\\Bad\nfile ..\\..\\Windows\\evil.exe\n";
    }
    EXPECT_NE(device::install_package(bad), "");
    bool explained = std::any_of(log_.begin(), log_.end(), [](const std::string& l) {
        return l.find("is damaged: line 3: file needs a path inside the package") != std::string::npos;
    });
    EXPECT_TRUE(explained);
    // The folder line before the bad one is well formed, so this shows that nothing is created
    // ahead of the error.
    EXPECT_FALSE(exists(u"\\Program Files\\Bad"));
    std::filesystem::remove_all(bad);
}

}  // namespace
