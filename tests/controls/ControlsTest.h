// A booted device per test with a host window on a thread of its own. The
// controls under test are children of the host, live on its thread, and
// report to it; the host records every notification it receives.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "device/core/Device.h"
#include "platform/api/controls.h"

namespace controlstest {

// One notification as the host received it, decoded by its kind.
struct Notice {
    ce::UINT msg = 0;       // WM_NOTIFY or WM_COMMAND
    ce::UINT code = 0;      // NMHDR code, or the command's notification code
    ce::UINT_PTR id = 0;
    ce::HWND from = nullptr;
    int item = -1;          // list views
    int subitem = 0;
    ce::UINT new_state = 0;
    ce::UINT old_state = 0;
    ce::POINT point;
    ce::UINT action = 0;    // tree views
    ce::HTREEITEM item_new = nullptr;
    ce::HTREEITEM item_old = nullptr;
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Adjusts the device's settings before it boots.
    virtual void configure(device::Config&) {}

    // Lets every other device thread run until the device is quiet.
    static void settle();
    // Runs fn on the host's thread and returns when it is done.
    void on_host(const std::function<void()>& fn);
    // Creates a visible child control of the host on the host's thread.
    ce::HWND create(const char16_t* cls, ce::DWORD style, ce::RECT rect, int id = 100, ce::DWORD exStyle = 0);
    // Device time each touch takes in tests.
    static constexpr ce::DWORD kTouchMs = 20;
    // Taps the stylus down and up at a client point of the window.
    void tap(ce::HWND hwnd, ce::POINT client);
    void touch(ce::HWND hwnd, ce::POINT client, bool down);

    std::vector<Notice>& notices();
    // Notices with one of the codes, in order.
    std::vector<Notice> notices_of(std::initializer_list<ce::UINT> codes);
    // Answers the host gives to WM_NOTIFY; 0 for every code not set.
    void answer(ce::UINT code, ce::LRESULT result);
    // Runs on the host's thread when a notification with the code arrives, before the answer.
    void on_notify(ce::UINT code, std::function<void(const ce::NMHDR*)> fn);

    ce::HWND host_ = nullptr;
};

}  // namespace controlstest
