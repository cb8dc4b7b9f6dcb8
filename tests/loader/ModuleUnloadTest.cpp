// A module's code is gone once its process ends or its last library
// reference is freed: a window whose procedure still lies there ends its own
// program with an access violation at its next message, however the message
// arrives, while the rest of the device goes on.
#include <gtest/gtest.h>

#include <algorithm>

#include "device/core/Device.h"
#include "device/core/Programs.h"
#include "device/installer/Installer.h"
#include "platform/api/modules.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/toolhelp.h"
#include "platform/api/window.h"

namespace {

using namespace ce;

// Leaves windows and threads pointing at code in TestProg.exe or TestLib.dll, lets that module go,
// and checks that the program which next runs into the code ends with an access violation. The
// fixture boots a device and installs the test package for each test, and its helpers start
// programs and let the device settle before anything is examined. Proof comes from process exit
// codes, from the collected log and from the module name the device gives for a window's
// procedure. Order matters throughout: the module must be gone before the message that should
// fault is delivered.
const char16_t* const kTestProg = u"\\Program Files\\Test Package\\TestProg.exe";
const char16_t* const kTestLib = u"\\Program Files\\Test Package\\TestLib.dll";

// Global because a window procedure has no parameter to carry it and the case lambdas that set it
// cannot capture. It must be set before the posted message reaches calling_on_proc.
WNDPROC g_dead_proc = nullptr;

// Device code in front of a procedure of an unloaded module: it calls on.
LRESULT calling_on_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return CallWindowProc(g_dead_proc, hwnd, msg, wParam, lParam);
}

class ModuleUnloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        device::Config config;
        config.log_sink = [this](const std::string& line) { log_.push_back(line); };
        device::Device::boot(config);
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without its programs installed.
        ASSERT_EQ(device::install_package(std::string(ZEM_BINARY_DIR) + "/packages/TestPackage"), "");
    }
    void TearDown() override { device::Device::shutdown(); }

    static void settle() {
        device::Device& dev = device::Device::get();
        device::Lock lk(dev.mu);
        dev.settle(lk, device::require_self());
    }

    static HANDLE start(const char16_t* file, const std::u16string& args) {
        SHELLEXECUTEINFO info;
        // Asks the shell to hand back the process handle, without which the tests could not wait
        // for the program or read its exit code. The caller has to close it.
        info.fMask = SEE_MASK_NOCLOSEPROCESS;
        info.lpFile = file;
        info.lpParameters = args.c_str();
        if (!ShellExecuteEx(&info)) return nullptr;
        // Lets the new program get as far as it can, so callers can look up its window straight
        // away.
        settle();
        return info.hProcess;
    }

    static HANDLE process_of(HWND hwnd) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        return OpenProcess(0, FALSE, pid);
    }

    // Names the module that holds the window's procedure: a plain file name while it is loaded,
    // the name with " (unloaded)" once it is gone, or "device" for the device's own code.
    static std::string module_of(HWND hwnd) {
        return device::module_of_proc(reinterpret_cast<WNDPROC>(GetWindowLong(hwnd, GWL_WNDPROC)));
    }

    static DWORD exit_code(HANDLE process) {
        DWORD code = 0;
        GetExitCodeProcess(process, &code);
        return code;
    }

    // Whether a log line holds both texts, the second after the first (a
    // window handle or a thread id between them).
    bool logged_around(const std::string& before, const std::string& after) const {
        // The search for the second text starts right behind the first, so the two cannot overlap
        // and whatever varies between them is ignored.
        return std::any_of(log_.begin(), log_.end(), [&](const std::string& line) {
            std::size_t at = line.find(before);
            return at != std::string::npos && line.find(after, at + before.size()) != std::string::npos;
        });
    }

    bool logged(const std::string& text) const {
        return std::any_of(log_.begin(), log_.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    std::vector<std::string> log_;
};

// The window belongs to testwin.exe, but TestProg.exe puts its own procedure on it and ends. Each
// case then reaches the stale procedure by a different route, and it is testwin.exe, the window's
// owner, that must fall.
TEST_F(ModuleUnloadTest, AWindowLeftWithTheProcedureOfAnEndedProgramFaultsAtItsNextMessage) {
    struct Case {
        const char* what;
        const char16_t* victim;
        void (*deliver)(HWND victim);
    };
    const Case cases[] = {
        {"dispatched", u"Posted", [](HWND v) { PostMessage(v, WM_APP + 1, 0, 0); }},
        {"sent from another thread", u"Sent", [](HWND v) { EXPECT_EQ(SendMessage(v, WM_APP + 1, 0, 0), 0); }},
        {"called on by the device's own procedure", u"Called", [](HWND v) {
             // SetWindowLong returns the procedure it replaces, here the stale one. From then on
             // the window's own procedure is valid device code, and the unloaded code is reached
             // only through CallWindowProc.
             g_dead_proc = reinterpret_cast<WNDPROC>(
                 SetWindowLong(v, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(calling_on_proc)));
             PostMessage(v, WM_APP + 1, 0, 0);
         }},
    };
    for (const Case& c : cases) {
        HANDLE victim_process = start(u"\\Windows\\testwin.exe", c.victim);
        HWND victim = FindWindow(u"TestWindow", c.victim);
        ASSERT_NE(victim, nullptr) << c.what;
        HANDLE subclasser = start(kTestProg, u"subclass " + std::u16string(c.victim));
        // The subclassing program must have ended before the message is delivered, because its
        // module goes with it.
        ASSERT_EQ(WaitForSingleObject(subclasser, 1000), WAIT_OBJECT_0) << c.what;
        CloseHandle(subclasser);
        EXPECT_EQ(module_of(victim), "TestProg.exe (unloaded)") << c.what;

        c.deliver(victim);
        settle();
        // A timeout of zero only polls: once the device has settled, the victim must already have
        // ended.
        EXPECT_EQ(WaitForSingleObject(victim_process, 0), WAIT_OBJECT_0) << c.what;
        DWORD code = 0;
        GetExitCodeProcess(victim_process, &code);
        EXPECT_EQ(code, EXCEPTION_ACCESS_VIOLATION) << c.what;
        EXPECT_FALSE(IsWindow(victim)) << c.what;
        EXPECT_TRUE(logged("testwin.exe faults: window ")) << c.what;
        // The log is not cleared between these cases, so the victim's title ties the line to the
        // current one.
        EXPECT_TRUE(logged(" (TestWindow \"" + device::narrow(c.victim) + "\") of testwin.exe calls into "
                           "TestProg.exe, which is unloaded; the program ends with an access violation"))
            << c.what;
        CloseHandle(victim_process);
    }
    // The shell goes on and takes the front again.
    EXPECT_EQ(GetForegroundWindow(), GetDesktopWindow());
}

// Code of an unloaded module that the device would run other than as a
// window procedure: a thread's start routine, a dialog procedure. Each case
// starts its programs and answers the process that must fault.
TEST_F(ModuleUnloadTest, AThreadOrDialogProcedureInAnUnloadedModuleFaults) {
    struct Case {
        const char* what;
        HANDLE (*set_up)();
        const char* logged_before;  // the log line, around the thread or the window
        const char* logged_after;
    };
    // Static, so that the lambdas below can use it without a capture and still convert to plain
    // function pointers.
    static const std::u16string lib = kTestLib;
    static const char* const kThreadInLib =
        " of TestProg.exe runs code of TestLib.dll, which is unloaded; the program ends with an access violation";
    const Case cases[] = {
        {"a thread running in a library that is freed",
         [] { return start(kTestProg, u"thread " + lib); },
         "TestProg.exe faults: thread ", kThreadInLib},
        {"a thread started in a library already freed",
         [] { return start(kTestProg, u"late-thread " + lib); },
         "TestProg.exe faults: thread ", kThreadInLib},
        {"a thread that frees its own library and returns into it",
         [] { return start(kTestProg, u"self-free " + lib); },
         "TestProg.exe faults: thread ", kThreadInLib},
        {"a thread that an ended program's procedure started in another program",
         [] {
             // As the engine's procedure starts a scroll burst on the program's
             // thread: the procedure is put back, the burst runs on.
             HANDLE victim = start(u"\\Windows\\testwin.exe", u"Burster");
             HWND window = FindWindow(u"TestWindow", u"Burster");
             HANDLE burster = start(kTestProg, u"burst Burster");
             PostMessage(window, WM_APP + 2, 0, 0);
             // The posted message has to be handled, and the thread started, before the next line
             // closes the program whose code that thread runs.
             settle();
             PostMessage(FindWindow(u"TestProgram", u"burst Burster"), WM_CLOSE, 0, 0);
             EXPECT_EQ(WaitForSingleObject(burster, 1000), WAIT_OBJECT_0);
             // The program that supplied the code ends normally; the fault belongs to the one
             // whose thread is still running it.
             EXPECT_EQ(exit_code(burster), 0u);
             CloseHandle(burster);
             // With the window back on device code, only the thread is left to cause the fault.
             EXPECT_EQ(module_of(window), "device") << "the procedure is back";
             return victim;
         },
         "testwin.exe faults: thread ",
         " of testwin.exe runs code of TestProg.exe, which is unloaded; the program ends with an access violation"},
        {"a dialog procedure in a library that is freed",
         [] {
             HANDLE holder = start(kTestProg, u"dialog " + lib);
             HWND dialog = FindWindow(u"Dialog", u"Freed");
             EXPECT_NE(dialog, nullptr);
             EXPECT_EQ(exit_code(holder), STILL_ACTIVE) << "the dialog stands until its procedure is called";
             // The dialog's program ends instead of answering, and the sender gets 0 rather than
             // waiting for good.
             EXPECT_EQ(SendMessage(dialog, WM_APP + 1, 0, 0), 0);
             return holder;
         },
         "TestProg.exe faults: window ",
         " (Dialog \"Freed\") of TestProg.exe calls into TestLib.dll, which is unloaded; the program ends with an "
         "access violation"},
    };
    for (const Case& c : cases) {
        // Several cases expect the same log text, so a line left from an earlier case would
        // satisfy a later one.
        log_.clear();
        HANDLE faulting = c.set_up();
        ASSERT_NE(faulting, nullptr) << c.what;
        // Allows up to a second, since a thread may run into the missing code only after set_up
        // has returned.
        EXPECT_EQ(WaitForSingleObject(faulting, 1000), WAIT_OBJECT_0) << c.what;
        EXPECT_EQ(exit_code(faulting), EXCEPTION_ACCESS_VIOLATION) << c.what;
        EXPECT_TRUE(logged_around(c.logged_before, c.logged_after)) << c.what;
        CloseHandle(faulting);
    }
    // The shell goes on and takes the front again.
    EXPECT_EQ(GetForegroundWindow(), GetDesktopWindow());
}

TEST_F(ModuleUnloadTest, ALibraryUnloadsWithItsLastReferenceAndItsModuleLeavesTheSnapshot) {
    HANDLE victim_process = start(u"\\Windows\\testwin.exe", u"Victim");
    HWND victim = FindWindow(u"TestWindow", u"Victim");
    HMODULE first = LoadLibrary(kTestLib);
    // Loading the same file again in one process gives the same handle and adds a reference, so
    // two calls to FreeLibrary are needed to unload it.
    HMODULE second = LoadLibrary(kTestLib);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(second, first);
    auto proc = reinterpret_cast<WNDPROC>(GetProcAddress(first, u"DefaultProc"));
    ASSERT_NE(proc, nullptr);
    SetWindowLong(victim, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
    EXPECT_TRUE(FreeLibrary(first));
    // DefaultProc passes the message to the default handling, which answers with the length of the
    // title "Victim", 6. That shows the code is still there after the first release.
    EXPECT_EQ(SendMessage(victim, WM_GETTEXTLENGTH, 0, 0), 6);  // one reference is left
    EXPECT_TRUE(FreeLibrary(second));
    // Both references are used up, so a further release fails.
    EXPECT_FALSE(FreeLibrary(second));
    EXPECT_EQ(GetProcAddress(first, u"DefaultProc"), nullptr);
    EXPECT_EQ(module_of(victim), "TestLib.dll (unloaded)");
    // The same message that gave 6 now gives 0, because the procedure is gone and the window's
    // program ends.
    EXPECT_EQ(SendMessage(victim, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(WaitForSingleObject(victim_process, 0), WAIT_OBJECT_0);
    CloseHandle(victim_process);

    // A program that holds a library lists both modules; its end takes both.
    const std::u16string load = u"load " + std::u16string(kTestLib);
    HANDLE holder = start(kTestProg, load);
    // The program's whole argument text is its window title, so the same string finds it.
    HWND window = FindWindow(u"TestProgram", load.c_str());
    ASSERT_NE(window, nullptr);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    // A snapshot that fails is -1, not null, so a check against nullptr would miss it.
    ASSERT_NE(snapshot, reinterpret_cast<HANDLE>(-1));
    std::vector<std::u16string> names, paths;
    MODULEENTRY32 entry;
    for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry)) {
        EXPECT_EQ(entry.th32ProcessID, pid);
        EXPECT_NE(entry.modBaseAddr, nullptr);
        EXPECT_GT(entry.modBaseSize, 0u);
        names.push_back(entry.szModule);
        paths.push_back(entry.szExePath);
    }
    // Read before the snapshot is closed, so that no later call can replace the code; it shows
    // that the loop stopped at the end of the list and not at an error.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    CloseToolhelp32Snapshot(snapshot);
    // The order counts too: the program comes first, then the library it loaded.
    EXPECT_EQ(names, (std::vector<std::u16string>{u"TestProg.exe", u"TestLib.dll"}));
    EXPECT_EQ(paths, (std::vector<std::u16string>{kTestProg, kTestLib}));

    PostMessage(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(holder, 1000), WAIT_OBJECT_0);
    // Once the process has ended its id no longer yields a module list, so neither the program nor
    // its library can still be found there.
    EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid), reinterpret_cast<HANDLE>(-1));
    CloseHandle(holder);
}

}  // namespace
