/*
 * Gives each test a freshly booted device and a host window whose messages are handled on a
 * separate thread. SetUp boots the device, starts that thread and waits until the window exists;
 * TearDown shuts the device down again. on_host carries a function to the host's thread by a sent
 * message, and create uses it so that child windows belong to that thread. Their WM_COMMAND
 * messages land in a static log that the tests read through commands().
 */
#include "AppsTest.h"

#include "device/core/Input.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"

namespace appstest {

namespace {

using namespace ce;

constexpr UINT kRunOnHost = WM_APP + 1;
constexpr DWORD kTouchMs = 20;

// Only the thread holding the device runs, so the record needs no lock.
std::vector<Command>& command_log() {
    static std::vector<Command> log;
    return log;
}

// The function arrives as a pointer to the caller's object. That works because on_host sends the
// message and so stays blocked until the call has returned.
LRESULT host_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case kRunOnHost:
            (*reinterpret_cast<const std::function<void()>*>(lParam))();
            return 0;
        case WM_COMMAND:
            command_log().push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
            return 0;
        default:
            return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// Lives on SetUp's stack, so the host thread may use it only until it signals ready.
struct HostStart {
    HWND hwnd = nullptr;
    HANDLE ready = nullptr;
};

DWORD host_thread(void* param) {
    auto* start = static_cast<HostStart*>(param);
    WNDCLASS wc;
    wc.lpfnWndProc = host_proc;
    wc.lpszClassName = u"AppsHost";
    RegisterClass(&wc);
    start->hwnd = CreateWindowEx(0, u"AppsHost", u"Host", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    // The window handle has to be stored before this, since SetUp reads it as soon as the wait
    // ends. start is not touched afterwards.
    SetEvent(start->ready);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return 0;
}

}  // namespace

void AppsTest::SetUp() {
    // The log is static and would otherwise carry commands over from an earlier test in the same
    // process.
    command_log().clear();
    device::Device::boot(device::Config{});
    HostStart start;
    start.ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, host_thread, &start, 0, nullptr);
    WaitForSingleObject(start.ready, INFINITE);
    CloseHandle(start.ready);
    // Closing the handle doesn't end the thread; it goes on running the host's message loop.
    CloseHandle(thread);
    host_ = start.hwnd;
    settle();
}

void AppsTest::TearDown() {
    device::Device::shutdown();
    command_log().clear();
}

void AppsTest::settle() {
    device::Device& dev = device::Device::get();
    device::Lock lk(dev.mu);
    dev.settle(lk, device::require_self());
}

void AppsTest::on_host(const std::function<void()>& fn) {
    SendMessage(host_, kRunOnHost, 0, reinterpret_cast<LPARAM>(&fn));
}

// rect is in the host's client coordinates and gives edges, not a size: {10, 40, 60, 50} makes a
// window 50 wide and 10 high. For a child window the menu argument carries the control id, which
// comes back in its WM_COMMAND.
HWND AppsTest::create(const char16_t* cls, DWORD style, RECT rect, const char16_t* text, int id) {
    HWND made = nullptr;
    on_host([&] {
        made = CreateWindowEx(0, cls, text, style | WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, host_, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)),
                              nullptr, nullptr);
    });
    settle();
    return made;
}

std::vector<Command>& AppsTest::commands() { return command_log(); }

// A failed start is recorded but doesn't stop the helper, which then returns whichever window is
// in front.
HWND AppsTest::launch(const std::u16string& shortcut_name) {
    std::u16string path = u"\\Windows\\Start Menu\\Programs\\" + shortcut_name + u".lnk";
    SHELLEXECUTEINFO info;
    info.lpFile = path.c_str();
    EXPECT_TRUE(ShellExecuteEx(&info)) << "error " << GetLastError();
    settle();
    return GetForegroundWindow();
}

// Pauses after both the press and the release so that other threads get to handle them. It doesn't
// settle the device; a caller that needs this does it afterwards.
void AppsTest::tap(POINT screen) {
    device::inject_touch(device::Touch::Down, screen.x, screen.y);
    Sleep(kTouchMs);
    device::inject_touch(device::Touch::Up, screen.x, screen.y);
    Sleep(kTouchMs);
}

HWND AppsTest::find_child(HWND parent, const std::u16string& cls) {
    struct Search {
        std::u16string cls;
        HWND found = nullptr;
    } search{cls};
    // The callback returns FALSE at the first match to end the enumeration. The class comparison
    // is exact, including letter case.
    EnumChildWindows(
        parent,
        [](HWND hwnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            char16_t name[64];
            GetClassName(hwnd, name, 64);
            if (s->cls != name) return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::u16string AppsTest::title_of(HWND hwnd) {
    // Starts empty, so a window without a title gives an empty string. Titles are cut at 127
    // characters.
    char16_t text[128] = u"";
    GetWindowText(hwnd, text, 128);
    return text;
}

SCROLLINFO AppsTest::scroll_info(HWND hwnd, int bar) {
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    EXPECT_TRUE(GetScrollInfo(hwnd, bar, &si)) << "bar " << bar << " error " << GetLastError();
    return si;
}

RECT AppsTest::work_area() {
    RECT area;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0);
    return area;
}

RECT AppsTest::window_rect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
}

}  // namespace appstest

namespace ce {

// Both operators sit in RECT's own namespace so that GoogleTest finds them by argument-dependent
// lookup when it compares and prints rectangles.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

}  // namespace ce
