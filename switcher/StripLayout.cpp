/*
 * Turns screen and client sizes, an entry count and the scale into rectangles, cell counts and
 * slide positions, keeping no state of its own. LayoutFor decides how many cells fit, PartsFor
 * places them, and PlanSlide sets the offsets that SlideTick then steps through.
 */
#include "switcher/StripLayout.h"

namespace pivrane {

int ScreenShape(int w, int h) {
    struct Shape {
        int h, w, shape;
    };
    static constexpr Shape kShapes[] = {
        {240, 320, kShapeLandscape}, {240, 240, kShapeSquare}, {480, 640, kShapeLandscape},
        {480, 480, kShapeSquare},    {320, 320, kShapeLargeSquare}, {640, 640, kShapeLargeSquare},
    };
    for (const Shape& s : kShapes)
        if (s.h == h && s.w == w) return s.shape;
    return kShapeOther;
}

int SwitcherScale(int screenHeight) { return screenHeight == 480 || screenHeight == 640 ? 2 : 1; }

ce::RECT StripRect(int screenWidth, int screenHeight, int taskBarHeight, int stripTop, int s) {
    ce::RECT r;
    r.left = 2 * s;
    r.right = screenWidth - 2 * s;
    // With a task bar 26 high on a screen 320 high this is 294, so at scale 1 a requested top of
    // 300 becomes 225.
    int usableBottom = screenHeight - taskBarHeight;
    // The difference is taken first so that a top near the limits of int cannot overflow.
    r.top = stripTop > usableBottom - 69 * s ? usableBottom - 69 * s : stripTop;
    r.bottom = r.top + 69 * s;
    return r;
}

CellLayout LayoutFor(int clientWidth, int n, int s) {
    CellLayout l;
    // At scale 1 a client 236 wide has 226 available. Six entries need 212 and fit; seven need
    // 248, so 12 more go to the arrows, five cells show and the row starts at 30.
    int available = clientWidth - 10 * s;
    int needed = (36 * n - 4) * s;
    if (needed > available) {
        l.arrows = true;
        l.visible = (available - 12 * s) / (36 * s);
        // A strip too narrow for one cell shows none.
        if (l.visible < 0) l.visible = 0;
        l.firstX = (clientWidth - (36 * l.visible - 4) * s) / 2;
    } else {
        l.visible = n;
        l.firstX = (clientWidth - needed) / 2;
    }
    return l;
}

StripParts PartsFor(const ce::RECT& c, const CellLayout& layout, int s) {
    StripParts parts;
    if (layout.arrows) {
        // Halving after scaling keeps the arrow level with the icons' middle: 16 at scale 1, 33 at
        // scale 2.
        const int top = 33 * s / 2;
        parts.leftArrow = ce::RECT{c.left + 5 * s, top, c.left + 13 * s, top + 13 * s};
        parts.rightArrow = ce::RECT{c.right - 13 * s, top, c.right - 5 * s, top + 13 * s};
    }
    for (int k = 0; k < layout.visible; ++k) {
        const int x = layout.firstX + 36 * s * k;
        parts.cells.push_back(ce::RECT{x - s, 6 * s, x + 34 * s, 41 * s});
    }
    parts.title = ce::RECT{c.left + 4 * s, c.top + 46 * s, c.right - 4 * s, c.bottom};
    return parts;
}

int ClampFirstVisible(int n, int v, int first) {
    int last = n - v > 0 ? n - v : 0;
    if (first > last) return last;
    return first < 0 ? 0 : first;
}

SlidePlan PlanSlide(int n, int v, int first, int s, int direction) {
    SlidePlan p;
    p.step = direction == kSlideForward ? 3 : -3;
    p.offset = first <= 0 ? 0 : (36 * first - 4) * s;
    // The travel of 90 pixels is then cut back to a whole cell: at scale 1 from index 0, 90 gives
    // index 2 and a target of 68.
    p.target = p.offset + 30 * p.step;
    p.newFirst = p.target / (36 * s);
    if (p.newFirst < 0) {
        p.newFirst = 0;
        p.target = 0;
    } else {
        if (p.newFirst > n - v) p.newFirst = n - v;
        p.target = p.newFirst == 0 ? 0 : (36 * p.newFirst - 4) * s;
    }
    return p;
}

bool SlideTick(int* offset, int step, int target) {
    *offset += step;
    // Landing exactly on the target does not end the slide; the next step passes it and is pulled
    // back.
    if ((step > 0 && *offset > target) || (step < 0 && *offset < target)) {
        *offset = target;
        return true;
    }
    return false;
}

}  // namespace pivrane
