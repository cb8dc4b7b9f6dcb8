// Where the controls of the list pages and of the pickers go. Each distance
// is a design value times the scale s, computed in floating point, and each
// coordinate and size drops its fraction.
#pragma once

#include <vector>

#include "platform/api/gdi.h"

namespace zemrick {

// The one control of a picker dialog (the check list, the folder tree):
// the client area below the 30-unit band, one unit in from the other edges.
ce::RECT PickerControlRect(ce::RECT client, double s);

struct ListPageLayout {
    ce::RECT label{};                 // the list's label (Alt-Tab page only)
    ce::RECT list{};
    std::vector<ce::RECT> buttons;    // top to bottom, all of one size
    ce::RECT first{}, second{};       // the two radio buttons
};

// The Touch page in the sheet's client area: the list at the left, four
// buttons as wide as "Remove All" plus 10 units centred to its right (as
// high as its text plus 10 units where the list is as high as their column,
// else sharing the list's height), the radio buttons (radioHeight high)
// under it. removeAll is the size of the text "Remove All" in the page font.
ListPageLayout ComputeTouchLayout(ce::RECT client, double s, ce::SIZE removeAll, int radioHeight);
// The Alt-Tab page: the same under a label, with three buttons. The first
// layout is the one every later layout of the same size gives.
ListPageLayout ComputeAltTabLayout(ce::RECT client, double s, ce::SIZE removeAll, int radioHeight);

struct HideTitleLayout {
    ce::RECT prompt{};
    ce::RECT edit{};
};

// The hide-title dialog's prompt and edit field (editHeight high) across a
// reference as wide as right.
HideTitleLayout ComputeHideTitleLayout(int right, double s, int editHeight);

}  // namespace zemrick
