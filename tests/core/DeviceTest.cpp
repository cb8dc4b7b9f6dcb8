/*
 * Boots a fresh device for each test and supplies windows on threads of their own, whose procedure
 * notes each message before handing it to DefWindowProc. The lists of messages and log lines are
 * static and outlive a test, so SetUp empties both before it boots. Helpers that work on the
 * device object itself take its lock first.
 */
#include "DeviceTest.h"

#include <ostream>

#include "device/core/Programs.h"

namespace coretest {

namespace {

// Lives in spawn_window's frame and is lent to the new thread, which fills in hwnd.
struct SpawnRequest {
    const char16_t* title;
    ce::DWORD style;
    ce::RECT rect;
    ce::HWND hwnd = nullptr;
    ce::HANDLE ready = nullptr;
};

ce::DWORD window_thread(void* param) {
    auto* req = static_cast<SpawnRequest*>(param);
    ce::WNDCLASS wc;
    wc.lpfnWndProc = record_proc;
    wc.lpszClassName = u"Recorder";
    wc.cbWndExtra = 8;
    ce::RegisterClass(&wc);  // the first thread registers it; later ones find it
    req->hwnd = ce::CreateWindowEx(0, u"Recorder", req->title, req->style, req->rect.left,
                                   req->rect.top, req->rect.right - req->rect.left,
                                   req->rect.bottom - req->rect.top, nullptr, nullptr, nullptr,
                                   nullptr);
    // Signalling lets spawn_window return and its request go out of scope, so hwnd must be stored
    // before this and req left alone afterwards.
    ce::SetEvent(req->ready);
    ce::MSG msg;
    while (ce::GetMessage(&msg, nullptr, 0, 0)) {
        ce::TranslateMessage(&msg);
        ce::DispatchMessage(&msg);
    }
    return 0;
}

}  // namespace

std::vector<Record>& records() {
    static std::vector<Record> list;
    return list;
}

std::vector<Record> recorded(std::initializer_list<ce::UINT> messages) {
    std::vector<Record> out;
    // Going through the records on the outside keeps them in the order they ran, whatever the
    // order of the numbers asked for.
    for (const Record& r : records())
        for (ce::UINT m : messages)
            if (r.msg == m) out.push_back(r);
    return out;
}

ce::LRESULT record_proc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    // Noted before DefWindowProc runs, so messages it sends in turn come later in the list.
    records().push_back(Record{hwnd, msg, wParam, lParam, ce::GetCurrentThreadId()});
    return ce::DefWindowProc(hwnd, msg, wParam, lParam);
}

std::vector<std::string>& device_log() {
    static std::vector<std::string> lines;
    return lines;
}

bool logged(const std::string& text) {
    for (const std::string& line : device_log())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

ce::HANDLE start_program(const char16_t* path, device::ProgramMain main, const char16_t* cmdline) {
    device::Device& dev = device::Device::get();
    device::Lock lk(dev.mu);
    device::ProgramImage image;
    image.path = path;
    image.main = main;
    return dev.add_handle(device::start_process(dev, std::move(image), cmdline, ce::SW_SHOW)->object);
}

void DeviceTest::SetUp() {
    records().clear();
    device_log().clear();
    device::Config config;
    // The sink is set before boot so that lines logged while booting are kept too.
    config.log_sink = [](const std::string& line) { device_log().push_back(line); };
    device::Device::boot(config);
}

void DeviceTest::TearDown() {
    // Shutting down first means that whatever the windows record on the way out is cleared as
    // well.
    device::Device::shutdown();
    records().clear();
}

void DeviceTest::settle() {
    device::Device& dev = device::Device::get();
    device::Lock lk(dev.mu);
    dev.settle(lk, device::require_self());
}

ce::HWND DeviceTest::spawn_window(const char16_t* title, ce::DWORD style, ce::RECT rect) {
    SpawnRequest req{title, style, rect};
    req.ready = ce::CreateEvent(nullptr, ce::TRUE, ce::FALSE, nullptr);
    ce::HANDLE thread = ce::CreateThread(nullptr, 0, window_thread, &req, 0, nullptr);
    ce::WaitForSingleObject(req.ready, ce::INFINITE);
    ce::CloseHandle(req.ready);
    ce::CloseHandle(thread);
    // Lets the messages of creation and activation run now, so a test that clears the records next
    // starts from an empty list.
    settle();
    return req.hwnd;
}

std::ostream& operator<<(std::ostream& os, const Record& r) {
    return os << "{hwnd " << r.hwnd << ", msg 0x" << std::hex << r.msg << ", w 0x" << r.wParam
              << ", l 0x" << r.lParam << std::dec << "}";
}

}  // namespace coretest
