// Program faults: the ways the device ends a program from outside or because
// of what the program did. A call into the code of a module that is no longer
// loaded ends the calling program with an access violation, as on the
// platform, instead of running code that the device has retired.
#pragma once

#include "device/core/Device.h"

namespace device {

// The host address range of a loaded module copy's code and data; false for
// the device's own programs.
bool image_range(const ProgramImage& image, std::uintptr_t* begin, std::uintptr_t* end);
// Marks a program image's code as unloaded; mu held. The host mapping stays
// until shutdown, so nothing is really unmapped.
void retire_image(Device& dev, ProgramImage& image);
// Retires a process's program image and every library it still holds; mu held.
void retire_process_modules(Device& dev, Process* p);
// The unloaded module that holds a code address, or null; mu held.
const DeadModule* dead_module_at(const Device& dev, const void* code);

// A thread whose start routine lies in an unloaded module runs that module's
// code: it is marked when the module goes (or when it is made), and faults
// at its next device call that waits or yields, or as its start routine
// returns, whichever comes first. A log line names the thread's program and the
// module, and the program ends with an access violation (a thread of the
// driver's, which no program owns, ends alone); mu held. The caller lets
// check_abort throw.
void fault_in_unloaded_code(Device& dev, DeviceThread* self);

// Checks a call that self is about to make into code on behalf of hwnd; mu
// held. Code in an unloaded module faults: a log line names the window, its
// program and the module, the calling program ends with an access violation
// (self is marked aborting; the caller cleans up and lets check_abort throw)
// and the answer is true: the call must not run. The driver, which no program
// owns, gets the log line and the call is skipped.
bool faults_on_call(Device& dev, DeviceThread* self, const void* code, HWND hwnd);

// The same check for device code that calls program code outside the message
// paths (CallWindowProc, a dialog's procedure); mu not held. True when the
// call must not run; a program that faulted ends here (ThreadAbort).
bool refuses_unloaded_call(const void* code, HWND hwnd);

// Window procedures the device may have running on one thread's stack, one
// inside the other (messages sent, served while waiting, or dispatched from a
// nested message loop). The platform's threads had stacks of a few dozen
// kilobytes, so a program that nests deeper has overflowed its stack there;
// the host's threads hold far more, and this ends a runaway program long
// before the host's own stack is in danger.
constexpr int kMaxProcNesting = 200;
// The platform's status for a stack overflow.
constexpr DWORD kStackOverflowExitCode = 0xC00000FD;

// Checks a call into a window procedure that self is about to make for hwnd
// one level deeper; mu held. Beyond kMaxProcNesting a log line names the
// window and the program, the program ends with a stack overflow (self is
// marked aborting; the caller cleans up and lets check_abort throw) and the
// answer is true: the call must not run. The driver, which no program owns,
// gets the log line and the call is skipped.
bool overflows_on_call(Device& dev, DeviceThread* self, HWND hwnd);

// Both checks of a dispatched, sent or timer call into a window procedure:
// true when the call must not run.
inline bool refuses_call(Device& dev, DeviceThread* self, const void* code, HWND hwnd) {
    return faults_on_call(dev, self, code, hwnd) || overflows_on_call(dev, self, hwnd);
}

// Counts a window procedure running on the calling thread's stack while it
// lives. Only the thread itself reads or writes its count.
class ProcNesting {
public:
    // served: the message from another thread that this call answers (null:
    // a message of the thread's own, which hides an outer one from
    // InSendMessage while it runs).
    explicit ProcNesting(DeviceThread* self, ServedSend* served = nullptr) : self_(self), outer_(self->served) {
        ++self_->proc_nesting;
        self_->served = served;
    }
    ~ProcNesting() {
        --self_->proc_nesting;
        self_->served = outer_;
    }
    ProcNesting(const ProcNesting&) = delete;
    ProcNesting& operator=(const ProcNesting&) = delete;

private:
    DeviceThread* self_;
    ServedSend* outer_;
};

// Calls that answer at once (GetTickCount, IsWindow, a wait that times out
// at once, ...) by one thread without any wait in between that count as
// spinning: the thread is reported once, while device time goes on passing.
constexpr std::uint32_t kSpinningPolls = 100000;
// Writes the log line for a thread that spins without waiting; mu held.
void report_spinning_thread(Device& dev, const DeviceThread* self);

// Ends a process from outside with an exit code: every thread of it is
// aborted at its next device call; mu held.
void terminate_process(Device& dev, Process* p, DWORD exit_code);

}  // namespace device
