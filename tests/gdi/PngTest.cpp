/*
 * Checks the PNG writer, the in-memory encoder and the band-by-band stream by reading their output
 * back or comparing it with one another. The pictures are computed from pixel positions, so
 * misplaced rows or columns would show. Failures are expected as a false, an empty optional or an
 * empty string, never as an exception. Output goes to the test's temporary directory.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "device/gdi/Png.h"

namespace {

using namespace device::gdi;

TEST(Png, RoundTripsEveryPixel) {
    Surface s(37, 11);
    for (int y = 0; y < s.height(); ++y) {
        // The largest values are 36 * 7 = 252 and 10 * 23 = 230; the product reaches 360 and is
        // masked to fit a byte.
        for (int x = 0; x < s.width(); ++x) s.set_pixel(x, y, rgb(x * 7, y * 23, (x * y) & 0xFF));
    }
    const std::string path = ::testing::TempDir() + "gdi_round_trip.png";
    ASSERT_TRUE(WritePng(s, path));
    AlphaPlane alpha;
    const std::optional<Surface> back = ReadPng(path, &alpha);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == s);
    EXPECT_EQ(alpha.width(), 37);
    // A surface has no alpha of its own, so even the last pixel reads back as fully opaque.
    EXPECT_EQ(alpha.at(36, 10), 255);
}

// In memory the bytes are the file's, byte for byte.
TEST(Png, EncodesInMemoryAsItWritesFiles) {
    Surface s(13, 6);
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) s.set_pixel(x, y, rgb(x * 19, y * 40, 200));
    const std::string path = ::testing::TempDir() + "gdi_memory.png";
    ASSERT_TRUE(WritePng(s, path));
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(EncodePng(s), file);
    EXPECT_EQ(EncodePng(Surface()), "");
}

TEST(Png, RefusesWhatItCannotReadOrWrite) {
    EXPECT_FALSE(ReadPng("/nonexistent/none.png").has_value());
    const std::string junk = ::testing::TempDir() + "gdi_not_a.png";
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // ReadPng opens it.
    std::ofstream(junk) << "not a picture";
    EXPECT_FALSE(ReadPng(junk).has_value());
    EXPECT_FALSE(WritePng(Surface(4, 4), "/nonexistent/dir/out.png"));
    // The path is fine here; the empty surface is what gets refused.
    EXPECT_FALSE(WritePng(Surface(), ::testing::TempDir() + "gdi_empty.png"));
}

// A picture written band by band is the picture written whole; a band that
// does not fit, or rows short of the height, fail the file.
TEST(Png, StreamsBandsInOrder) {
    Surface whole(20, 9);
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) whole.set_pixel(x, y, rgb(x * 9, y * 20, 77));
    // Four rows and twenty columns of bottom are used. The rest keeps its fill colour, which would
    // show in the result if it were written.
    Surface top(20, 5), bottom(24, 6, rgb(1, 2, 3));  // a band may be wider, and used in part
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 20; ++x) top.set_pixel(x, y, whole.pixel(x, y));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x) bottom.set_pixel(x, y, whole.pixel(x, y + 5));
    const std::string path = ::testing::TempDir() + "gdi_stream.png";
    {
        PngStream stream(path, 20, 9);
        ASSERT_TRUE(stream.add(top, 5));
        ASSERT_TRUE(stream.add(bottom, 4));
        // The bands add up to 5 + 4 = 9 rows, the promised height, so finish succeeds.
        ASSERT_TRUE(stream.finish());
    }
    const std::optional<Surface> back = ReadPng(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == whole);

    PngStream past_end(::testing::TempDir() + "gdi_stream_long.png", 20, 9);
    EXPECT_TRUE(past_end.add(top, 5));
    // Five more rows would make ten. The refusal also sticks: finish fails afterwards.
    EXPECT_FALSE(past_end.add(bottom, 5));
    EXPECT_FALSE(past_end.finish());
    PngStream narrow(::testing::TempDir() + "gdi_stream_narrow.png", 20, 9);
    EXPECT_FALSE(narrow.add(Surface(19, 9), 9));
    PngStream short_of_rows(::testing::TempDir() + "gdi_stream_short.png", 20, 9);
    EXPECT_TRUE(short_of_rows.add(top, 5));
    EXPECT_FALSE(short_of_rows.finish());
    PngStream nowhere("/nonexistent/dir/out.png", 20, 9);
    // The constructor has no result to report a bad path with, so the first add does.
    EXPECT_FALSE(nowhere.add(top, 5));
    EXPECT_FALSE(nowhere.finish());
}

}  // namespace
