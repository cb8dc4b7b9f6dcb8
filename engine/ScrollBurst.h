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
// Thread body of one burst; its parameter carries the axis and the number.
ce::DWORD ScrollBurstThread(void* param);

// The range of a window's own scroll bar (SB_VERT or SB_HORZ); false, and
// the outputs untouched, when it cannot be read.
bool GetScrollRange(ce::HWND window, int bar, int* minimum, int* maximum);
// The position of a window's own scroll bar; 0 when it cannot be read.
int GetScrollPosition(ce::HWND window, int bar);

}  // namespace zemrick
