// Re-scans: the thread that rebuilds the attach table, and how re-scans are
// requested and waited for.
#pragma once

#include "platform/api/types.h"

namespace zemrick {

// Starts the engine's re-scan thread with the first re-scan (the engine's
// start-up, on its own thread); returns the thread's handle.
ce::HANDLE StartRescan();
// Thread body: waits for requests and rebuilds the attach table for each
// (once more for requests that came in meanwhile), signalling
// rescanDoneEvent whenever it has caught up.
ce::DWORD RescanThread(void* unused);
// Asks for a new re-scan once the running one (if any) has finished: waits
// for it at most a second; one still running then goes round once more.
void RequestRescan();
// For the stop: lets a running re-scan finish (asking it to finish early
// after a second), keeps any further one from starting and waits for the
// re-scan thread to end. The re-scan events stay open.
void EndRescans();

}  // namespace zemrick
