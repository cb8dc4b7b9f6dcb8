/*
 * Checks the raster routines pixel by pixel on small surfaces, comparing drawings as text
 * pictures, bounding boxes and pixel counts. A box alone would miss holes and a count alone would
 * miss a shift, so many tests use both. Rectangles leave out their right and bottom edges and
 * lines leave out their end point; the expected numbers rest on this. Several cases use
 * coordinates near the integer limits to show that clipping is not upset by overflow.
 */
#include <gtest/gtest.h>

#include "device/gdi/Raster.h"
#include "gdi/PixelHelpers.h"

namespace {

using namespace device::gdi;
using gdi_test::count;
using gdi_test::ink_bounds;
using gdi_test::picture;

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kInk = 0x123456;

TEST(Surface, ReadsAndWritesOnlyInside) {
    Surface s(4, 3, kWhite);
    EXPECT_EQ(s.stride(), 4);
    s.set_pixel(3, 2, 0xAB000001);  // the unused top byte is dropped
    EXPECT_EQ(s.pixel(3, 2), 0x000001u);
    // One point just past each of the four sides. Reads there give a marker colour and writes are
    // dropped: of 12 pixels, the one set above is the only one no longer white.
    for (auto [x, y] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 3}}) {
        s.set_pixel(x, y, 0);
        EXPECT_EQ(s.pixel(x, y), kInvalidColor);
    }
    EXPECT_EQ(count(s, kWhite), 11);
}

// Every other pixel of the outline, the top-left corner first, each once:
// a second frame takes the first away; the clip holds.
TEST(Raster, FocusFrameDotsTheOutline) {
    Surface s(9, 6, kWhite);
    // The outline spans columns 1 to 7 and rows 1 to 4. Dots fall where the steps right and down
    // from the corner add up to an even number, so the bottom row begins at column 2. Inverted
    // white is black.
    invert_focus_frame(s, ClipRect::whole(s), Rect{1, 1, 8, 5});
    EXPECT_EQ(picture(s, 0x000000),
              ".........\n"
              ".#.#.#.#.\n"
              ".........\n"
              ".#.....#.\n"
              "..#.#.#..\n"
              ".........\n");
    invert_focus_frame(s, ClipRect::whole(s), Rect{1, 1, 8, 5});
    EXPECT_EQ(count(s, kWhite), 9 * 6);
    // A frame one pixel wide is a dotted line; the clip cuts the frame.
    invert_focus_frame(s, ClipRect::whole(s), Rect{0, 0, 1, 6});
    // The clip keeps rows 0 to 2, so of this frame only the three dots on row 1 remain. With the
    // three of the narrow frame, that makes the six subtracted below.
    invert_focus_frame(s, ClipRect{Rect{0, 0, 9, 3}, Point{}}, Rect{3, 1, 8, 5});
    EXPECT_EQ(picture(s, 0x000000),
              "#........\n"
              "...#.#.#.\n"
              "#........\n"
              ".........\n"
              "#........\n"
              ".........\n");
    invert_focus_frame(s, ClipRect::whole(s), Rect{4, 4, 4, 9});  // empty: nothing
    EXPECT_EQ(count(s, kWhite), 9 * 6 - 6);
}

TEST(Surface, ClampsSizesAndKeepsContentOnResize) {
    // A negative or zero side gives an empty surface, and a side that is too long is cut to the
    // limit.
    EXPECT_TRUE(Surface(-5, 10).empty());
    EXPECT_TRUE(Surface(10, 0).empty());
    EXPECT_EQ(Surface(Surface::kMaxSide + 10, 1).width(), Surface::kMaxSide);

    Surface s(3, 3, kWhite);
    s.set_pixel(1, 1, kInk);
    s.set_pixel(2, 2, kInk);
    // Column 2 is cut off and takes the pixel at (2, 2) with it, while (1, 1) keeps its place
    // although the rows became shorter. The new fourth row gets the fill colour.
    s.resize(2, 4, 0);
    EXPECT_EQ(picture(s, kInk), "..\n.#\n..\n..\n");
    EXPECT_EQ(s.pixel(0, 3), 0u);
}

