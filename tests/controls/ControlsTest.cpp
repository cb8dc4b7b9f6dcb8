/*
 * Runs a host window on a device thread and lets the test thread work through it. SetUp boots the
 * device, starts the thread and waits for the window; on_host() then sends functions there, and
 * create() builds on that. Notifications from the controls reach host_proc, which records them in
 * state shared with the test, calls any hook and returns any set answer.
 */
#include "ControlsTest.h"

#include <map>

#include "device/core/Input.h"
#include "platform/api/threads.h"

namespace controlstest {

namespace {

using namespace ce;

// A private message whose lParam points to a std::function that the host's window procedure calls.
constexpr UINT kRunOnHost = WM_APP + 1;

struct HostState {
    std::vector<Notice> notices;
    std::map<UINT, LRESULT> answers;
    std::map<UINT, std::function<void(const NMHDR*)>> hooks;
};

// Only the thread holding the device runs, so the host's records need no lock.
HostState& state() {
    // The object outlives a test, so SetUp and TearDown each replace it to keep records, answers
    // and hooks from reaching the next one.
    static HostState s;
    return s;
}

// Notification codes count down from their base as unsigned numbers: TVN_FIRST - 99 is still a
// tree view code and TVN_FIRST - 100 is not.
bool tree_code(UINT code) { return code <= TVN_FIRST && code > TVN_FIRST - 100; }
bool list_code(UINT code) { return code <= LVN_FIRST && code > LVN_FIRST - 100; }

// Copies the fields out while the sender's structure is valid, which holds for the length of the
// message. The header is cast to a larger structure by code, and fields that do not apply keep
// their defaults.
Notice decode(const NMHDR* h) {
    Notice n;
    n.msg = WM_NOTIFY;
    n.code = h->code;
    n.id = h->idFrom;
    n.from = h->hwndFrom;
    // A key's notice and a tree view's click carry less than a list view's item notice.
    char16_t sender[32] = {};
    // NM_CLICK and NM_DBLCLK are shared by several controls, so the sender's class decides whether
    // list view fields follow the header.
    GetClassName(h->hwndFrom, sender, 32);
    bool list_click = (h->code == NM_CLICK || h->code == NM_DBLCLK) && std::u16string(sender) == WC_LISTVIEW;
    if ((list_code(h->code) && h->code != LVN_KEYDOWN) || list_click) {
        auto* lv = reinterpret_cast<const NMLISTVIEW*>(h);
        n.item = lv->iItem;
        n.subitem = lv->iSubItem;
        n.new_state = lv->uNewState;
        n.old_state = lv->uOldState;
        n.point = lv->ptAction;
    } else if (tree_code(h->code) && h->code != TVN_KEYDOWN && h->code != TVN_GETDISPINFOW) {
        auto* tv = reinterpret_cast<const NMTREEVIEW*>(h);
        n.action = tv->action;
        n.item_new = tv->itemNew.hItem;
        n.item_old = tv->itemOld.hItem;
    }
    return n;
}

LRESULT host_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case kRunOnHost:
            (*reinterpret_cast<const std::function<void()>*>(lParam))();
            return 0;
        case WM_NOTIFY: {
            auto* h = reinterpret_cast<const NMHDR*>(lParam);
            // The notice is recorded before the hook runs, so a hook finds its own notice last in
            // the record. The answer is looked up afterwards, so one set by the hook applies to
            // this same notification.
            state().notices.push_back(decode(h));
            if (auto hook = state().hooks.find(h->code); hook != state().hooks.end()) hook->second(h);
            auto answer = state().answers.find(h->code);
            return answer != state().answers.end() ? answer->second : 0;
        }
        case WM_COMMAND:
        {
            Notice n;
            n.msg = WM_COMMAND;
            // The high word is the notification and the low word the identifier: 0x000103FF is
            // code 1 from control 1023.
            n.code = HIWORD(wParam);
            n.id = LOWORD(wParam);
            n.from = reinterpret_cast<HWND>(lParam);
            state().notices.push_back(n);
            return 0;
        }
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
    wc.lpszClassName = u"ControlsHost";
    RegisterClass(&wc);
    // The host fills the work area, below the shell's task bar.
    start->hwnd = CreateWindowEx(0, u"ControlsHost", u"Host", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    SetEvent(start->ready);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 0;
}

}  // namespace

// The records are cleared before the host exists to write to them, and configure() runs before the
// boot that reads its settings.
void ControlsTest::SetUp() {
    state() = HostState{};
    device::Config config;
    configure(config);
    device::Device::boot(config);
    HostStart start;
    start.ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, host_thread, &start, 0, nullptr);
    WaitForSingleObject(start.ready, INFINITE);
    CloseHandle(start.ready);
    // Closing the handle does not end the thread, which goes on serving the host's messages.
    CloseHandle(thread);
    host_ = start.hwnd;
    SetForegroundWindow(host_);
    settle();
}

// Replacing the state after the shutdown also drops notices that came during it, and hooks that
// may refer to a finished test's locals.
void ControlsTest::TearDown() {
    device::Device::shutdown();
    state() = HostState{};
}

void ControlsTest::settle() {
    device::Device& dev = device::Device::get();
    device::Lock lk(dev.mu);
    dev.settle(lk, device::require_self());
}

// SendMessage returns after the host has handled the message, so passing the address of fn is
// sound and its captures by reference stay valid.
void ControlsTest::on_host(const std::function<void()>& fn) {
    SendMessage(host_, kRunOnHost, 0, reinterpret_cast<LPARAM>(&fn));
}

// The rectangle gives edges, turned here into a size: {10, 10, 150, 25} makes a control 140 by 15.
// The result is null when the control refuses to be created.
HWND ControlsTest::create(const char16_t* cls, DWORD style, RECT rect, int id, DWORD exStyle) {
    HWND made = nullptr;
    on_host([&] {
        made = CreateWindowEx(exStyle, cls, u"", style | WS_CHILD | WS_VISIBLE, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, host_,
                              reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    });
    settle();
    return made;
}

// The touch is handled before this returns, line steps it caused included:
// the little device time allowed covers their cost.
void ControlsTest::touch(HWND hwnd, POINT client, bool down) {
    ClientToScreen(hwnd, &client);
    device::inject_touch(down ? device::Touch::Down : device::Touch::Up, client.x, client.y);
    Sleep(kTouchMs);
}

void ControlsTest::tap(HWND hwnd, POINT client) {
    touch(hwnd, client, true);
    touch(hwnd, client, false);
}

std::vector<Notice>& ControlsTest::notices() { return state().notices; }

// Compares the code alone, not whether it came by WM_COMMAND or WM_NOTIFY.
std::vector<Notice> ControlsTest::notices_of(std::initializer_list<UINT> codes) {
    std::vector<Notice> out;
    for (const Notice& n : state().notices)
        for (UINT c : codes)
            if (n.code == c) out.push_back(n);
    return out;
}

void ControlsTest::answer(UINT code, LRESULT result) { state().answers[code] = result; }

void ControlsTest::on_notify(UINT code, std::function<void(const NMHDR*)> fn) { state().hooks[code] = std::move(fn); }

}  // namespace controlstest
