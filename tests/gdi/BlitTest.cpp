/*
 * Checks which pixels the plain, stretched, transparent and alpha copies write, and with what
 * values. Most sources give each pixel a value computed from its position, so a wrong offset or
 * sampling step shows up as a wrong number and not just a wrong shape. Destinations usually start
 * in one flat colour that those sources never contain; the bounds of the changed pixels and the
 * count of unchanged ones then show that nothing outside the expected area was touched. Rectangles
 * exclude their right and bottom edges throughout.
 */
#include <gtest/gtest.h>

#include "device/gdi/Blit.h"
#include "gdi/PixelHelpers.h"

namespace {

using namespace device::gdi;
using gdi_test::count;
using gdi_test::ink_bounds;

// White never comes out of numbered() at the sizes used here, so a white pixel is one that was not
// written.
constexpr Color kBack = 0xFFFFFF;

// A source whose every pixel names its own position.
Surface numbered(int w, int h) {
    // Values are distinct for widths up to 256, and the + 1 keeps the top-left pixel from being 0,
    // the value of black.
    Surface s(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) s.set_pixel(x, y, static_cast<Color>(y * 256 + x + 1));
    }
    return s;
}

// The value numbered() puts at (x, y). The two formulas must change together.
Color at(int x, int y) { return static_cast<Color>(y * 256 + x + 1); }

TEST(Blit, CopiesTheRectangleExactly) {
    const Surface src = numbered(6, 5);
    Surface dst(8, 8, kBack);
    // The destination's (3, 2) takes the source's (1, 2), which is 2 * 256 + 1 + 1 = 514.
    blit(dst, ClipRect::whole(dst), Point{3, 2}, Size{3, 2}, &src, Point{1, 2});
    EXPECT_EQ(ink_bounds(dst, kBack), (Rect{3, 2, 6, 4}));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.pixel(3 + x, 2 + y), at(1 + x, 2 + y));
    }
}

TEST(Blit, ClipsAtEveryEdge) {
    struct Case {
        Point dst_pos;
        Point src_pos;
        // A clip rectangle in surface coordinates, then the origin that is added to the
        // destination position.
        ClipRect clip;
        Rect expected;  // destination pixels written
    };
    const Rect whole{0, 0, 8, 8};
    // All copies are 4 by 4. In the first, columns -2 to 1 and rows -1 to 2 are asked for, which
    // leaves {0, 0, 2, 3}. In the third, the two columns left of the source are skipped, so
    // drawing starts at 1 + 2 = 3.
    const Case cases[] = {
        {{-2, -1}, {0, 0}, {whole, {}}, {0, 0, 2, 3}},        // negative destination
        {{6, 7}, {0, 0}, {whole, {}}, {6, 7, 8, 8}},          // past the bottom-right
        {{1, 1}, {-2, 0}, {whole, {}}, {3, 1, 5, 5}},         // source starts left of its surface
        {{1, 1}, {2, 3}, {whole, {}}, {1, 1, 3, 2}},          // source runs past its surface
        {{0, 0}, {0, 0}, {{1, 1, 3, 3}, {}}, {1, 1, 3, 3}},   // clip rectangle
        {{0, 0}, {0, 0}, {whole, {5, 6}}, {5, 6, 8, 8}},      // origin moves the destination
        {{0, 0}, {0, 0}, {{0, 0, 0, 0}, {}}, {}},             // empty clip
    };
    for (const Case& c : cases) {
        const Surface src = numbered(4, 4);
        Surface dst(8, 8, kBack);
        blit(dst, c.clip, c.dst_pos, Size{4, 4}, &src, c.src_pos);
        EXPECT_EQ(ink_bounds(dst, kBack), c.expected) << c.dst_pos.x << "," << c.src_pos.x;
        // The bounds alone would miss holes inside the rectangle; the count proves that it is
        // filled.
        EXPECT_EQ(count(dst, kBack), 64 - c.expected.width() * c.expected.height());
        // Where the copy's corner would land before clipping. Cutting must not shift the picture:
        // in the first case d is (-2, -1), so the surface's (0, 0) shows the source's (2, 1).
        const Point d = c.clip.to_surface(c.dst_pos);
        for (int y = c.expected.top; y < c.expected.bottom; ++y) {
            for (int x = c.expected.left; x < c.expected.right; ++x) {
                EXPECT_EQ(dst.pixel(x, y), at(x - d.x + c.src_pos.x, y - d.y + c.src_pos.y));
            }
        }
    }
}

