// The engine's one global state record, shared by every thread of the engine
// and by its replacement procedures on other programs' threads.
#pragma once

#include "platform/api/files.h"
#include "platform/api/types.h"

namespace zemrick {

constexpr int kListEntries = 256;       // entries of the program and title lists
constexpr int kEntryChars = 256;        // characters of an entry, with its terminating zero
constexpr int kAttachSlots = 1024;
constexpr int kPathChars = 256;

enum GestureDirection { kForward = 0, kBackward = 1, kUpward = 2, kDownward = 3, kDirections = 4 };

struct AttachSlot {
    ce::HWND attachedWindow;
    ce::WNDPROC previousProc;
    bool holdSelect;
};

struct EngineState {
    // Start-up and stop.
    ce::HINSTANCE instance;
    ce::HWND controlWindow;
    ce::HWND companionWindow;  // 0: no companion known
    bool active;
    ce::HANDLE rescanDoneEvent;
    bool rescanDone;
    ce::HANDLE rescanThread;
    bool rescanCancel;  // asks a running re-scan to finish early (a stop that waited too long)
    ce::FILE* logFile;
    char16_t programFolder[kPathChars];  // ends with its backslash

    // Settings.
    char16_t appList[kListEntries][kEntryChars];
    int appCount;
    bool onlyMode;
    char16_t hiddenList[kListEntries][kEntryChars];
    int hiddenCount;
    char16_t gestureProgram[kDirections][kEntryChars];
    bool rightHanded;
    bool barsOnly;
    bool taskSwitchDisabled;
    bool scrollDisabled;

    // Attach table.
    AttachSlot slots[kAttachSlots];
    unsigned attachCount;
};

extern EngineState g_engine;

}  // namespace zemrick
