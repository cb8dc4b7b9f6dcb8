#include "engine/Rescan.h"

#include "engine/Attach.h"
#include "engine/EngineState.h"
#include "platform/api/threads.h"

namespace zemrick {

namespace {

constexpr ce::DWORD kRescanWaitMs = 1000;
constexpr ce::DWORD kStopPollMs = 10;

// Whoever sets rescanRunning from false to true owns the table's rebuilding.
ce::HANDLE launch_rescan() {
    EngineState& s = g_engine;
    s.rescanDone = false;
    ce::ResetEvent(s.rescanDoneEvent);
    return ce::CreateThread(nullptr, 0, RescanThread, nullptr, 0, nullptr);
}

}  // namespace

ce::DWORD RescanThread(void*) {
    EngineState& s = g_engine;
    for (;;) {
        s.rescanPending = false;
        RescanWindows();
        if (s.rescanPending && !s.rescanCancel) continue;
        s.rescanDone = true;
        s.rescanRunning = false;
        ce::SetEvent(s.rescanDoneEvent);
        // A request that came after the look above but before the flag
        // dropped found the re-scan still running; it is served here.
        if (!s.rescanPending || s.rescanCancel || s.rescanRunning.exchange(true)) return 0;
        s.rescanDone = false;
        ce::ResetEvent(s.rescanDoneEvent);
    }
}

ce::HANDLE StartRescan() {
    g_engine.rescanRunning = true;
    return launch_rescan();
}

void RequestRescan() {
    EngineState& s = g_engine;
    if (!s.active) return;
    if (!s.rescanDone) ce::WaitForSingleObject(s.rescanDoneEvent, kRescanWaitMs);
    if (s.rescanRunning.exchange(true)) {
        s.rescanPending = true;  // still running: it goes round once more
        return;
    }
    ce::HANDLE started = launch_rescan();
    ce::HANDLE previous = s.rescanThread;
    s.rescanThread = started;
    if (previous != nullptr) ce::CloseHandle(previous);
}

void EndRescans() {
    EngineState& s = g_engine;
    if (!s.rescanDone) ce::WaitForSingleObject(s.rescanDoneEvent, kRescanWaitMs);
    // Taking the flag for good keeps every later request from starting one;
    // a re-scan that is still changing the table is asked to finish, and
    // waited for: procedures are never restored while the table changes,
    // and no thread is killed.
    s.rescanCancel = !s.rescanDone;
    while (s.rescanRunning.exchange(true)) {
        s.rescanCancel = true;
        ce::Sleep(kStopPollMs);
    }
}

}  // namespace zemrick