TEST(Blit, ZeroOrNegativeSizesDrawNothing) {
    const Surface src = numbered(4, 4);
    // INT32_MIN has no positive counterpart in 32 bits, so code that negated a size would go wrong
    // on it.
    const Size sizes[] = {{0, 3}, {3, 0}, {-2, 3}, {3, -2}, {INT32_MIN, INT32_MIN}};
    for (Size size : sizes) {
        Surface dst(6, 6, kBack);
        blit(dst, ClipRect::whole(dst), Point{1, 1}, size, &src, Point{});
        stretch_blit(dst, ClipRect::whole(dst), Point{1, 1}, size, src, Point{}, Size{2, 2});
        // Here the destination size is valid and the source size is the bad one.
        stretch_blit(dst, ClipRect::whole(dst), Point{1, 1}, Size{2, 2}, src, Point{}, size);
        transparent_blit(dst, ClipRect::whole(dst), Point{1, 1}, size, src, Point{}, Size{2, 2}, 0);
        alpha_blit(dst, ClipRect::whole(dst), Point{1, 1}, size, src, Point{}, Size{2, 2}, nullptr);
        // Blackness needs no source, so only the size can stop this call from drawing.
        blit(dst, ClipRect::whole(dst), Point{1, 1}, size, nullptr, Point{}, kRopBlackness);
        // All six calls share one surface, so a single stray pixel from any of them breaks the
        // count of 6 * 6.
        EXPECT_EQ(count(dst, kBack), 36);
    }
}

TEST(Blit, OverlappingCopyWithinOneSurface) {
    // Every direction of a scroll by one or two pixels, checked against a copy made from a separate source.
    const Point shifts[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {2, 2}, {-2, -1}, {1, -2}};
    for (Point d : shifts) {
        Surface s = numbered(7, 6);
        const Surface original = s;
        Surface expected = s;
        // Reading from a separate surface makes the order of copying irrelevant, which gives the
        // right answer to compare with. Shifts such as (-2, -1) also push the copy past the edge,
        // so clipping and overlap are tested together.
        blit(expected, ClipRect::whole(expected), Point{1 + d.x, 1 + d.y}, Size{4, 3}, &original, Point{1, 1});
        // For the shift (0, 1), copying from the top down would overwrite row 2 before it is read
        // for row 3: pixel (1, 3) would get 258 from row 1 instead of 514 from row 2.
        blit(s, ClipRect::whole(s), Point{1 + d.x, 1 + d.y}, Size{4, 3}, &s, Point{1, 1});
        EXPECT_TRUE(s == expected) << d.x << "," << d.y;
        Surface inverted = original;
        Surface inverted_expected = original;
        blit(inverted_expected, ClipRect::whole(s), Point{1 + d.x, 1 + d.y}, Size{4, 3}, &original, Point{1, 1}, kRopSrcInvert);
        // Inverting also reads the destination, so each pixel needs the old value of both sides. A
        // source pixel already combined would spoil the result.
        blit(inverted, ClipRect::whole(s), Point{1 + d.x, 1 + d.y}, Size{4, 3}, &inverted, Point{1, 1}, kRopSrcInvert);
        EXPECT_TRUE(inverted == inverted_expected) << d.x << "," << d.y;
    }
}

TEST(Blit, RasterOperations) {
    constexpr Color kSrc = 0x0F0F0F;
    constexpr Color kDst = 0x3C3C3C;
    constexpr Color kPat = 0x550055;
    struct Case {
        std::uint32_t rop;
        Color expected;
    };
    // The three colours share some bits and differ in others, so the operations can be told apart:
    // per channel, source and destination give 0x0C for and, 0x3F for or, 0x33 for exclusive or.
    // The complements are masked because ~ also sets the bits above the colour.
    const Case cases[] = {
        {kRopSrcCopy, kSrc},           {kRopSrcAnd, kSrc & kDst},          {kRopSrcPaint, kSrc | kDst},
        {kRopSrcInvert, kSrc ^ kDst},  {kRopNotSrcCopy, ~kSrc & kColorMask}, {kRopDstInvert, ~kDst & kColorMask},
        {kRopBlackness, 0},            {kRopWhiteness, kColorMask},        {kRopPatCopy, kPat},
        {kRopPatInvert, kPat ^ kDst},
    };
    for (const Case& c : cases) {
        const Surface src(2, 2, kSrc);
        Surface dst(3, 3, kDst);
        blit(dst, ClipRect::whole(dst), Point{1, 1}, Size{2, 2}, &src, Point{}, c.rop, kPat);
        EXPECT_EQ(dst.pixel(1, 1), c.expected) << std::hex << c.rop;
        EXPECT_EQ(dst.pixel(2, 2), c.expected) << std::hex << c.rop;
        EXPECT_EQ(dst.pixel(0, 0), kDst);
        // Five of the ten operations work without a source.
        EXPECT_EQ(rop_uses_source(c.rop), c.rop != kRopDstInvert && c.rop != kRopBlackness &&
                                              c.rop != kRopWhiteness && c.rop != kRopPatCopy && c.rop != kRopPatInvert);
    }
    // An operation that reads the source draws nothing without one.
    Surface dst(2, 2, kDst);
    blit(dst, ClipRect::whole(dst), Point{}, Size{2, 2}, nullptr, Point{}, kRopSrcCopy);
    EXPECT_EQ(count(dst, kDst), 4);
}

