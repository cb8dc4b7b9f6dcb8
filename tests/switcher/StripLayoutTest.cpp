// The strip's arithmetic: its place on the screen, the cells that fit, the
// plan of a slide and how many ticks it takes, the screen shapes and the
// command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "switcher/StripLayout.h"
#include "switcher/SwitcherApp.h"

namespace {

using namespace pivrane;

// Checks the strip's layout functions without a device or a window: each test walks a table of
// inputs and worked results, and the label in a row names the one that failed. The functions build
// on each other as they do in use: the screen's height gives the scale, the scale and the screen
// give the strip, its width gives the cells, and these give the parts to draw. One test runs that
// whole chain over many screens and program counts, while the others take the steps one at a time.
struct StripCase {
    const char* what;
    int w, h, bar, top, s;
    ce::RECT expected;
};

// The strip leaves 2 * s pixels free at each side and is 69 * s high. A top too far down is pulled
// up to h - bar - 69 * s: 320 - 26 - 69 = 225. There is no such limit upwards, so -40 stays.
TEST(StripLayoutTest, StripRectangle) {
    const StripCase cases[] = {
        {"240x320 at y 100", 240, 320, 26, 100, 1, {2, 100, 238, 169}},
        {"y 300 pulled up above a 26-pixel task bar", 240, 320, 26, 300, 1, {2, 225, 238, 294}},
        {"exactly at the usable bottom stays", 240, 320, 26, 225, 1, {2, 225, 238, 294}},
        {"no task bar: may reach the screen's bottom", 240, 320, 0, 300, 1, {2, 251, 238, 320}},
        {"negative top used unchanged", 240, 320, 26, -40, 1, {2, -40, 238, 29}},
        {"480x640 is 472 by 138", 480, 640, 52, 100, 2, {4, 100, 476, 238}},
        {"480x640 pulled up", 480, 640, 52, 600, 2, {4, 450, 476, 588}},
        {"landscape 320x240", 320, 240, 26, 200, 1, {2, 145, 318, 214}},
    };
    for (const StripCase& c : cases) {
        ce::RECT r = StripRect(c.w, c.h, c.bar, c.top, c.s);
        EXPECT_EQ(r.left, c.expected.left) << c.what;
        EXPECT_EQ(r.top, c.expected.top) << c.what;
        EXPECT_EQ(r.right, c.expected.right) << c.what;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
    }
}

struct CellCase {
    const char* what;
    int width, n, s;
    bool arrows;
    int v, x0;
};

// A cell is 32 * s wide with 4 * s between two, and the row is centred: three cells take 3 * 36 -
// 4 = 104, so the first starts at (236 - 104) / 2 = 66. Seven would take 248 of 236, so arrows
// appear, and beside them only five cells fit. With no cell the same sum gives a width of -4,
// hence 22 for a strip of 40.
TEST(StripLayoutTest, CellsThatFit) {
    const CellCase cases[] = {
        {"one program centred", 236, 1, 1, false, 1, 102},
        {"three programs", 236, 3, 1, false, 3, 66},
        {"six fit on 240 wide without arrows", 236, 6, 1, false, 6, 12},
        {"seven bring arrows and fewer cells", 236, 7, 1, true, 5, 30},
        {"twenty on 240 wide", 236, 20, 1, true, 5, 30},
        {"480 wide at s 2, six fit", 472, 6, 2, false, 6, 24},
        {"480 wide at s 2, seven bring arrows", 472, 7, 2, true, 5, 60},
        {"landscape 320 at s 1, eight fit", 316, 8, 1, false, 8, 16},
        {"landscape 320 at s 1, nine bring arrows", 316, 9, 1, true, 8, 16},
        {"too narrow for one cell: none", 40, 3, 1, true, 0, 22},
        {"narrower than the margins: none", 4, 3, 1, true, 0, 4},
    };
    for (const CellCase& c : cases) {
        CellLayout l = LayoutFor(c.width, c.n, c.s);
        EXPECT_EQ(l.arrows, c.arrows) << c.what;
        EXPECT_EQ(l.visible, c.v) << c.what;
        EXPECT_EQ(l.firstX, c.x0) << c.what;
    }
}

// On every screen the product meets, whatever the number of programs, the
// arrows, the cells and the title lie inside the strip's frame, the cells
// and arrows above the separator, the title under it, none over another.
TEST(StripLayoutTest, PartsStayInsideTheFrameAndApart) {
    const ce::SIZE screens[] = {{240, 320}, {320, 240}, {320, 320}, {480, 480}, {480, 640}, {640, 480}};
    for (const ce::SIZE& screen : screens) {
        const int s = SwitcherScale(screen.cy);
        const ce::RECT strip = StripRect(screen.cx, screen.cy, 26 * s, 100, s);
        // The parts are laid out from the strip's own corner, so its rectangle is moved to 0, 0.
        const ce::RECT c{0, 0, strip.right - strip.left, strip.bottom - strip.top};
        // The frame's line is s pixels thick on each side.
        const ce::RECT inside{c.left + s, c.top + s, c.right - s, c.bottom - s};
        // At most eight cells fit on these screens, so 30 programs cover rows with arrows and
        // without.
        for (int n = 1; n <= 30; ++n) {
            const StripParts parts = PartsFor(c, LayoutFor(c.right, n, s), s);
            const std::string what = std::to_string(screen.cx) + "x" + std::to_string(screen.cy) + ", " +
                                     std::to_string(n) + " programs";
            std::vector<ce::RECT> above = parts.cells;
            // An empty rectangle means that there are no arrows; the left one speaks for both.
            if (parts.leftArrow.right > parts.leftArrow.left) {
                above.push_back(parts.leftArrow);
                above.push_back(parts.rightArrow);
            }
            auto within = [](const ce::RECT& r, const ce::RECT& box) {
                return r.left >= box.left && r.top >= box.top && r.right <= box.right && r.bottom <= box.bottom;
            };
            for (std::size_t i = 0; i < above.size(); ++i) {
                EXPECT_TRUE(within(above[i], ce::RECT{inside.left, inside.top, inside.right, 46 * s})) << what << ", part " << i;
                for (std::size_t j = i + 1; j < above.size(); ++j) {
                    const ce::RECT& a = above[i];
                    const ce::RECT& b = above[j];
                    // Right and bottom lie just outside a rectangle, so two parts that share an
                    // edge do not overlap.
                    EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                        << what << ", parts " << i << " and " << j;
                }
            }
            // The title's box reaches the frame's bottom line; its one line of
            // text is centred well above it.
            EXPECT_TRUE(within(parts.title, ce::RECT{inside.left, 46 * s, inside.right, c.bottom})) << what;
        }
    }
}

TEST(StripLayoutTest, FirstVisibleHeldInRange) {
    struct Case {
        const char* what;
        int n, v, first, expected;
    };
    // The last start allowed is n - v, the one that shows the final entry in the last cell: 10 - 8
    // = 2 pulls 4 back to 2. The lower limit is 0.
    const Case cases[] = {
        {"in range stays", 10, 5, 3, 3},
        {"at the last start stays", 10, 5, 5, 5},
        {"more cells shown: pulled back", 10, 8, 4, 2},
        {"all fit: back to 0", 7, 7, 2, 0},
        {"no cell shown: up to n", 3, 0, 2, 2},
        {"below 0: 0", 3, 3, -1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ClampFirstVisible(c.n, c.v, c.first), c.expected) << c.what;
}

struct SlideCase {
    const char* what;
    int n, v, first, s, direction;
    int offset, target, newFirst, ticks;  // ticks of SlideRunning before settling
};

TEST(StripLayoutTest, SlidePlansAndTicks) {
    // A start at entry k > 0 lies at s * (36 * k - 4) pixels: 32, 68, 104 and 140 at scale 1, and
    // 0 for entry 0. Forward goes two entries at scale 1 and one at scale 2, held at n - v;
    // backward goes three, held at 0.
    const SlideCase cases[] = {
        {"forward from 0 at s 1", 10, 5, 0, 1, kSlideForward, 0, 68, 2, 23},
        {"forward from 0 held at n - v", 6, 5, 0, 1, kSlideForward, 0, 32, 1, 11},
        {"backward from 4 ends at 1", 10, 5, 4, 1, kSlideBackward, 140, 32, 1, 37},
        {"backward from 3 ends at 0", 10, 5, 3, 1, kSlideBackward, 104, 0, 0, 35},
        {"backward from 2 ends at 0", 10, 5, 2, 1, kSlideBackward, 68, 0, 0, 23},
        {"backward from 1 ends at 0", 10, 5, 1, 1, kSlideBackward, 32, 0, 0, 11},
        {"forward at s 2 advances one cell", 10, 5, 0, 2, kSlideForward, 0, 64, 1, 22},
        {"forward at s 2 from 1", 10, 5, 1, 2, kSlideForward, 64, 136, 2, 25},
    };
    for (const SlideCase& c : cases) {
        SlidePlan p = PlanSlide(c.n, c.v, c.first, c.s, c.direction);
        EXPECT_EQ(p.step, c.direction == kSlideForward ? 3 : -3) << c.what;
        EXPECT_EQ(p.offset, c.offset) << c.what;
        EXPECT_EQ(p.target, c.target) << c.what;
        EXPECT_EQ(p.newFirst, c.newFirst) << c.what;
        // Counting starts at 1 to include the tick that ends the slide. That tick is the one that
        // would pass the target: 68 pixels take 22 steps of 3 and a last one cut short, 23 in all,
        // while 108 pixels are covered by 36 steps and still need a 37th.
        int offset = p.offset, ticks = 1;
        while (!SlideTick(&offset, p.step, p.target)) ++ticks;
        EXPECT_EQ(ticks, c.ticks) << c.what;
        EXPECT_EQ(offset, p.target) << c.what;
    }
}

TEST(StripLayoutTest, ScreenShapesAndScale) {
    struct Case {
        int w, h, shape, s;
    };
    // The shape goes by known sizes and not by proportion: 800x480 is wider than high and still
    // kShapeOther. The scale follows the height alone, 1 up to 320 and 2 from 480 in these rows.
    const Case cases[] = {
        {320, 240, kShapeLandscape, 1}, {240, 240, kShapeSquare, 1},     {640, 480, kShapeLandscape, 2},
        {480, 480, kShapeSquare, 2},    {320, 320, kShapeLargeSquare, 1}, {640, 640, kShapeLargeSquare, 2},
        {240, 320, kShapeOther, 1},     {480, 640, kShapeOther, 2},       {800, 480, kShapeOther, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScreenShape(c.w, c.h), c.shape) << c.w << "x" << c.h;
        EXPECT_EQ(SwitcherScale(c.h), c.s) << c.w << "x" << c.h;
    }
}

TEST(StripLayoutTest, CommandLineReadsAsADecimalNumber) {
    struct Case {
        const char16_t* text;
        int value;
    };
    // Leading spaces and a sign are accepted, reading stops at the first character that is no
    // digit, and no digits give 0. Numbers too large are held at the limits of int; the lowest is
    // written as a difference because 2147483648 itself does not fit an int.
    const Case cases[] = {
        {u"300", 300},  {u"  42", 42},  {u"-17", -17},          {u"+8", 8},
        {u"12abc", 12}, {u"abc", 0},    {u"", 0},               {u"99999999999", 2147483647},
        {u"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseStripTop(c.text), c.value);
}

}  // namespace
