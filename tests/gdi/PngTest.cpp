#include <gtest/gtest.h>

#include <fstream>

#include "device/gdi/Png.h"

namespace {

using namespace device::gdi;

TEST(Png, RoundTripsEveryPixel) {
    Surface s(37, 11);
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) s.set_pixel(x, y, rgb(x * 7, y * 23, (x * y) & 0xFF));
    }
    const std::string path = ::testing::TempDir() + "gdi_round_trip.png";
    ASSERT_TRUE(WritePng(s, path));
    AlphaPlane alpha;
    const std::optional<Surface> back = ReadPng(path, &alpha);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == s);
    EXPECT_EQ(alpha.width(), 37);
    EXPECT_EQ(alpha.at(36, 10), 255);
}

TEST(Png, RefusesWhatItCannotReadOrWrite) {
    EXPECT_FALSE(ReadPng("/nonexistent/none.png").has_value());
    const std::string junk = ::testing::TempDir() + "gdi_not_a.png";
    std::ofstream(junk) << "not a picture";
    EXPECT_FALSE(ReadPng(junk).has_value());
    EXPECT_FALSE(WritePng(Surface(4, 4), "/nonexistent/dir/out.png"));
    EXPECT_FALSE(WritePng(Surface(), ::testing::TempDir() + "gdi_empty.png"));
}

}  // namespace
