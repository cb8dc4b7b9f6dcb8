// What a device class keeps behind its windows (the standard controls keep
// an object each) is freed however a window goes: by WM_DESTROY, when the
// thread that made it ends without destroying it, or when the device shuts
// down with the window still open.
#include "DeviceTest.h"
#include "device/core/WindowManager.h"

namespace coretest {
namespace {

using namespace ce;

constexpr int kToken = 7;
int g_live = 0;      // data objects made and not yet freed
int g_released = 0;  // freed by the device rather than by WM_DESTROY

LRESULT keeper_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        ++g_live;
        SetWindowLong(hwnd, 0, reinterpret_cast<LONG_PTR>(new int(kToken)));
        return 0;
    }
    if (msg == WM_DESTROY) {
        delete reinterpret_cast<int*>(GetWindowLong(hwnd, 0));
        SetWindowLong(hwnd, 0, 0);
        --g_live;
        return 0;
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

void release_keeper(LONG_PTR data) {
    EXPECT_EQ(*reinterpret_cast<int*>(data), kToken);
    delete reinterpret_cast<int*>(data);
    --g_live;
    ++g_released;
}

// On the driver thread, which belongs to no process: a class every process sees.
void register_keeper() {
    g_live = 0;
    g_released = 0;
    WNDCLASS wc;
    wc.lpfnWndProc = keeper_proc;
    wc.cbWndExtra = sizeof(LONG);
    wc.lpszClassName = u"Keeper";
    ASSERT_NE(RegisterClass(&wc), 0);
    ASSERT_TRUE(device::set_class_release(u"Keeper", release_keeper));
}

HWND make_keepers() {
    HWND top = CreateWindowEx(0, u"Keeper", u"Keeper", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    CreateWindowEx(0, u"Keeper", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, nullptr, nullptr, nullptr);
    return top;
}

struct Leaving {
    const char* what;
    bool destroy_first;
    int released;
};

DWORD make_and_end(void* param) {
    HWND top = make_keepers();
    if (static_cast<const Leaving*>(param)->destroy_first) DestroyWindow(top);
    return 0;
}

DWORD make_and_loop(void*) {
    make_keepers();
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return 0;
}

TEST_F(DeviceTest, ClassDataIsFreedOnceWhenItsThreadEnds) {
    const Leaving cases[] = {
        {"a thread that ends leaving its windows: the device frees their data", false, 2},
        {"a thread that destroys them first: WM_DESTROY freed it already", true, 0},
    };
    register_keeper();
    for (const Leaving& c : cases) {
        SCOPED_TRACE(c.what);
        g_released = 0;
        HANDLE thread = CreateThread(nullptr, 0, make_and_end, const_cast<Leaving*>(&c), 0, nullptr);
        ASSERT_EQ(WaitForSingleObject(thread, 1000), WAIT_OBJECT_0);
        CloseHandle(thread);
        settle();
        EXPECT_EQ(FindWindow(u"Keeper", nullptr), nullptr);
        EXPECT_EQ(g_released, c.released);
        EXPECT_EQ(g_live, 0);
    }
}

// Windows of a thread blocked in its message loop, and the driver's own,
// are still open when the device shuts down.
TEST(WindowData, ShutdownFreesTheDataOfWindowsStillOpen) {
    device::Device::boot(device::Config{});
    register_keeper();
    HANDLE thread = CreateThread(nullptr, 0, make_and_loop, nullptr, 0, nullptr);
    CloseHandle(thread);
    make_keepers();
    {
        device::Device& dev = device::Device::get();
        device::Lock lk(dev.mu);
        dev.settle(lk, device::require_self());
    }
    EXPECT_EQ(g_live, 4);
    device::Device::shutdown();
    EXPECT_EQ(g_released, 4);
    EXPECT_EQ(g_live, 0);
}

}  // namespace
}  // namespace coretest
