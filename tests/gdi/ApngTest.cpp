// Animated PNG: frames as a viewer plays them, merged pictures, delays, a
// turned screen, and what the writer refuses.
#include <gtest/gtest.h>

#include "ApngReader.h"
#include "PixelHelpers.h"
#include "device/gdi/Apng.h"

namespace {

using namespace device::gdi;
using gdi_test::read_apng;

// The seed shifts red and sets blue, so seeds 1 and 9 give blue 7 and 63 and differ in every
// pixel.
Surface pattern(int width, int height, int seed) {
    Surface s(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s.set_pixel(x, y, rgb(x * 20 + seed, y * 30, seed * 7));
    return s;
}

std::string temp(const char* name) { return ::testing::TempDir() + name; }

// Times are absolute milliseconds. A frame lasts until the next different picture is added, and
// the last one until the time passed to write.
TEST(Apng, PlaysBackEveryPictureWithItsTimeMergingRepeats) {
    const Surface a = pattern(10, 8, 1);
    Surface b = a;
    // These two changed pixels are the opposite corners of the rectangle expected for frame 1: (3,
    // 2) and (6, 5) give {3, 2, 7, 6} with exclusive right and bottom.
    b.set_pixel(3, 2, rgb(255, 0, 0));
    b.set_pixel(6, 5, rgb(0, 255, 0));
    const Surface c = pattern(10, 8, 9);
    ApngWriter writer;
    ASSERT_TRUE(writer.add(a, 1000));
    ASSERT_TRUE(writer.add(b, 1040));
    ASSERT_TRUE(writer.add(b, 1080));  // the same picture: the frame before lasts longer
    ASSERT_TRUE(writer.add(c, 1200));
    EXPECT_EQ(writer.frame_count(), 3u);
    ASSERT_TRUE(writer.write(temp("apng_three.png"), 1300));

    const gdi_test::Apng got = read_apng(temp("apng_three.png"));
    ASSERT_EQ(got.error, "");
    EXPECT_EQ(got.width, 10);
    EXPECT_EQ(got.height, 8);
    // Zero plays means the animation loops forever.
    EXPECT_EQ(got.plays, 0u);
    ASSERT_EQ(got.frames.size(), 3u);
    EXPECT_TRUE(got.frames[0].canvas == a);
    EXPECT_TRUE(got.frames[1].canvas == b);
    EXPECT_TRUE(got.frames[2].canvas == c);
    // Only the changed rectangle travels after the first frame.
    EXPECT_EQ(got.frames[1].rect, (Rect{3, 2, 7, 6}));
    // From 1000 to 1040 is 40 ms. The repeat at 1080 adds no frame, so the second picture runs
    // from 1040 to 1200, and the third from 1200 to the end at 1300.
    const std::pair<int, int> delays[] = {{40, 1000}, {160, 1000}, {100, 1000}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(got.frames[i].delay_num, delays[i].first) << i;
        EXPECT_EQ(got.frames[i].delay_den, delays[i].second) << i;
    }
}

// Turning the screen swaps its sides: the canvas holds both, and what a
// picture does not cover is black.
TEST(Apng, AScreenTurnedMidwayFitsOnOneCanvas) {
    const Surface portrait = pattern(6, 10, 2);
    const Surface landscape = pattern(10, 6, 5);
    Surface landscape2 = landscape;
    // Only the last pixel of the landscape picture changes, so the third frame must keep
    // everything else from the second.
    landscape2.set_pixel(9, 5, rgb(1, 2, 3));
    ApngWriter writer;
    writer.add(portrait, 0);
    writer.add(landscape, 40);
    writer.add(landscape2, 80);
    ASSERT_TRUE(writer.write(temp("apng_turned.png"), 120));
    const gdi_test::Apng got = read_apng(temp("apng_turned.png"));
    ASSERT_EQ(got.error, "");
    ASSERT_EQ(got.frames.size(), 3u);
    EXPECT_EQ(got.width, 10);
    EXPECT_EQ(got.height, 10);
    for (std::size_t i = 0; i < 3; ++i) {
        const Surface& shown = got.frames[i].canvas;
        const Surface& want = i == 0 ? portrait : i == 1 ? landscape : landscape2;
        // The whole canvas is compared, so leftovers show up: (2, 8) belongs to the portrait
        // picture but lies below the landscape one and must turn black in frame 1.
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(shown.pixel(x, y), want.bounds().contains(Point{x, y}) ? want.pixel(x, y) : 0u)
                    << "frame " << i << " at " << x << "," << y;
    }
}

// The format keeps a delay as a 16-bit fraction of a second.
TEST(Apng, LongDelaysTakeCoarserUnits) {
    struct Case {
        std::uint64_t ms;
        std::uint16_t num;
        std::uint16_t den;
    };
    // 65535 is the last value that fits in milliseconds. 65536 ms is 6553.6 hundredths, rounded to
    // 6554; an hour would be 360000 hundredths, still too many for 16 bits, so it becomes 36000
    // tenths.
    const Case cases[] = {{40, 40, 1000},      {65535, 65535, 1000}, {65536, 6554, 100},
                          {3600000, 36000, 10}, {0, 0, 1000}};
    for (const Case& c : cases) {
        ApngWriter writer;
        // The picture starts at 100 rather than 0, so the expected delay is a difference and not
        // the end time itself.
        writer.add(pattern(4, 4, 1), 100);
        ASSERT_TRUE(writer.write(temp("apng_delay.png"), 100 + c.ms));
        const gdi_test::Apng got = read_apng(temp("apng_delay.png"));
        ASSERT_EQ(got.error, "") << c.ms;
        ASSERT_EQ(got.frames.size(), 1u);
        EXPECT_EQ(got.frames[0].delay_num, c.num) << c.ms;
        EXPECT_EQ(got.frames[0].delay_den, c.den) << c.ms;
    }
}

// Time must strictly increase: after a picture at 40, both 40 and 39 are refused even though the
// pictures differ, and the frame count stays at 1. Because that one frame is there to write, the
// last refusal comes from the path and not from an empty writer.
TEST(Apng, RefusesTimeGoingBackNothingToWriteAndBadPaths) {
    ApngWriter writer;
    EXPECT_FALSE(writer.write(temp("apng_none.png"), 100));
    EXPECT_FALSE(writer.add(Surface(), 0));
    EXPECT_TRUE(writer.add(pattern(4, 4, 1), 40));
    EXPECT_FALSE(writer.add(pattern(4, 4, 2), 40));
    EXPECT_FALSE(writer.add(pattern(4, 4, 3), 39));
    EXPECT_EQ(writer.frame_count(), 1u);
    EXPECT_FALSE(writer.write("/nonexistent/dir/a.png", 100));
}

}  // namespace
