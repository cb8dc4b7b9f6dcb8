// Scroll bursts: after a quick stroke a thread of its own keeps sending the
// control line steps; and the scroll-bar queries touch scrolling uses.
#pragma once

#include "platform/api/types.h"

namespace zemrick {

enum class Axis { Vertical, Horizontal };

// Lines per (pixel per millisecond) of flick speed.
constexpr double kVerticalFlickFactor = 256.0;
constexpr double kHorizontalFlickFactor = 64.0;

// The number of line steps a flick of `distance` pixels in `elapsed` ms
// earns: 0 for no time at all.
unsigned BurstSteps(int distance, ce::DWORD elapsedMs, Axis axis);

// Starts a burst of burstSteps line steps along an axis against burstTarget
// (set both first); the burst gets a number of its own.
void StartBurst(Axis axis);
// Thread body of one burst; its parameter carries the axis, the number and
// the burst thread started before it.
ce::DWORD ScrollBurstThread(void* param);
// Waits up to timeoutMs for every burst thread started so far to end; false
// when one is still there. Either way they are not waited for again.
bool WaitForBurstThreads(ce::DWORD timeoutMs);
// The engine's stop: ends a running burst and waits as above, so that no
// burst thread runs the engine's code once the engine is gone.
bool EndBursts(ce::DWORD timeoutMs);

// The range of a window's own scroll bar (SB_VERT or SB_HORZ); false, and
// the outputs untouched, when it cannot be read.
bool GetScrollRange(ce::HWND window, int bar, int* minimum, int* maximum);
// The position of a window's own scroll bar; 0 when it cannot be read.
int GetScrollPosition(ce::HWND window, int bar);

}  // namespace zemrick
