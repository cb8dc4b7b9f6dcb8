// A booted device per test, and windows on threads of their own whose
// procedure records every message it gets.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/core/Device.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace coretest {

struct Record {
    ce::HWND hwnd;
    ce::UINT msg;
    ce::WPARAM wParam;
    ce::LPARAM lParam;
    ce::DWORD thread = 0;

    bool operator==(const Record& o) const {
        return hwnd == o.hwnd && msg == o.msg && wParam == o.wParam && lParam == o.lParam;
    }
};

// Messages recorded by record_proc, in the order they ran. Only the thread
// holding the device runs, so the list needs no lock of its own.
std::vector<Record>& records();
// The recorded messages of the given numbers only.
std::vector<Record> recorded(std::initializer_list<ce::UINT> messages);
ce::LRESULT record_proc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam);

// The device's log lines since the test began.
std::vector<std::string>& device_log();
// Whether a log line holds this text.
bool logged(const std::string& text);

// Starts a process of a program that the test itself provides (main), at a
// device path of its own; answers a process handle to close.
ce::HANDLE start_program(const char16_t* path, device::ProgramMain main, const char16_t* cmdline = u"");

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Lets every other device thread run until the device is quiet.
    static void settle();
    // Starts a thread that creates a window of the recording class and runs a
    // message loop; returns the window once it exists.
    static ce::HWND spawn_window(const char16_t* title, ce::DWORD style = ce::WS_VISIBLE,
                                 ce::RECT rect = {0, 0, 240, 320});
};

std::ostream& operator<<(std::ostream& os, const Record& r);

}  // namespace coretest
