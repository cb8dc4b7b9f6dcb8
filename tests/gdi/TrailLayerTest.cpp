// The touch trail laid over a picture: the path, where the finger came down
// and rose, the fingertip of a touch still going on, the ring of a hold.
#include <gtest/gtest.h>

#include "PixelHelpers.h"
#include "device/gdi/TrailLayer.h"

namespace {

using namespace device::gdi;
using device::Touch;
using device::TouchTrail;

constexpr Color kWhite = rgb(255, 255, 255);

TouchTrail drag(std::initializer_list<ce::POINT> points, bool released) {
    TouchTrail t;
    bool first = true;
    for (const ce::POINT& p : points) {
        t.add(first ? Touch::Down : Touch::Move, p);
        first = false;
    }
    if (released) t.add(Touch::Up, *(points.end() - 1));
    return t;
}

TEST(TrailLayer, DrawsPathDownPointAndReleaseOverThePicture) {
    Surface picture(240, 320, kWhite);
    draw_touch_trail(picture, drag({{40, 200}, {40, 150}, {40, 100}}, true));
    struct Spot {
        const char* what;
        int x, y;
        Color want;
    };
    const Spot spots[] = {
        {"on the path", 40, 170, blend(TrailColors::kPath, kWhite, 217)},
        {"beside the path", 43, 170, kWhite},
        {"on the ring where the finger came down", 44, 200, TrailColors::kDown},
        {"inside that ring, off the path", 42, 201, kWhite},
        {"on the release ring", 48, 100, TrailColors::kUp},
        {"inside the release ring, off the path", 44, 100, kWhite},
        {"far away", 200, 20, kWhite},
    };
    for (const Spot& s : spots) EXPECT_EQ(picture.pixel(s.x, s.y), s.want) << s.what;
    // Nothing is drawn beyond the reach of the marks.
    const Rect ink = gdi_test::ink_bounds(picture, kWhite);
    EXPECT_GE(ink.left, 40 - 10);
    EXPECT_LE(ink.right, 40 + 11);
    EXPECT_GE(ink.top, 100 - 10);
    EXPECT_LE(ink.bottom, 200 + 7);
}

// A tap has no path: its rings are outlines, and the point it touched (a
// check box, say) shows through them untouched.
TEST(TrailLayer, ATapLeavesThePointItTouchedVisible) {
    Surface picture(240, 320, kWhite);
    draw_touch_trail(picture, drag({{60, 60}}, true));
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) EXPECT_EQ(picture.pixel(60 + dx, 60 + dy), kWhite) << dx << "," << dy;
    EXPECT_EQ(picture.pixel(64, 60), TrailColors::kDown);
    EXPECT_EQ(picture.pixel(68, 60), TrailColors::kUp);
    EXPECT_EQ(gdi_test::count(picture, TrailColors::kPath), 0);
}

TEST(TrailLayer, AFingerStillDownShowsAFingertipAndNoRelease) {
    Surface picture(240, 320, kWhite);
    draw_touch_trail(picture, drag({{100, 100}, {130, 100}}, false));
    EXPECT_EQ(picture.pixel(130 + 7, 100), blend(TrailColors::kPath, kWhite, 89));  // 35 % of full
    EXPECT_EQ(gdi_test::count(picture, TrailColors::kUp), 0);
}

TEST(TrailLayer, AHoldTheRecogniserAnsweredGetsARingThatGrowsWithTheScreen) {
    for (int scale : {1, 2}) {
        Surface picture(240 * scale, 320 * scale, kWhite);
        TouchTrail t = drag({{60, 80}}, false);
        t.mark_hold(ce::POINT{60, 80});
        t.add(Touch::Up, ce::POINT{60, 80});
        draw_touch_trail(picture, t);
        const int r = 14 * scale;
        EXPECT_EQ(picture.pixel(60 + r, 80), blend(TrailColors::kHold, kWhite, 230)) << scale;
        EXPECT_EQ(picture.pixel(60, 80 + r), blend(TrailColors::kHold, kWhite, 230)) << scale;
        EXPECT_EQ(picture.pixel(60, 80 - 11 * scale), kWhite) << scale;  // between the release ring and the hold ring
    }
}

TEST(TrailLayer, NoTouchLeavesThePictureAlone) {
    Surface picture(240, 320, kWhite);
    draw_touch_trail(picture, TouchTrail{});
    EXPECT_EQ(gdi_test::count(picture, kWhite), 240 * 320);
}

}  // namespace