// Each way a size can change: the pixels both sizes share stay, and every
// other pixel takes the fill colour.
TEST(Surface, ResizeKeepsTheSharedPixelsAndFillsTheRest) {
    constexpr Color kFill = 0x00FF00;
    struct Case {
        int width;
        int height;
        const char* kept;
    } cases[] = {
        {3, 5, "#..\n.#.\n..#\n...\n...\n"},  // as wide, taller: the rows stay where they are
        {3, 2, "#..\n.#.\n"},                  // as wide, shorter
        {5, 2, "#....\n.#...\n"},              // wider, shorter
        {2, 4, "#.\n.#\n..\n..\n"},          // narrower, taller
        {0, 4, ""},                             // nothing left
    };
    for (const Case& c : cases) {
        Surface s(3, 3, kWhite);
        for (int i = 0; i < 3; ++i) s.set_pixel(i, i, kInk);
        s.resize(c.width, c.height, kFill);
        EXPECT_EQ(picture(s, kInk), c.kept) << c.width << "x" << c.height;
        // From 3 by 3 to 5 by 2, the sizes share 3 * 2 = 6 pixels, so 10 - 6 = 4 take the fill.
        // Ink alone would not tell old white from new fill.
        const int shared = std::min(3, s.width()) * std::min(3, s.height());
        EXPECT_EQ(count(s, kFill), s.width() * s.height() - shared) << c.width << "x" << c.height;
    }
    // An empty surface has nothing to keep, so growing it fills all six pixels.
    Surface grown;
    grown.resize(2, 3, kFill);
    EXPECT_EQ(count(grown, kFill), 6);
}

TEST(FillRect, ExcludesRightAndBottomAndClips) {
    // The fill is in logical coordinates and is shifted by the origin; the clip is already in
    // surface pixels and is not. For example, {-1, -1, 2, 2} shifted by (3, 2) is {2, 1, 5, 4},
    // which the clip {3, 2, 8, 6} cuts to {3, 2, 5, 4}.
    struct Case {
        Rect fill;
        Rect clip;
        Point origin;
        Rect expected;  // surface pixels painted
    };
    const Case cases[] = {
        {{1, 1, 4, 3}, {0, 0, 8, 6}, {}, {1, 1, 4, 3}},
        {{-3, -2, 2, 2}, {0, 0, 8, 6}, {}, {0, 0, 2, 2}},       // off the top-left edge
        {{6, 4, 20, 20}, {0, 0, 8, 6}, {}, {6, 4, 8, 6}},       // off the bottom-right edge
        {{0, 0, 8, 6}, {2, 1, 5, 3}, {}, {2, 1, 5, 3}},         // clip inside the surface
        {{0, 0, 2, 2}, {0, 0, 8, 6}, {3, 2}, {3, 2, 5, 4}},     // origin shifts logical (0, 0)
        {{-1, -1, 2, 2}, {3, 2, 8, 6}, {3, 2}, {3, 2, 5, 4}},   // and the clip still holds
        {{0, 0, 8, 6}, {-10, -10, 100, 100}, {}, {0, 0, 8, 6}}, // clip larger than the surface
        {{4, 1, 4, 5}, {0, 0, 8, 6}, {}, {}},                   // zero width
        {{5, 1, 2, 5}, {0, 0, 8, 6}, {}, {}},                   // right before left
        {{1, 1, 3, 3}, {5, 5, 2, 2}, {}, {}},                   // empty clip
    };
    for (const Case& c : cases) {
        Surface s(8, 6, kWhite);
        fill_rect(s, ClipRect{c.clip, c.origin}, c.fill, kInk);
        EXPECT_EQ(ink_bounds(s, kWhite), c.expected) << c.fill.left << "," << c.fill.top;
        // Ink as large as its box means the area was painted without gaps.
        EXPECT_EQ(count(s, kInk), c.expected.width() * c.expected.height());
    }
}

TEST(FillRect, FarOutsideCoordinatesDoNotWrapAround) {
    Surface s(8, 6, kWhite);
    // The shifted bottom is INT32_MAX + INT32_MIN + 1 = 0, so the fill ends just above row 0. The
    // right edge and the top do not fit 32 bits; wrapped around, they would give wrong edges.
    const ClipRect clip{s.bounds(), Point{INT32_MAX - 1, INT32_MIN + 1}};
    fill_rect(s, clip, Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, kInk);
    fill_rect(s, ClipRect::whole(s), Rect{INT32_MAX - 2, 0, INT32_MAX, 3}, kInk);
    EXPECT_EQ(count(s, kInk), 0);
}

