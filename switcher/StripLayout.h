// The strip's geometry in whole numbers: its place on the screen, the cells
// that fit, and the plan of a slide. Every length is design pixels times the
// switcher's scale s.
#pragma once

#include <vector>

#include "platform/api/types.h"

namespace pivrane {

enum ScreenShapeKind { kShapeOther = 0, kShapeLandscape = 1, kShapeSquare = 2, kShapeLargeSquare = 3 };

// The shape of a screen of width w and height h.
int ScreenShape(int w, int h);
// 2 on screens 480 or 640 pixels high, else 1.
int SwitcherScale(int screenHeight);

// The strip's screen rectangle: across the screen less 2s at each side,
// 69s high from stripTop, pulled up to end at the usable bottom (the screen
// less the task bar); no lower bound on the top.
ce::RECT StripRect(int screenWidth, int screenHeight, int taskBarHeight, int stripTop, int s);

struct CellLayout {
    bool arrows = false;  // not all entries fit
    int visible = 0;      // v: cells shown; 0 when not even one fits
    int firstX = 0;       // x0: client x of the leftmost cell
};
// Cells of 32s with 4s between them, centred in a client width; n > 0.
CellLayout LayoutFor(int clientWidth, int n, int s);

// Where the strip's parts are drawn in its client rectangle (the frame runs
// along its edges, the separator 46s below its top).
struct StripParts {
    ce::RECT leftArrow{}, rightArrow{};  // the arrow frames; empty without arrows
    std::vector<ce::RECT> cells;         // v cells: the 32s icon and the s-wide selection frame around it
    ce::RECT title{};                    // the selected program's title, under the separator
};
StripParts PartsFor(const ce::RECT& client, const CellLayout& layout, int s);

// The first visible index held in range for v cells among n entries: never
// below 0 nor past n - v, so that no cell is left empty while entries are
// hidden.
int ClampFirstVisible(int n, int v, int first);

enum SlideDirection { kSlideForward = 0, kSlideBackward = 1 };

struct SlidePlan {
    int step = 0;      // pixels per tick: +3 forward, -3 backward
    int offset = 0;    // source x into the slide bitmap at the start
    int target = 0;    // source x at which the slide stops
    int newFirst = 0;  // first visible index once the slide ends
};
// The slide from first visible index first among n entries, v of them shown.
SlidePlan PlanSlide(int n, int v, int first, int s, int direction);

// One slide tick: moves offset by step; true when the target is reached (the
// offset is then the target).
bool SlideTick(int* offset, int step, int target);

}  // namespace pivrane
