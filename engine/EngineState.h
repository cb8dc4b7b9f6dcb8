// The engine's one global state record, shared by every thread of the engine
// and by its replacement procedures on other programs' threads. What changes
// while procedures read it on other threads is atomic; the rest is written
// before the first re-scan starts.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/api/files.h"
#include "platform/api/types.h"

namespace zemrick {

constexpr int kListEntries = 256;       // entries of the program and title lists
constexpr int kEntryChars = 256;        // characters of an entry, with its terminating zero
constexpr int kAttachSlots = 1024;
constexpr unsigned kIndexBits = 11;  // the index has twice as many entries as the table has slots
constexpr unsigned kIndexEntries = 1u << kIndexBits;
constexpr int kPathChars = 256;

enum GestureDirection { kForward = 0, kBackward = 1, kUpward = 2, kDownward = 3, kDirections = 4 };

// One attached window. The fields are atomics because the replacement
// procedures read them on other programs' threads while a re-scan writes.
struct AttachSlot {
    std::atomic<ce::HWND> attachedWindow;
    std::atomic<ce::WNDPROC> previousProc;
    std::atomic<unsigned> traits;  // SlotTrait bits, fixed when the window is attached
};

// The attach table. A re-scan builds a new one beside the one in use and
// then switches over, so a procedure never waits for a re-scan. The table
// being built only grows: a slot is written whole before its index entry and
// attachCount publish it, and before the window gets the engine's procedure,
// so the slot of every window that carries one can be read at every moment.
// Readers check the generation, which a re-scan moves on when it starts to
// reuse a table, before and after they look.
struct AttachTable {
    std::atomic<unsigned> generation;
    std::atomic<unsigned> attachCount;  // slots 0 to attachCount - 1 are in use, in attach order
    AttachSlot slots[kAttachSlots];
    // Finds a window's slot without walking the slots, for every message:
    // open addressing over the window handle with linear probing, each entry
    // 0 (free) or a slot number plus 1. Entries go in in slot order and none
    // is ever removed within a generation, so along a window's probe chain
    // its lowest slot comes first. At most half the entries are in use, so
    // every chain ends at a free one.
    std::atomic<std::uint16_t> index[kIndexEntries];
};

struct EngineState {
    // Start-up and stop.
    ce::HINSTANCE instance;
    ce::HWND controlWindow;
    std::atomic<ce::HWND> companionWindow;  // 0: no companion known
    std::atomic<bool> active;
    ce::HANDLE rescanDoneEvent;  // open until the engine's process ends, like rescanRequestEvent
    std::atomic<bool> rescanDone;
    ce::HANDLE rescanThread;
    std::atomic<bool> rescanCancel;  // asks a running re-scan to finish early (a stop that waited too long)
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
    // The two switches of the engine menu change while the engine runs.
    std::atomic<bool> taskSwitchDisabled;
    std::atomic<bool> scrollDisabled;

    // Attach table: the one in use and the other one, which a running
    // re-scan is building, or else the one the last re-scan replaced, still
    // answering for windows it let go while their messages were on the way.
    AttachTable tables[2];
    std::atomic<unsigned> currentTable;  // counts the switch-overs; the table in use is tables[currentTable & 1]
    // Tap-and-hold selection per slot number: the flag belongs to the slot,
    // not the window, so a re-scan leaves it where it is. Command 10502
    // toggles it on one program's thread while ScrollProc reads it on another.
    std::atomic<bool> holdSelect[kAttachSlots];
    // Re-scans: the engine's re-scan thread serves them one at a time; a
    // request while one runs makes it go round once more.
    ce::HANDLE rescanRequestEvent;  // auto-reset: a re-scan is asked for (open until the process ends)
    std::atomic<bool> rescanPending;
    std::atomic<bool> rescanQuit;  // the stop: the re-scan thread ends

    // Touch tracking in the scrollable controls (one finger at a time).
    int anchorX;
    int anchorY;
    ce::DWORD downTick;
    ce::DWORD lastEventTick;
    bool tapCandidate;
    int downX;  // where the touch came down, screen pixels
    int downY;

    // Strokes and bar taps in the other windows (one finger at a time).
    ce::HWND strokeWindow;  // the window of the last recorded touch-down
    int strokeStartX;       // where it came down, screen pixels
    int strokeStartY;
    unsigned short strokeDownClientX;  // its x within the window
    int launchParameter;  // its screen y: the command line of every program the engine starts
    int barTapCount;      // presses recorded on the bars and their releases: a tap is played back at 2

    // Scroll bursts. burstRunning holds the number of the burst that runs (0:
    // none); clearing it stops that burst, and a burst thread that ends
    // clears it only while it still holds its own number, so an older burst
    // never ends a newer one.
    std::atomic<ce::HWND> burstTarget;
    std::atomic<unsigned> burstSteps;
    std::atomic<bool> burstDown;
    std::atomic<bool> burstRight;
    std::atomic<unsigned> burstRunning;
    std::atomic<unsigned> lastBurst;  // the number the latest burst got
    // The thread of the latest burst (null: none to wait for). Each burst
    // thread ends only after the one started before it, so the stop waits
    // for them all by waiting for this one.
    std::atomic<ce::HANDLE> burstThread;
};

extern EngineState g_engine;

}  // namespace zemrick
