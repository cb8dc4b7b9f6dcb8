// A booted device per test, with a host window on a thread of its own for
// the views under test, and helpers to start the device's own programs and
// touch the screen.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "device/core/Device.h"
#include "platform/api/views.h"

namespace appstest {

// A WM_COMMAND: the low half of wParam, the high half, and lParam.
struct Command {
    ce::WORD id;
    ce::WORD code;
    ce::HWND from;
};

class AppsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Lets every other device thread run until the device is quiet.
    static void settle();
    // Runs fn on the host's thread.
    void on_host(const std::function<void()>& fn);
    // A visible child of the host, made on its thread.
    ce::HWND create(const char16_t* cls, ce::DWORD style, ce::RECT rect, const char16_t* text = u"", int id = 100);
    // WM_COMMAND messages the host received, in order.
    std::vector<Command>& commands();

public:
    // Starts the program behind a Start Menu shortcut and answers the foreground window after it settled.
    static ce::HWND launch(const std::u16string& shortcut_name);
    // A stylus tap at a screen point.
    static void tap(ce::POINT screen);
    // The first descendant of a window with that class, or 0.
    static ce::HWND find_child(ce::HWND parent, const std::u16string& cls);
    static std::u16string title_of(ce::HWND hwnd);
    static ce::SCROLLINFO scroll_info(ce::HWND hwnd, int bar);
    static ce::RECT work_area();
    static ce::RECT window_rect(ce::HWND hwnd);

protected:
    ce::HWND host_ = nullptr;
};

}  // namespace appstest

// For comparing rectangles in expectations.
namespace ce {
bool operator==(const RECT& a, const RECT& b);
std::ostream& operator<<(std::ostream& os, const RECT& r);
}  // namespace ce
