#include "engine/Rescan.h"

#include "engine/EngineState.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace zemrick {

// The re-scan keeps the bookkeeping the stop relies on (rescanDone and its
// event); attaching to windows is not built yet, so it attaches nothing.
ce::DWORD RescanThread(void*) {
    EngineState& s = g_engine;
    s.rescanDone = false;
    ce::ResetEvent(s.rescanDoneEvent);
    s.rescanDone = true;
    ce::SetEvent(s.rescanDoneEvent);
    return 0;
}

ce::HANDLE StartRescan() {
    g_engine.rescanDone = false;
    return ce::CreateThread(nullptr, 0, RescanThread, nullptr, 0, nullptr);
}

void DetachAllWindows() {
    EngineState& s = g_engine;
    for (unsigned i = 0; i < s.attachCount; ++i) {
        AttachSlot& slot = s.slots[i];
        if (slot.attachedWindow != nullptr && ce::IsWindow(slot.attachedWindow))
            ce::SetWindowLong(slot.attachedWindow, ce::GWL_WNDPROC,
                              reinterpret_cast<ce::LONG_PTR>(slot.previousProc));
        slot.attachedWindow = nullptr;
        slot.previousProc = nullptr;
    }
    s.attachCount = 0;
}

}  // namespace zemrick
