// Attaching the engine to windows and giving them back.
#pragma once

#include "platform/api/types.h"

namespace zemrick {

// Starts a re-scan thread and returns its handle.
ce::HANDLE StartRescan();
ce::DWORD RescanThread(void* unused);
// Gives every attached window that still exists its previous procedure back
// and empties the attach table.
void DetachAllWindows();

}  // namespace zemrick
