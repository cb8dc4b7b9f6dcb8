// The resource table of Pivrane.exe: the strip's dialog, the program's icon,
// the two arrow bitmaps and the high-resolution marker.
#pragma once

#include "platform/api/resources.h"
#include "resources/switcher/SwitcherResourceIds.h"

namespace pivrane {

const ce::RESOURCE_ENTRY* SwitcherResources(ce::DWORD* count);

// The arrow frames as drawn, for tests: frame 0..3 at the given scale (1: 8x13, 2: 16x26).
constexpr ce::DWORD kArrowActive = 0x18AAEF;    // RGB(24,170,239) as 0x00RRGGBB
constexpr ce::DWORD kArrowInactive = 0xC9C9C9;  // RGB(201,201,201)
constexpr ce::DWORD kArrowBackground = 0xFFFFFF;

}  // namespace pivrane