TEST(StretchBlit, DoublesAndHalvesByWholePixels) {
    const Surface src = numbered(4, 2);
    Surface twice(8, 4, kBack);
    // Sampling goes by the centre of the destination pixel: x = 1 maps to 1.5 / 2 = 0.75, source
    // pixel 0, and x = 2 to 1.25, source pixel 1.
    stretch_blit(twice, ClipRect::whole(twice), Point{}, Size{8, 4}, src, Point{}, Size{4, 2});
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(twice.pixel(x, y), at(x / 2, y / 2)) << x << "," << y;
    }

    const Surface big = numbered(8, 6);
    Surface half(4, 3, kBack);
    // When halving, a centre falls exactly between two source pixels, (0 + 0.5) * 2 = 1, and the
    // right or lower one is taken, hence 2 * x + 1.
    stretch_blit(half, ClipRect::whole(half), Point{}, Size{4, 3}, big, Point{}, Size{8, 6});
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(half.pixel(x, y), at(2 * x + 1, 2 * y + 1)) << x << "," << y;
    }

    // Three source pixels over four: each destination centre falls in 0, 1, 1, 2.
    const Surface three = numbered(3, 1);
    Surface four(4, 1, kBack);
    // The centres are 0.375, 1.125, 1.875 and 2.625.
    stretch_blit(four, ClipRect::whole(four), Point{}, Size{4, 1}, three, Point{}, Size{3, 1});
    EXPECT_EQ(four.pixel(0, 0), at(0, 0));
    EXPECT_EQ(four.pixel(1, 0), at(1, 0));
    EXPECT_EQ(four.pixel(2, 0), at(1, 0));
    EXPECT_EQ(four.pixel(3, 0), at(2, 0));
}

TEST(StretchBlit, ClipsTheDestinationAndTheSource) {
    const Surface src = numbered(4, 4);
    Surface dst(6, 6, kBack);
    // Twice the size from (-2, -2): the part left of and above the surface is cut, the rest samples as unclipped.
    stretch_blit(dst, ClipRect::whole(dst), Point{-2, -2}, Size{8, 8}, src, Point{}, Size{4, 4});
    // The surface's corner lies two pixels into the stretched picture: 2.5 / 2 = 1.25, source
    // pixel 1. For (5, 5) it is 7.5 / 2 = 3.75, source pixel 3.
    EXPECT_EQ(dst.pixel(0, 0), at(1, 1));
    EXPECT_EQ(dst.pixel(5, 5), at(3, 3));
    EXPECT_EQ(count(dst, kBack), 0);

    // A source rectangle half outside its surface leaves those destination pixels alone.
    Surface part(8, 2, kBack);
    // Source columns 2 to 5 are asked for and only 2 and 3 exist. At two destination pixels each,
    // columns 0 to 3 are drawn.
    stretch_blit(part, ClipRect::whole(part), Point{}, Size{8, 2}, src, Point{2, 0}, Size{4, 1});
    EXPECT_EQ(ink_bounds(part, kBack), (Rect{0, 0, 4, 2}));
    EXPECT_EQ(part.pixel(3, 1), at(3, 0));

    // Huge sizes are cut without overflow and draw what lies inside.
    Surface huge(4, 4, kBack);
    // Both widths are equal, so columns map one to one, while four source rows spread over the
    // huge height leave the top row sampling row 0. A product of two such sizes does not fit in 32
    // bits.
    stretch_blit(huge, ClipRect::whole(huge), Point{}, Size{INT32_MAX, INT32_MAX}, src, Point{}, Size{INT32_MAX, 4});
    EXPECT_EQ(huge.pixel(0, 0), at(0, 0));
}