TEST(InvertRect, FlipsColourBits) {
    Surface s(3, 1, 0x00FF00);
    // The rectangle runs past the right side and is cut there. Inverting touches the 24 colour
    // bits and leaves the top byte clear.
    invert_rect(s, ClipRect::whole(s), Rect{1, 0, 5, 1});
    EXPECT_EQ(s.pixel(0, 0), 0x00FF00u);
    EXPECT_EQ(s.pixel(1, 0), 0xFF00FFu);
    EXPECT_EQ(s.pixel(2, 0), 0xFF00FFu);
}

TEST(Line, OnePixelLinesLeaveOutTheirEnd) {
    Surface s(10, 6, kWhite);
    // Columns 2 to 6 are drawn and the end at 7 is not: five pixels.
    draw_line(s, ClipRect::whole(s), Pen{kInk, 1}, Point{2, 3}, Point{7, 3});
    EXPECT_EQ(ink_bounds(s, kWhite), (Rect{2, 3, 7, 4}));
    EXPECT_EQ(count(s, kInk), 5);

    Surface v(4, 10, kWhite);
    // Going up from row 8, the end at row 2 is left out, so rows 3 to 8 are drawn.
    draw_line(v, ClipRect::whole(v), Pen{kInk, 0}, Point{1, 8}, Point{1, 2});  // upward, width 0 draws 1
    EXPECT_EQ(ink_bounds(v, kWhite), (Rect{1, 3, 2, 9}));

    Surface dot(3, 3, kWhite);
    // Start and end coincide, and since the end is left out, nothing remains.
    draw_line(dot, ClipRect::whole(dot), Pen{kInk, 1}, Point{1, 1}, Point{1, 1});
    EXPECT_EQ(count(dot, kInk), 0);
}

TEST(Line, DiagonalsFollowTheMidpointPath) {
    Surface s(7, 4, kWhite);
    // At x = 1 the exact height is 0.5, and the tie goes to row 1, towards the end point. The same
    // holds at x = 3 and x = 5, which gives the pairs in the picture.
    draw_line(s, ClipRect::whole(s), Pen{kInk, 1}, Point{0, 0}, Point{6, 3});
    EXPECT_EQ(picture(s, kInk),
              "#......\n"
              ".##....\n"
              "...##..\n"
              ".....#.\n");

    Surface steep(3, 5, kWhite);
    draw_line(steep, ClipRect::whole(steep), Pen{kInk, 1}, Point{0, 0}, Point{2, 4});
    EXPECT_EQ(picture(steep, kInk), "#..\n.#.\n.#.\n..#\n...\n");

    Surface exact(5, 5, kWhite);
    // Drawn backwards from (4, 4), so here the top left pixel is the missing end.
    draw_line(exact, ClipRect::whole(exact), Pen{kInk, 1}, Point{4, 4}, Point{0, 0});
    EXPECT_EQ(picture(exact, kInk), ".....\n.#...\n..#..\n...#.\n....#\n");
}

TEST(Line, JoinedLinesTouchEachPixelOnce) {
    // Drawing with inversion would show a pixel drawn twice; count the joints instead.
    Surface s(8, 8, kWhite);
    const ClipRect clip = ClipRect::whole(s);
    const Pen pen{kInk, 1};
    draw_line(s, clip, pen, Point{1, 1}, Point{6, 1});
    draw_line(s, clip, pen, Point{6, 1}, Point{6, 6});
    draw_line(s, clip, pen, Point{6, 6}, Point{1, 6});
    draw_line(s, clip, pen, Point{1, 6}, Point{1, 1});
    // Four lines of five pixels each. A square outline of side 6 has 6 * 4 - 4 = 20 pixels, so the
    // corners are neither missing nor extra.
    EXPECT_EQ(count(s, kInk), 20);
    EXPECT_EQ(ink_bounds(s, kWhite), (Rect{1, 1, 7, 7}));
}

