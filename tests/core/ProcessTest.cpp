// Starting programs, process handles, process end, device reboots, text.
#include "DeviceTest.h"
#include "device/core/Programs.h"
#include "platform/api/shell.h"
#include "platform/api/text.h"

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

// A terminated program's windows go without a word, and the platform
// activates the next window in z-order.
TEST_F(DeviceTest, TerminatingTheForegroundProgramActivatesTheNextWindow) {
    HANDLE pa = start(u"\\Windows\\testwin.exe", u"Alpha");
    settle();
    HANDLE pb = start(u"\\Windows\\testwin.exe", u"Beta");
    settle();
    HWND a = FindWindow(u"TestWindow", u"Alpha");
    HWND b = FindWindow(u"TestWindow", u"Beta");
    ASSERT_EQ(GetForegroundWindow(), b);
    device_log().clear();
    EXPECT_TRUE(TerminateProcess(pb, 77));
    EXPECT_EQ(WaitForSingleObject(pb, 1000), WAIT_OBJECT_0);
    settle();
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pb, &code));
    EXPECT_EQ(code, 77u);
    EXPECT_FALSE(IsWindow(b));
    EXPECT_EQ(GetForegroundWindow(), a);
    EXPECT_EQ(GetFocus(), a);
    std::vector<std::string> heard;
    for (const std::string& line : device_log())
        if (line.find("testwin.exe: ") != std::string::npos) heard.push_back(line.substr(line.find(": ") + 2));
    const std::vector<std::string> expected = {"Alpha WM_ACTIVATE WA_ACTIVE other=(none)", "Alpha WM_SETFOCUS"};
    EXPECT_EQ(heard, expected);  // and Beta heard nothing, not even WM_DESTROY

    EXPECT_FALSE(TerminateProcess(reinterpret_cast<HANDLE>(0x1234), 1));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    CloseHandle(pa);
    CloseHandle(pb);
}

// Spins on the clock without ever waiting.
int spinner_main(HINSTANCE, HINSTANCE, LPWSTR, int) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 10) {
    }
    return 0;
}

TEST_F(DeviceTest, AProgramSpinningOnTheClockIsReportedAndEnded) {
    HANDLE process;
    {
        device::Device& dev = device::Device::get();
        device::Lock lk(dev.mu);
        device::ProgramImage image;
        image.path = u"\\Windows\\spinner.exe";
        image.main = spinner_main;
        process = dev.add_handle(device::start_process(dev, std::move(image), u"", SW_SHOW)->object);
    }
    EXPECT_EQ(WaitForSingleObject(process, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    EXPECT_EQ(code, 0xC0000194u);
    EXPECT_TRUE(logged("spinner.exe (thread"));
    EXPECT_TRUE(logged("read GetTickCount 100001 times without waiting once"));
    CloseHandle(process);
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
