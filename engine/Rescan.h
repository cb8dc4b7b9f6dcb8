// Re-scans: the thread that rebuilds the attach table, and how re-scans are
// requested and waited for.
#pragma once

#include "platform/api/types.h"

namespace zemrick {

// Starts the first re-scan thread (the engine's start-up); returns its handle.
ce::HANDLE StartRescan();
// Thread body: rebuilds the attach table (again while requests came in
// meanwhile), then signals rescanDoneEvent.
ce::DWORD RescanThread(void* unused);
// Starts a new re-scan once the running one (if any) has finished. It waits
// for it at most a second; one still running then goes round once more
// instead, so no two re-scans ever change the table at once.
void RequestRescan();
// For the stop: lets a running re-scan finish (asking it to finish early
// after a second) and keeps any further one from starting.
void EndRescans();

}  // namespace zemrick
