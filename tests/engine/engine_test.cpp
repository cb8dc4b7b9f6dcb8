// The engine program on a device: start by the installer, the stop command,
// WM_DESTROY, a second start and a restart.
#include <gtest/gtest.h>

#include <algorithm>

#include "device/core/Device.h"
#include "device/core/Input.h"
#include "device/core/Programs.h"
#include "device/installer/Installer.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/toolhelp.h"
#include "platform/api/window.h"

namespace {

using namespace ce;

// Boots a device for each test, installs the package on it and drives the engine from outside
// through window messages, process handles and the shell. Boot has to finish before a test looks
// for the engine, because the installation is what starts it. Tests recognise the engine by its
// process name in a snapshot and by the class of its control window. The device's log lines are
// gathered in the fixture, and the race test counts them to see that no input was lost or doubled.
const std::string kProduct = std::string(ZEM_BINARY_DIR) + "/package/Zemrick";

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { boot(0); }
    void boot(unsigned preempt_every) {
        device::Config config;
        // The sink writes into this fixture, so the device must be shut down while log_ still
        // exists; TearDown runs before the members are destroyed.
        config.log_sink = [this](const std::string& line) { log_.push_back(line); };
        config.preempt_every = preempt_every;
        device::Device::boot(config);
        // An empty string means the installation succeeded. A fatal failure returns from boot
        // alone, but GoogleTest then skips the test body because boot runs within SetUp.
        ASSERT_EQ(device::install_package(kProduct), "");
    }
    std::vector<std::string> log_;
    void TearDown() override { device::Device::shutdown(); }

    // Returns process ids and not a count, so that a test can tell the same engine still running
    // from a new one that took its place.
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
    // The handle is opened while the engine runs; it keeps the exit code readable after the
    // process has ended.
    HANDLE process = OpenProcess(0, FALSE, running[0]);
    HWND control = FindWindow(u"TOVARINOSTRELLE", nullptr);
    ASSERT_NE(control, nullptr);
    EXPECT_FALSE(IsWindowVisible(control));
    SendMessage(control, WM_DESTROY, 0, 0);
    EXPECT_EQ(WaitForSingleObject(process, 1000), WAIT_OBJECT_0);
    // Starts at 1 so that a GetExitCodeProcess that fills in nothing cannot pass for a clean exit
    // with 0.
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
    // Gives the engine time to end, so that the third command goes to a window handle that no
    // longer names a window.
    Sleep(100);
    EXPECT_TRUE(engines().empty());
    EXPECT_EQ(SendMessage(control, WM_COMMAND, 1, 0), 0);  // no engine left to hear it
}

TEST_F(EngineTest, ASecondStartWhileOneRunsLeavesOneEngine) {
    DWORD first = engines().at(0);
    start_engine();
    Sleep(2000);
    // Comparing with the first id also fails if the second start had replaced the running engine,
    // which a count of one would not show.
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
    // A different id shows that this is a new process and not the old one still on its way out.
    EXPECT_NE(now[0], first);
    EXPECT_NE(FindWindow(u"TOVARINOSTRELLE", nullptr), nullptr);
}

// The device hands the running thread over at every few window calls, so
// that the programs take their input while a re-scan is half done.
class EngineRaceTest : public EngineTest {
protected:
    void SetUp() override { boot(3); }
};

// Twenty programs, re-scans started by activations every few milliseconds
// while taps and keys stream in, then the removal: nothing is lost, and every
// window that is left has its own procedure back.
TEST_F(EngineRaceTest, TwentyProgramsActivationsTapsAndKeysThenRemoval) {
    constexpr int kPrograms = 20;
    constexpr int kRounds = 150;
    std::vector<HWND> windows;
    for (int i = 0; i < kPrograms; ++i) {
        // Titles run from "PA" to "PT", so FindWindow can pick out each program's window by its
        // title.
        std::u16string title = u"P" + std::u16string(1, static_cast<char16_t>(u'A' + i));
        SHELLEXECUTEINFO info;
        info.lpFile = u"\\Windows\\testwin.exe";
        info.lpParameters = title.c_str();
        ASSERT_TRUE(ShellExecuteEx(&info));
        Sleep(5);
        windows.push_back(FindWindow(u"TestWindow", title.c_str()));
        ASSERT_NE(windows.back(), nullptr);
    }
    Sleep(50);
    // Shows that the engine has put its own procedure on the window. Without this, the check after
    // the removal would also hold if the engine had never touched it.
    EXPECT_EQ(device::module_of_proc(reinterpret_cast<WNDPROC>(GetWindowLong(windows[0], GWL_WNDPROC))),
              "Zemrick.exe");
    for (int round = 0; round < kRounds; ++round) {
        // 7 and 20 share no factor, so the steps 0, 7, 14, 1, 8 and so on reach all twenty windows
        // before repeating; 150 rounds bring each one forward seven or eight times.
        SetForegroundWindow(windows[(round * 7) % kPrograms]);
        device::inject_touch(device::Touch::Down, 120, 160);
        device::inject_touch(device::Touch::Up, 120, 160);
        device::inject_key(VK_LEFT);
        Sleep(3);
    }
    // Lets the input still queued reach the programs before the engine is removed.
    Sleep(50);
    ASSERT_EQ(device::uninstall_package(u"Zemrick"), "");
    auto count = [&](const std::string& what) {
        return std::count_if(log_.begin(), log_.end(),
                             [&](const std::string& line) { return line.find(what) != std::string::npos; });
    };
    // Exact equality catches a tap delivered twice as well as one that was lost.
    EXPECT_EQ(count(" WM_LBUTTONDOWN "), kRounds);
    EXPECT_EQ(count(" WM_LBUTTONUP "), kRounds);
    EXPECT_EQ(count(" WM_KEYDOWN 0x25"), kRounds);
    EXPECT_TRUE(engines().empty());
    for (HWND w : windows)
        EXPECT_EQ(device::module_of_proc(reinterpret_cast<WNDPROC>(GetWindowLong(w, GWL_WNDPROC))), "device");
    // The task bar and the desktop belong to the shell and outlive the removal, so they too must
    // have their own procedures back.
    for (HWND shell : {FindWindow(u"HHTaskBar", nullptr), GetDesktopWindow()})
        EXPECT_EQ(device::module_of_proc(reinterpret_cast<WNDPROC>(GetWindowLong(shell, GWL_WNDPROC))), "device");
}

}  // namespace
