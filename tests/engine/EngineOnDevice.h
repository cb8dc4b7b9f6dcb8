// The engine's code run inside a test against a booted device: starting it
// without its program, letting the device's threads catch up, touching the
// screen, and a program thread of the test's own.
#pragma once

#include "device/core/Device.h"
#include "device/core/Input.h"
#include "engine/EngineSettings.h"
#include "platform/api/threads.h"

namespace engine_test {

// Lets every other device thread run until the device is quiet.
inline void settle() {
    device::Device& dev = device::Device::get();
    device::Lock lk(dev.mu);
    dev.settle(lk, device::require_self());
}

// Starts the engine's state with these settings (file text) and waits for
// its first re-scan to attach the windows on the screen.
inline void start_engine(const char* settings = "") {
    zemrick::LoadEngineSettings(nullptr, nullptr);
    zemrick::ReadSettingsText(zemrick::g_engine, settings);
    settle();
    ce::WaitForSingleObject(zemrick::g_engine.rescanDoneEvent, ce::INFINITE);
    settle();
}

// One touch event, as the touch screen delivers it, and its handling.
inline void touch(device::Touch kind, int x, int y) {
    device::inject_touch(kind, x, y);
    settle();
}

// Runs body(param) on a new device thread, which sets `ready` once its
// windows exist and then serves its queue; returns when it is ready.
template <typename Program>
void start_program(Program* program, ce::DWORD (*body)(void*)) {
    program->ready = ce::CreateEvent(nullptr, ce::TRUE, ce::FALSE, nullptr);
    ce::CloseHandle(ce::CreateThread(nullptr, 0, body, program, 0, nullptr));
    ce::WaitForSingleObject(program->ready, ce::INFINITE);
    ce::CloseHandle(program->ready);
}

}  // namespace engine_test
