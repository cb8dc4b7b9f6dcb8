// Resource numbers of the task switcher, Pivrane.exe.
#pragma once

namespace pivrane {

constexpr unsigned kDialogSwitcher = 102;   // the strip's dialog
constexpr unsigned kIconSwitcher = 128;     // the program's icon
constexpr unsigned kBitmapArrows = 129;     // four 8x13 arrow frames
constexpr unsigned kBitmapArrowsHigh = 130; // the same at 16x26, for high resolution

}  // namespace pivrane
