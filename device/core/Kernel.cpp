// Threads, events, waits, the clock and handles.
#include <algorithm>

#include "device/core/Device.h"
#include "device/core/Faults.h"
#include "platform/api/threads.h"

using namespace device;

namespace ce {

// Errors are kept per thread, so a failure on one thread never replaces another's code. The calls
// below set it only when they fail; success leaves the old value standing.
DWORD GetLastError() { return require_self()->last_error; }
void SetLastError(DWORD error) { require_self()->last_error = error; }

DWORD GetTickCount() {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    // The virtual clock moves only while every thread waits: a thread that
    // waits for time to pass by reading the clock in a loop sees it move
    // because its reads count as polls.
    dev.count_poll(lk, self_thread());
    // Read after the poll is counted, so a clock step the poll brings about is already in the
    // answer. The 64-bit clock is cut to 32 bits and wraps to 0 after 2^32 ms, about 49.7 days.
    return static_cast<DWORD>(dev.now_ms());
}

void Sleep(DWORD ms) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    // Sleep(0) has no deadline to wait for; it is treated as a poll, like an empty PeekMessage.
    if (ms == 0) {
        dev.pause_polling(lk, self, Wait::Sleep);
        return;
    }
    // INFINITE must be singled out before the addition, or it would become a finite wait of 2^32 -
    // 1 ms. The sum is 64-bit: at 5000 ms, Sleep(250) ends at 5250.
    std::uint64_t deadline = ms == INFINITE ? kNoDeadline : dev.now_ms() + ms;
    dev.block(lk, self, Wait::Sleep, deadline);
}

HANDLE CreateThread(void*, DWORD, LPTHREAD_START_ROUTINE start, void* param, DWORD flags,
                    DWORD* threadId) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    // Both refusals come before anything is created, so a failed call leaves no thread behind. A
    // null start routine decides the error even when CREATE_SUSPENDED is also set.
    if (start == nullptr || (flags & CREATE_SUSPENDED)) {
        self->last_error = start == nullptr ? ERROR_INVALID_PARAMETER : ERROR_NOT_SUPPORTED;
        return nullptr;
    }
    std::string name = self->process != nullptr ? "thread" : "driver-thread";
    DeviceThread* t = dev.create_thread(self->process, start, param, name);
    // A start routine in an unloaded module (a pointer kept after its library
    // was freed) faults as the thread starts.
    if (dead_module_at(dev, reinterpret_cast<const void*>(start)) != nullptr) t->runs_unloaded_code = true;
    if (threadId != nullptr) *threadId = t->id;
    return dev.add_handle(t->object);
}

DWORD GetCurrentThreadId() { return require_self()->id; }

// A thread that belongs to no process, such as the driver's, gets 0.
DWORD GetCurrentProcessId() {
    DeviceThread* self = require_self();
    return self->process != nullptr ? self->process->id : 0;
}

// A fixed pseudo handle with all bits set, above the end of every handle space, so it cannot be
// mistaken for one handed out.
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(-1); }

BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    auto obj = dev.object_of(thread, self);
    // A null exitCode is reported as ERROR_INVALID_HANDLE too, the same as a handle of another
    // kind.
    if (obj == nullptr || obj->kind != KernelObject::Kind::Thread || exitCode == nullptr) {
        self->last_error = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    // A loop that asks until the thread has ended counts as polling, as clock reads do. The code
    // is fetched afterwards, so it is the latest one.
    dev.count_poll(lk, self);
    *exitCode = obj->exit_code;
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    auto obj = dev.object_of(process, self);
    if (obj == nullptr || obj->kind != KernelObject::Kind::Process || exitCode == nullptr) {
        self->last_error = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    dev.count_poll(lk, self);
    *exitCode = obj->exit_code;
    return TRUE;
}

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    Process* p = dev.find_process(processId);
    if (p == nullptr) {
        self->last_error = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    return dev.add_handle(p->object);
}

// On failure the result is 0 and *processId stays untouched; a window without a process stores 0
// there but still returns its thread's id.
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    Window* w = dev.window_or_error(hwnd, self);
    if (w == nullptr) return 0;
    if (processId != nullptr) *processId = w->process != nullptr ? w->process->id : 0;
    return w->thread->id;
}

// The name is ignored: two calls with the same name make two unrelated events.
HANDLE CreateEvent(void*, BOOL manualReset, BOOL initialState, LPCWSTR) {
    Device& dev = Device::get();
    Lock lk(dev.mu);
    auto obj = std::make_shared<KernelObject>(KernelObject::Kind::Event);
    obj->manual_reset = manualReset != FALSE;
    obj->signaled = initialState != FALSE;
    return dev.add_handle(std::move(obj));
}

BOOL SetEvent(HANDLE event) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    auto obj = dev.object_of(event, self);
    if (obj == nullptr || obj->kind != KernelObject::Kind::Event) {
        self->last_error = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    // Threads may be blocked on the event, so setting the flag here would not be enough: signal
    // also has to reach the waiters.
    dev.signal(obj.get());
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    auto obj = dev.object_of(event, self);
    if (obj == nullptr || obj->kind != KernelObject::Kind::Event) {
        self->last_error = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    // Clearing the flag wakes nobody. A wait already granted still succeeds, since it returns
    // without looking at the flag again.
    obj->signaled = false;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    // The wait holds its own reference, so closing the handle meanwhile is safe.
    auto obj = dev.object_of(handle, self);
    if (obj == nullptr) {
        self->last_error = ERROR_INVALID_HANDLE;
        return WAIT_FAILED;
    }
    std::uint64_t deadline = timeoutMs == INFINITE ? kNoDeadline : dev.now_ms() + timeoutMs;
    for (;;) {
        // Tested before the deadline, so a signaled object wins even with a timeout of 0 or when
        // time has just run out. Taking an auto-reset object clears it, which leaves it for one
        // waiter only.
        if (obj->signaled) {
            if (!obj->manual_reset) obj->signaled = false;
            return WAIT_OBJECT_0;
        }
        if (dev.now_ms() >= deadline) {
            // A wait that times out at once is a poll (it waited for nothing).
            if (timeoutMs == 0) dev.count_poll(lk, self);
            return WAIT_TIMEOUT;
        }
        // Both fields are set under the lock before blocking: they name what this thread waits for
        // and drop any grant left from an earlier wait.
        self->wait_object = obj.get();
        self->wait_granted = false;
        dev.block(lk, self, Wait::Object, deadline);
        self->wait_object = nullptr;
        // A grant completes the wait by itself; the flag is not consulted, as an auto-reset event
        // need not still be signaled. Any other wake-up goes round again and rechecks flag and
        // deadline.
        if (self->wait_granted) return WAIT_OBJECT_0;
    }
}

BOOL CloseHandle(HANDLE handle) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    // Only the table entry goes. The object lives on while others share it, and closing a thread's
    // handle does not end the thread. Closing the same handle twice fails the second time.
    if (dev.handles.erase(reinterpret_cast<std::uintptr_t>(handle)) == 0) {
        self->last_error = ERROR_INVALID_HANDLE;
        return FALSE;
    }
    return TRUE;
}

}  // namespace ce
