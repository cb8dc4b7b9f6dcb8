#include "engine/Rescan.h"

#include "engine/Attach.h"
#include "engine/EngineState.h"
#include "platform/api/threads.h"

namespace zemrick {

namespace {

constexpr ce::DWORD kRescanWaitMs = 1000;

}  // namespace

// The engine's one re-scan thread. It belongs to the engine's own process:
// a thread started on the thread of the program whose window was activated
// would belong to that program and end with it, perhaps in the middle of a
// re-scan, and the engine could then never stop. Requests made while a
// re-scan runs make it go round once more; only this thread changes the
// table, so no two re-scans ever overlap.
ce::DWORD RescanThread(void*) {
    EngineState& s = g_engine;
    for (;;) {
        ce::WaitForSingleObject(s.rescanRequestEvent, ce::INFINITE);
        if (s.rescanQuit) break;
        while (s.rescanPending.exchange(false) && !s.rescanCancel) RescanWindows();
        s.rescanDone = true;
        ce::SetEvent(s.rescanDoneEvent);
    }
    s.rescanDone = true;
    ce::SetEvent(s.rescanDoneEvent);
    return 0;
}

ce::HANDLE StartRescan() {
    EngineState& s = g_engine;
    s.rescanQuit = false;
    s.rescanRequestEvent = ce::CreateEvent(nullptr, ce::FALSE, ce::FALSE, nullptr);
    s.rescanDone = false;
    ce::ResetEvent(s.rescanDoneEvent);
    s.rescanPending = true;
    ce::SetEvent(s.rescanRequestEvent);
    return ce::CreateThread(nullptr, 0, RescanThread, nullptr, 0, nullptr);
}

void RequestRescan() {
    EngineState& s = g_engine;
    if (!s.active || s.rescanQuit) return;
    if (!s.rescanDone) ce::WaitForSingleObject(s.rescanDoneEvent, kRescanWaitMs);
    s.rescanDone = false;
    ce::ResetEvent(s.rescanDoneEvent);
    s.rescanPending = true;
    ce::SetEvent(s.rescanRequestEvent);
}

void EndRescans() {
    EngineState& s = g_engine;
    if (!s.rescanDone) ce::WaitForSingleObject(s.rescanDoneEvent, kRescanWaitMs);
    // A re-scan that is still changing the table is asked to finish early,
    // and waited for: procedures are never restored while the table
    // changes, and no thread is killed.
    s.rescanCancel = !s.rescanDone;
    s.rescanQuit = true;
    ce::SetEvent(s.rescanRequestEvent);
    if (s.rescanThread != nullptr) ce::WaitForSingleObject(s.rescanThread, ce::INFINITE);
    // The two events stay open until the engine's process ends: another
    // program's thread may still be inside RequestRescan, past its look at
    // rescanQuit, and must not meet a closed handle (or, on the platform, a
    // handle already given to another object).
}

}  // namespace zemrick
