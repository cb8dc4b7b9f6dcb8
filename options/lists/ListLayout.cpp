#include "options/lists/ListLayout.h"

#include <algorithm>

namespace zemrick {

namespace {

int Floor(double v) { return static_cast<int>(v); }

// The list from its top down to the radio buttons, the buttons beside it
// and the radio buttons under it. The buttons are as wide as "Remove All"
// plus 10 units, and the list leaves that width at the right for them.
void LayOutList(ListPageLayout& out, ce::RECT c, double s, ce::SIZE removeAll, int radioHeight, int listTop,
                int buttonCount) {
    const int w = Floor(removeAll.cx + 10 * s);
    int h = Floor(removeAll.cy + 10 * s);
    out.list = ce::RECT{Floor(5 * s), listTop, Floor(c.right - 10 * s - w), Floor(c.bottom - 26 * s - 2 * radioHeight)};
    // On a short page (a landscape screen) the column of buttons would reach
    // past the list into the radio buttons' row: the buttons then share the
    // list's height, never becoming lower than their text.
    const int gap = Floor(5 * s);
    const int column = buttonCount * h + (buttonCount - 1) * gap;
    const int listHeight = out.list.bottom - out.list.top;
    if (column > listHeight) h = std::max<int>(removeAll.cy, (listHeight - (buttonCount - 1) * gap) / buttonCount);
    const int left = out.list.right + (c.right - out.list.right - w) / 2;
    int top = out.list.top;
    for (int i = 0; i < buttonCount; ++i) {
        out.buttons.push_back(ce::RECT{left, top, left + w, top + h});
        top = Floor(top + h + 5 * s);
    }
    const int radioTop = Floor(out.list.bottom + 3 * s);
    out.first = ce::RECT{Floor(5 * s), radioTop, Floor(c.right - 5 * s), radioTop + radioHeight};
    out.second = ce::RECT{out.first.left, radioTop + radioHeight, out.first.right, radioTop + 2 * radioHeight};
}

}  // namespace

ce::RECT PickerControlRect(ce::RECT c, double s) {
    return ce::RECT{Floor(s), Floor(30 * s), Floor(c.right - s), Floor(c.bottom - s)};
}

ListPageLayout ComputeTouchLayout(ce::RECT client, double s, ce::SIZE removeAll, int radioHeight) {
    ListPageLayout out;
    LayOutList(out, client, s, removeAll, radioHeight, Floor(34 * s), 4);
    return out;
}

ListPageLayout ComputeAltTabLayout(ce::RECT client, double s, ce::SIZE removeAll, int radioHeight) {
    ListPageLayout out;
    const int labelTop = Floor(32 * s);
    out.label = ce::RECT{Floor(5 * s), labelTop, Floor(client.right - 5 * s), labelTop + Floor(13 * s)};
    LayOutList(out, client, s, removeAll, radioHeight, Floor(out.label.bottom + 3 * s), 3);
    return out;
}

HideTitleLayout ComputeHideTitleLayout(int right, double s, int editHeight) {
    HideTitleLayout out;
    const int top = Floor(34 * s);
    out.prompt = ce::RECT{Floor(5 * s), top, Floor(right - 5 * s), top + Floor(13 * s)};
    const int editTop = Floor(out.prompt.bottom + 5 * s);
    out.edit = ce::RECT{out.prompt.left, editTop, out.prompt.right, editTop + editHeight};
    return out;
}

}  // namespace zemrick