TEST(Line, WidePensStampTheirTipCentredOnEachPixel) {
    Surface s(12, 9, kWhite);
    // The centres run from x = 3 to 7, and the tip adds one pixel on either side: columns 2 to 8,
    // rows 3 to 5.
    draw_line(s, ClipRect::whole(s), Pen{kInk, 3, PenTip::square}, Point{3, 4}, Point{8, 4});
    EXPECT_EQ(ink_bounds(s, kWhite), (Rect{2, 3, 9, 6}));
    EXPECT_EQ(count(s, kInk), 7 * 3);

    Surface round(9, 9, kWhite);
    // This line has a single centre, (4, 4), so the picture is the bare round tip.
    draw_line(round, ClipRect::whole(round), Pen{kInk, 5, PenTip::round}, Point{4, 4}, Point{5, 4});
    EXPECT_EQ(picture(round, kInk),
              ".........\n"
              ".........\n"
              "...###...\n"
              "..#####..\n"
              "..#####..\n"
              "..#####..\n"
              "...###...\n"
              ".........\n"
              ".........\n");
}

TEST(Line, ClipsAndSkipsFarAwayStretches) {
    Surface s(10, 6, kWhite);
    const ClipRect clip{Rect{2, 0, 6, 6}, Point{}};
    // Two billion pixels long, with four of them inside the clip; the stretches outside must be
    // skipped for this to finish quickly.
    draw_line(s, clip, Pen{kInk, 1}, Point{-1000000000, 2}, Point{1000000000, 2});
    EXPECT_EQ(ink_bounds(s, kWhite), (Rect{2, 2, 6, 3}));

    // A wide pen reaches into the clip from a line that runs just outside it.
    Surface t(10, 6, kWhite);
    // The centres are on row 3, below the clip's last row 2. The tip covers rows 2 to 4, so row 2
    // is still painted.
    draw_line(t, ClipRect{Rect{0, 0, 10, 3}, Point{}}, Pen{kInk, 3, PenTip::square}, Point{0, 3}, Point{10, 3});
    EXPECT_EQ(ink_bounds(t, kWhite), (Rect{0, 2, 10, 3}));

    Surface u(10, 6, kWhite);
    // The distance between the ends does not fit in 32 bits. The line must still pass exactly
    // through (0, 0); the first 11 characters are the top row and its line break.
    draw_line(u, ClipRect::whole(u), Pen{kInk, 1}, Point{INT32_MIN, INT32_MIN}, Point{INT32_MAX, INT32_MAX});
    EXPECT_EQ(picture(u, kInk).substr(0, 11), "#.........\n");
}

TEST(Rectangle, OutlinesTheEdgePixelsAndFillsInside) {
    constexpr Color kBrush = 0x00AA00;
    Surface s(7, 6, kWhite);
    // The outline takes columns 1 to 5 and rows 1 to 4, which leaves three by two pixels for the
    // brush.
    draw_rectangle(s, ClipRect::whole(s), Rect{1, 1, 6, 5}, Pen{kInk, 1}, kBrush);
    EXPECT_EQ(picture(s, kInk), ".......\n.#####.\n.#...#.\n.#...#.\n.#####.\n.......\n");
    EXPECT_EQ(ink_bounds(s, kWhite), (Rect{1, 1, 6, 5}));
    EXPECT_EQ(count(s, kBrush), 3 * 2);

    Surface no_pen(7, 6, kWhite);
    // Without a pen the fill stops one pixel earlier at the right and bottom: {1, 1, 5, 4} for the
    // rectangle {1, 1, 6, 5}.
    draw_rectangle(no_pen, ClipRect::whole(no_pen), Rect{1, 1, 6, 5}, std::nullopt, kBrush);
    EXPECT_EQ(ink_bounds(no_pen, kWhite), (Rect{1, 1, 5, 4}));

    Surface hollow(7, 6, kWhite);
    // One pixel wide, the left and right edges fall together in a single column.
    draw_rectangle(hollow, ClipRect::whole(hollow), Rect{0, 0, 1, 6}, Pen{kInk, 1}, std::nullopt);
    EXPECT_EQ(ink_bounds(hollow, kWhite), (Rect{0, 0, 1, 6}));
    // A rectangle of no width draws neither outline nor fill, so the six pixels from before are
    // all there is.
    draw_rectangle(hollow, ClipRect::whole(hollow), Rect{3, 3, 3, 6}, Pen{kInk, 1}, kBrush);
    EXPECT_EQ(count(hollow, kInk), 6);
    EXPECT_EQ(count(hollow, kBrush), 0);
}

}  // namespace
