// Starting programs, process handles, process end, device reboots, text.
#include <atomic>

#include "DeviceTest.h"
#include "device/core/Input.h"
#include "device/core/Programs.h"
#include "platform/api/shell.h"
#include "platform/api/text.h"
#include "platform/api/toolhelp.h"

namespace coretest {
namespace {

using namespace ce;

HANDLE start(const char16_t* file, const char16_t* args) {
    SHELLEXECUTEINFO info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpFile = file;
    info.lpParameters = args;
    if (!ShellExecuteEx(&info)) return nullptr;
    return info.hProcess;
}

TEST_F(DeviceTest, ShellExecuteStartsAProgramThatEndsWithItsMainThread) {
    HANDLE p = start(u"\\WINDOWS\\TestWin.exe", u"Hello there");
    ASSERT_NE(p, nullptr);
    settle();
    HWND w = FindWindow(u"TestWindow", u"Hello there");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(GetForegroundWindow(), w);
    EXPECT_EQ(WaitForSingleObject(p, 100), WAIT_TIMEOUT);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(p, &code));
    EXPECT_EQ(code, STILL_ACTIVE);

    PostMessage(w, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(p, 1000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(p, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(GetForegroundWindow(), GetDesktopWindow());
    EXPECT_TRUE(CloseHandle(p));
    EXPECT_FALSE(CloseHandle(p));
}

TEST_F(DeviceTest, ShellExecuteFindsBareNamesAndFailsQuietlyOnMissingPrograms) {
    HANDLE p = start(u"testwin", u"");
    ASSERT_NE(p, nullptr);
    CloseHandle(p);
    EXPECT_EQ(start(u"\\Windows\\nothere.exe", u""), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// What the task bar hears of the foreground window, heard on its way in.
std::vector<HWND> g_told_foreground;
WNDPROC g_taskbar_proc = nullptr;

LRESULT taskbar_listener(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == device::Device::get().foreground_message) g_told_foreground.push_back(reinterpret_cast<HWND>(wParam));
    return CallWindowProc(g_taskbar_proc, hwnd, msg, wParam, lParam);
}

// Sends itself a message from within every message it gets: the program
// overflows its stack and crashes.
LRESULT recursing_proc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_USER) SendMessage(hwnd, WM_USER, 0, 0);
    return 0;
}

// A program that ends from outside (terminated, or crashed) goes without a
// word from its windows, and the platform activates the next window in
// z-order and tells the task bar.
TEST_F(DeviceTest, TerminatingOrCrashingTheForegroundProgramActivatesTheNextWindow) {
    struct Case {
        const char* what;
        void (*end)(HANDLE process, HWND window);
        DWORD exit_code;
    };
    const Case cases[] = {
        {"terminated", [](HANDLE process, HWND) { EXPECT_TRUE(TerminateProcess(process, 77)); }, 77},
        {"crashed",
         [](HANDLE, HWND window) {
             SetWindowLong(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(recursing_proc));
             PostMessage(window, WM_USER, 0, 0);
         },
         0xC00000FD},
    };
    HWND taskbar = FindWindow(u"HHTaskBar", nullptr);
    ASSERT_NE(taskbar, nullptr);
    for (const Case& c : cases) {
        HANDLE pa = start(u"\\Windows\\testwin.exe", u"Alpha");
        settle();
        HANDLE pb = start(u"\\Windows\\testwin.exe", u"Beta");
        settle();
        HWND a = FindWindow(u"TestWindow", u"Alpha");
        HWND b = FindWindow(u"TestWindow", u"Beta");
        ASSERT_EQ(GetForegroundWindow(), b) << c.what;
        g_taskbar_proc =
            reinterpret_cast<WNDPROC>(SetWindowLong(taskbar, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(taskbar_listener)));
        g_told_foreground.clear();
        device_log().clear();
        c.end(pb, b);
        EXPECT_EQ(WaitForSingleObject(pb, 1000), WAIT_OBJECT_0) << c.what;
        settle();
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(pb, &code));
        EXPECT_EQ(code, c.exit_code) << c.what;
        EXPECT_FALSE(IsWindow(b)) << c.what;
        EXPECT_EQ(GetForegroundWindow(), a) << c.what;
        EXPECT_EQ(device::foreground_focus(), a) << c.what;
        std::vector<std::string> heard;
        for (const std::string& line : device_log())
            if (line.find("testwin.exe: ") != std::string::npos) heard.push_back(line.substr(line.find(": ") + 2));
        const std::vector<std::string> expected = {"Alpha WM_ACTIVATE WA_ACTIVE other=(none)", "Alpha WM_SETFOCUS"};
        EXPECT_EQ(heard, expected) << c.what;  // and Beta heard nothing, not even WM_DESTROY
        EXPECT_EQ(g_told_foreground, std::vector<HWND>{a}) << c.what << ": the task bar hears of Alpha";
        SetWindowLong(taskbar, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(g_taskbar_proc));
        TerminateProcess(pa, 0);
        WaitForSingleObject(pa, 1000);
        settle();
        CloseHandle(pa);
        CloseHandle(pb);
    }
    EXPECT_FALSE(TerminateProcess(reinterpret_cast<HANDLE>(0x1234), 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// The device's own programs list the host code that holds them, as a module
// copy lists its own: a range that holds the program's entry.
TEST_F(DeviceTest, TheDevicesOwnProgramsListTheCodeThatHoldsThem) {
    HANDLE p = start(u"\\Windows\\testwin.exe", u"Listed");
    settle();
    DWORD pid = 0;
    GetWindowThreadProcessId(FindWindow(u"TestWindow", u"Listed"), &pid);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    ASSERT_NE(snapshot, reinterpret_cast<HANDLE>(-1));
    MODULEENTRY32 entry;
    ASSERT_TRUE(Module32First(snapshot, &entry));
    EXPECT_EQ(std::u16string(entry.szModule), u"testwin.exe");
    auto main = reinterpret_cast<std::uintptr_t>(device::find_builtin_program(u"\\Windows\\testwin.exe"));
    auto base = reinterpret_cast<std::uintptr_t>(entry.modBaseAddr);
    EXPECT_NE(base, 0u);
    EXPECT_GT(entry.modBaseSize, 0u);
    EXPECT_TRUE(main >= base && main < base + entry.modBaseSize);
    EXPECT_FALSE(Module32Next(snapshot, &entry));
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    CloseToolhelp32Snapshot(snapshot);
    TerminateProcess(p, 0);
    CloseHandle(p);
}

// Spins on the clock without ever waiting, for 250 ms of device time.
int spinner_main(HINSTANCE, HINSTANCE, LPWSTR, int) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 250) {
    }
    return static_cast<int>(GetTickCount() - start);
}

// A busy-wait works as on the platform: time passes while the program spins,
// and the device says once that it spins.
TEST_F(DeviceTest, AProgramSpinningOnTheClockSeesTimePassAndIsReportedOnce) {
    HANDLE process = start_program(u"\\Windows\\spinner.exe", spinner_main);
    DWORD start = GetTickCount();
    EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(GetTickCount() - start, 250u);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    EXPECT_EQ(code, 250u);
    int reports = 0;
    for (const std::string& line : device_log())
        if (line.find("times without waiting once") != std::string::npos) {
            ++reports;
            EXPECT_NE(line.find("device: spinner.exe (thread "), std::string::npos) << line;
        }
    EXPECT_EQ(reports, 1);
    CloseHandle(process);
}

// A window of "echo.exe" answers WM_USER by sending WM_USER on to the window
// in lParam (itself or another program's), one level deeper each time, and
// never stops on its own.
std::atomic<WPARAM> g_deepest_echo{0};

LRESULT echo_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_USER) return DefWindowProc(hwnd, msg, wParam, lParam);
    if (wParam > g_deepest_echo) g_deepest_echo = wParam;
    HWND next = reinterpret_cast<HWND>(lParam);
    // The next window answers to this one, so two echoes bounce between them.
    SendMessage(next, WM_USER, wParam + 1, reinterpret_cast<LPARAM>(hwnd));
    return 1;
}

int echo_main(HINSTANCE, HINSTANCE, LPWSTR cmdline, int) {
    WNDCLASS wc;
    wc.lpfnWndProc = echo_proc;
    wc.lpszClassName = u"Echo";
    RegisterClass(&wc);
    CreateWindowEx(0, u"Echo", cmdline, 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return 0;
}

HANDLE start_echo(const char16_t* title) { return start_program(u"\\Windows\\echo.exe", echo_main, title); }

DWORD exit_code_of(HANDLE process) {
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return code;
}

// Messages sent ever deeper overflow the program's stack on the platform: the
// device ends that program with the platform's status instead of letting the
// host's stack overflow, and every other program goes on.
TEST_F(DeviceTest, SendingWithoutEndToItselfEndsTheProgramWithAStackOverflow) {
    HANDLE echo = start_echo(u"Alone");
    HANDLE bystander = start_echo(u"Bystander");
    settle();
    HWND alone = FindWindow(u"Echo", u"Alone");
    ASSERT_NE(alone, nullptr);
    g_deepest_echo = 0;
    PostMessage(alone, WM_USER, 1, reinterpret_cast<LPARAM>(alone));
    ASSERT_EQ(WaitForSingleObject(echo, 1000), WAIT_OBJECT_0);
    EXPECT_EQ(exit_code_of(echo), 0xC00000FDu);
    EXPECT_FALSE(IsWindow(alone));
    EXPECT_GE(g_deepest_echo.load(), 100u);
    EXPECT_LE(g_deepest_echo.load(), 1000u);
    EXPECT_TRUE(logged("device: echo.exe faults: window"));
    EXPECT_TRUE(logged("the program ends with a stack overflow"));

    HWND other = FindWindow(u"Echo", u"Bystander");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(SendMessage(other, WM_GETTEXTLENGTH, 0, 0), 9);
    EXPECT_EQ(exit_code_of(bystander), STILL_ACTIVE);
    CloseHandle(echo);
    CloseHandle(bystander);
}

TEST_F(DeviceTest, TwoProgramsSendingToEachOtherWithoutEndEndOnlyTheOneThatOverflows) {
    HANDLE ping = start_echo(u"Ping");
    HANDLE pong = start_echo(u"Pong");
    settle();
    HWND ping_window = FindWindow(u"Echo", u"Ping");
    HWND pong_window = FindWindow(u"Echo", u"Pong");
    ASSERT_NE(ping_window, nullptr);
    ASSERT_NE(pong_window, nullptr);
    g_deepest_echo = 0;
    PostMessage(ping_window, WM_USER, 1, reinterpret_cast<LPARAM>(pong_window));
    settle();
    DWORD ping_code = exit_code_of(ping);
    DWORD pong_code = exit_code_of(pong);
    // Exactly one of the two overflows; the other got its answer and goes on.
    EXPECT_TRUE((ping_code == 0xC00000FDu) != (pong_code == 0xC00000FDu)) << ping_code << " " << pong_code;
    HANDLE survivor = ping_code == STILL_ACTIVE ? ping : pong;
    HWND survivor_window = survivor == ping ? ping_window : pong_window;
    EXPECT_EQ(exit_code_of(survivor), STILL_ACTIVE);
    EXPECT_EQ(SendMessage(survivor_window, WM_GETTEXTLENGTH, 0, 0), 4);
    EXPECT_TRUE(logged("the program ends with a stack overflow"));
    EXPECT_LE(g_deepest_echo.load(), 1000u);

    // The survivor still serves a new exchange of sends, which now ends at the
    // dead window.
    PostMessage(survivor_window, WM_USER, 1, reinterpret_cast<LPARAM>(survivor == ping ? pong_window : ping_window));
    settle();
    EXPECT_EQ(exit_code_of(survivor), STILL_ACTIVE);
    CloseHandle(ping);
    CloseHandle(pong);
}

TEST(DeviceLifetime, ManyDevicesBootAndTearDownInARow) {
    for (int i = 0; i < 20; ++i) {
        device::Config config;
        device::Device::boot(config);
        // Leave a program running with a pending timer: shutdown ends it.
        HANDLE p = start(u"\\Windows\\testwin.exe", u"Left running");
        ASSERT_NE(p, nullptr);
        Sleep(10);
        ASSERT_NE(FindWindow(nullptr, u"Left running"), nullptr);
        device::Device::shutdown();
    }
}

TEST(CodePage, Windows1252RoundTrip) {
    struct Case {
        std::string bytes;
        std::u16string wide;
    };
    const Case cases[] = {
        {"Zemrick.cfg", u"Zemrick.cfg"},
        {"\x80 \x9F \xE9", u"\u20AC \u0178 \u00E9"},
        {"\x81", u"\u0081"},  // undefined in the code page: kept as the C1 control
        {"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnsiToWide(c.bytes), c.wide);
        EXPECT_EQ(WideToAnsi(c.wide), c.bytes);
    }
    EXPECT_EQ(WideToAnsi(u"\u4E2D"), "?");
    char buffer[8];
    BOOL used = FALSE;
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"a\u4E2D", -1, buffer, 8, nullptr, &used), 3);
    EXPECT_TRUE(used);
    EXPECT_STREQ(buffer, "a?");
}

}  // namespace
}  // namespace coretest