TEST(TransparentBlit, SkipsTheKeyColour) {
    constexpr Color kKey = 0xFF00FF;
    Surface src(3, 1, kKey);
    src.set_pixel(1, 0, 0x112233);
    Surface dst(6, 2, kBack);
    // Each source pixel covers 2 by 2, so the middle one gives four pixels in columns 2 and 3, and
    // the key colour on both sides leaves the background.
    transparent_blit(dst, ClipRect::whole(dst), Point{}, Size{6, 2}, src, Point{}, Size{3, 1}, kKey);
    EXPECT_EQ(count(dst, 0x112233), 4);
    EXPECT_EQ(ink_bounds(dst, kBack), (Rect{2, 0, 4, 2}));
}

TEST(AlphaBlit, BlendsStraightAlphaWithRounding) {
    struct Case {
        std::uint8_t alpha;
        std::uint8_t constant;
        std::uint8_t src;
        std::uint8_t dst;
        std::uint8_t expected;
    };
    // The two alphas are multiplied first and rounded: 128 with 128 gives 16511 / 255 = 64. Then
    // the channels mix: 200 over 100 at 128 is (200 * 128 + 100 * 127 + 127) / 255 = 150. Adding
    // 127 before dividing by 255 rounds to the nearest.
    const Case cases[] = {
        {255, 255, 200, 100, 200}, {0, 255, 200, 100, 100},   {128, 255, 200, 100, 150},
        {1, 255, 255, 0, 1},       {254, 255, 0, 255, 1},     {128, 255, 255, 0, 128},
        {255, 128, 200, 100, 150}, {128, 128, 255, 0, 64},    {255, 0, 200, 100, 100},
        {1, 255, 127, 0, 0},       {1, 255, 128, 0, 1},  // 127 / 255 rounds down, 128 / 255 up
    };
    for (const Case& c : cases) {
        // Green is present only in the source and blue only in the destination, so each checks one
        // half of the blend alone, while red checks the sum.
        const Surface src(1, 1, rgb(c.src, c.src, 0));
        AlphaPlane plane(1, 1, c.alpha);
        Surface dst(1, 1, rgb(c.dst, 0, c.dst));
        alpha_blit(dst, ClipRect::whole(dst), Point{}, Size{1, 1}, src, Point{}, Size{1, 1}, &plane, c.constant);
        const int a = (c.alpha * c.constant + 127) / 255;
        EXPECT_EQ(red(dst.pixel(0, 0)), c.expected) << int(c.alpha) << "/" << int(c.constant);
        EXPECT_EQ(green(dst.pixel(0, 0)), (c.src * a + 127) / 255);
        EXPECT_EQ(blue(dst.pixel(0, 0)), (c.dst * (255 - a) + 127) / 255);
    }
}

TEST(AlphaBlit, ReadsThePlaneAtTheSampledPixel) {
    Surface src(2, 1, 0x0000FF);
    AlphaPlane plane(2, 1, 0);
    // Only the second source pixel is opaque. Stretched to four, it covers columns 2 and 3; a
    // plane read by destination column would also draw column 1.
    plane.set(1, 0, 255);
    Surface dst(4, 1, kBack);
    alpha_blit(dst, ClipRect::whole(dst), Point{}, Size{4, 1}, src, Point{}, Size{2, 1}, &plane);
    EXPECT_EQ(dst.pixel(1, 0), kBack);
    EXPECT_EQ(dst.pixel(2, 0), 0x0000FFu);
    EXPECT_EQ(dst.pixel(3, 0), 0x0000FFu);

    // A plane whose size differs from the source's makes the whole call draw nothing.
    AlphaPlane wrong(3, 1, 255);
    Surface untouched(2, 1, kBack);
    alpha_blit(untouched, ClipRect::whole(untouched), Point{}, Size{2, 1}, src, Point{}, Size{2, 1}, &wrong);
    EXPECT_EQ(count(untouched, kBack), 2);

    Surface opaque(2, 1, kBack);
    // Without a plane every source pixel counts as opaque.
    alpha_blit(opaque, ClipRect::whole(opaque), Point{}, Size{2, 1}, src, Point{}, Size{2, 1}, nullptr);
    EXPECT_EQ(count(opaque, 0x0000FF), 2);
}

}  // namespace
