// Attaching the engine to windows, the attach table, and the entry steps both
// replacement procedures take for every message.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/EngineState.h"

namespace zemrick {

// What the engine needs to know of a window's class and program, fixed when
// the window is attached (neither changes while the window lives).
enum SlotTrait : unsigned {
    kTraitScrollable = 1u << 0,  // one of the scrollable classes: ScrollProc
    kTraitListView = 1u << 1,    // "SysListView32" (letter case ignored): tap emulation and hold selection
    kTraitHtmlView = 1u << 2,    // exactly "PIEHTML" or "Webview": scrolled sideways while the finger moves
    kTraitTaskBar = 1u << 3,     // "HHTaskBar"
    kTraitMenuBar = 1u << 4,     // the task bar, menu bar or soft-key bar: taps, holds and the engine menu
    kTraitBar = 1u << 5,         // those three and tool bars: counted as bars when strokes count only there
    kTraitPassAll = 1u << 6,     // the program filter leaves every message of the window's program alone
};

// The traits that follow from a class name.
unsigned ClassTraits(const char16_t* className);

// A copy of one slot, as a procedure read it.
struct SlotView {
    int index = -1;  // in the table that held it
    ce::HWND window = nullptr;
    ce::WNDPROC previous = nullptr;
    unsigned traits = 0;
};

// A re-scan in progress: the table it builds beside the one in use.
struct ScanState;

// Attaches a window, then (the whole child list taken first) its visible
// children, each with its descendants.
void AttachWindow(ScanState& scan, ce::HWND window);
// Attaches every visible top-level window with its descendants.
void AttachAllWindows(ScanState& scan);
// Gives every window of the table in use that still exists its previous
// procedure back and empties both tables (the other one's windows got theirs
// back when it was replaced); the stop uses it.
void DetachAllWindows();
// Builds a new table from the windows on the screen, switches over to it and
// gives the windows it no longer holds their procedures back.
void RescanWindows();
// The lowest slot of the table in use that holds the window, or -1.
int FindAttachSlot(ce::HWND window);
// Finds the window's slot: in the table in use, else in the one a running
// re-scan builds or the last one replaced.
bool ReadAttachSlot(ce::HWND window, SlotView* out);

// The entry steps: reads the window's screen rectangle (with readRect: only
// the messages whose handling uses it), finds its slot, starts a re-scan on
// WM_ACTIVATE, then leaves the message alone when scrolling is off
// (ScrollProc) or the program filter says so. The class and the program
// filter's verdict come with the slot, fixed when the window was attached.
// True: the procedure handles the message itself; false: it was passed on
// and *result holds the answer. A window the table does not hold (any more)
// still gets the message through its own procedure.
struct Entry {
    SlotView slot;
    ce::RECT rect{};  // all zero unless read
};
bool EnterProcedure(bool scrollProc, bool readRect, ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam,
                    ce::LPARAM lParam, Entry* entry, ce::LRESULT* result);
// Whether msg is one of the listed messages.
template <std::size_t N>
constexpr bool OneOf(ce::UINT msg, const ce::UINT (&messages)[N]) {
    for (ce::UINT m : messages)
        if (m == msg) return true;
    return false;
}
// A touch message's position in the window: both halves of lParam are
// unsigned, so a point left of or above the window lies far to the right or
// below.
inline ce::POINT ClientPoint(ce::LPARAM lParam) {
    auto packed = static_cast<std::uintptr_t>(lParam);
    return ce::POINT{ce::LOWORD(packed), ce::HIWORD(packed)};
}
// The same position on the screen.
inline ce::POINT ScreenPoint(const Entry& entry, ce::LPARAM lParam) {
    ce::POINT p = ClientPoint(lParam);
    return ce::POINT{entry.rect.left + p.x, entry.rect.top + p.y};
}

// Calls the slot's previous procedure with the unchanged message.
ce::LRESULT PassOn(const Entry& entry, ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam);

}  // namespace zemrick
