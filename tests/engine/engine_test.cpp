// The engine program on a device: start by the installer, the stop command,
// WM_DESTROY, a second start and a restart.
#include <gtest/gtest.h>

#include "device/core/Device.h"
#include "device/installer/Installer.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/toolhelp.h"
#include "platform/api/window.h"

namespace {

using namespace ce;

const std::string kProduct = std::string(ZEM_BINARY_DIR) + "/package/Zemrick";

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        device::Device::boot(device::Config{});
        ASSERT_EQ(device::install_package(kProduct), "");
    }
    void TearDown() override { device::Device::shutdown(); }

    static std::vector<DWORD> engines() {
        std::vector<DWORD> ids;
        HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS | TH32CS_SNAPNOHEAPS, 0);
        PROCESSENTRY32 e;
        for (BOOL more = Process32First(snap, &e); more; more = Process32Next(snap, &e))
            if (std::u16string(e.szExeFile) == u"Zemrick.exe") ids.push_back(e.th32ProcessID);
        CloseToolhelp32Snapshot(snap);
        return ids;
    }

    static void start_engine() {
        SHELLEXECUTEINFO info;
        info.lpVerb = u"open";
        info.lpFile = u"\\Program Files\\Zemrick\\Zemrick.exe";
        info.nShow = SW_SHOW;
        ASSERT_TRUE(ShellExecuteEx(&info));
    }
};

TEST_F(EngineTest, DestroyingTheControlWindowEndsTheEngineLikeTheStopCommand) {
    std::vector<DWORD> running = engines();
    ASSERT_EQ(running.size(), 1u);
    HANDLE process = OpenProcess(0, FALSE, running[0]);
    HWND control = FindWindow(u"TOVARINOSTRELLE", nullptr);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(IsWindowVisible(control));
    SendMessage(control, WM_DESTROY, 0, 0);
    EXPECT_EQ(WaitForSingleObject(process, 1000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(process, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(process);
    EXPECT_EQ(FindWindow(u"TOVARINOSTRELLE", nullptr), nullptr);
}

TEST_F(EngineTest, StoppingTwiceIsHarmless) {
    HWND control = FindWindow(u"TOVARINOSTRELLE", nullptr);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(SendMessage(control, WM_COMMAND, 1, 0), 0);
    EXPECT_EQ(SendMessage(control, WM_COMMAND, 1, 0), 0);
    Sleep(100);
    EXPECT_TRUE(engines().empty());
    EXPECT_EQ(SendMessage(control, WM_COMMAND, 1, 0), 0);  // no engine left to hear it
}

TEST_F(EngineTest, ASecondStartWhileOneRunsLeavesOneEngine) {
    DWORD first = engines().at(0);
    start_engine();
    Sleep(2000);
    EXPECT_EQ(engines(), std::vector<DWORD>{first});
    ASSERT_EQ(device::install_package(kProduct), "");  // installing over a running engine
    Sleep(2000);
    EXPECT_EQ(engines(), std::vector<DWORD>{first});
}

TEST_F(EngineTest, ARestartRightAfterTheStopRuns) {
    DWORD first = engines().at(0);
    SendMessage(FindWindow(u"TOVARINOSTRELLE", nullptr), WM_COMMAND, 1, 0);
    Sleep(100);
    start_engine();
    Sleep(1500);
    std::vector<DWORD> now = engines();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now[0], first);
    EXPECT_NE(FindWindow(u"TOVARINOSTRELLE", nullptr), nullptr);
}

}  // namespace
