/*
 * Checks fonts and text by comparing what is measured with what reaches the pixels. A FontSpec
 * goes through a FontCache to a Font, which text_extent, text_offsets and layout_text measure and
 * draw_text and draw_text_box draw. The drawing tests start from a white Surface and read it back
 * with ink_bounds or count, so a changed pixel counts as ink, background fill included. Most tests
 * take their font from the process-wide shared cache through tahoma(); the built-in font and
 * thread tests make caches of their own. Rectangles exclude their right and bottom edges
 * throughout.
 */
#include <gtest/gtest.h>

#include <thread>

#include "device/gdi/FontCache.h"
#include "device/gdi/Text.h"
#include "device/gdi/TextLayout.h"
#include "gdi/PixelHelpers.h"

namespace {

using namespace device::gdi;
using gdi_test::count;
using gdi_test::ink_bounds;

constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlack = 0x000000;

// The sign of height matters: -12 asks for a 12-pixel em, 16 for a 16-pixel cell from top to
// bottom, and 0 for the default em. HeightsInBothSenses pins this down.
std::shared_ptr<const Font> tahoma(int height, int weight = 400, bool aa = false) {
    FontSpec spec;
    spec.face = u"Tahoma";
    spec.height = height;
    spec.weight = weight;
    spec.antialiased = aa;
    return FontCache::shared().get(spec);
}

// These widths were measured once with FreeType directly (default load of
// each character of the Tahoma files of fonts-wine, advances rounded and summed).
TEST(Font, TahomaMeasuresAsFreeTypeDoes) {
    struct Case {
        int height;
        int weight;
        int width;
    };
    // Because each advance is rounded before summing, widths do not scale evenly: 58 at em 11 but
    // 66 at em 12. A new size needs its own measured figure.
    const Case cases[] = {{-11, 400, 58}, {-12, 400, 66}, {-14, 400, 78}, {-11, 700, 69}, {-12, 700, 77}};
    for (const Case& c : cases) {
        auto font = tahoma(c.height, c.weight);
        // The widths hold for the real Tahoma files, so the test stops here when the cache could
        // offer nothing but the built-in font.
        ASSERT_FALSE(font->is_builtin());
        EXPECT_EQ(font->face_name(), u"Tahoma");
        EXPECT_EQ(text_extent(*font, u"Hello, World"), (Size{c.width, font->metrics().height})) << c.height;
        // Antialiasing changes the look, never the measure.
        EXPECT_EQ(text_extent(*tahoma(c.height, c.weight, true), u"Hello, World").cx, c.width);
    }
}

// Bold text carries clearly more ink than regular text at every size. The
// bold file's outlines (and its bitmaps above 12 pixels) are the regular
// shapes, so there the device widens the ink itself; where the file's own
// bitmaps are bold they are drawn as they are. Soft keys and titles are 12
// pixels on a small screen and 24 on a VGA one.
TEST(Font, BoldIsBoldAtEverySize) {
    const std::u16string text = u"Contacts Menu";
    for (int em : {9, 11, 12, 13, 15, 16, 20, 24, 32}) {
        for (bool aa : {false, true}) {
            SCOPED_TRACE("em " + std::to_string(em) + (aa ? " antialiased" : ""));
            auto regular = tahoma(-em, 400, aa), bold = tahoma(-em, 700, aa);
            auto ink = [&](const Font& font) {
                const Size extent = text_extent(font, text);
                // The 4-pixel margin on each side lets ink that strays a little out of the cell be
                // summed too, instead of being lost at the edge of the surface.
                Surface s(extent.cx + 8, extent.cy + 8, kWhite);
                draw_text(s, ClipRect::whole(s), font, Point{4, 4}, text, kBlack);
                // Ink is summed as darkness: a black pixel adds 255, white adds 0 and a grey
                // something between, so plain and antialiased text share one scale. One byte of
                // the pixel is enough because ink and paper both have equal channels.
                long sum = 0;
                for (int y = 0; y < s.height(); ++y)
                    for (int x = 0; x < s.width(); ++x) sum += 255 - static_cast<long>(s.pixel(x, y) & 0xFF);
                return sum;
            };
            // If the regular text sums to 10000, the bold must reach 13000.
            EXPECT_GE(static_cast<double>(ink(*bold)), 1.3 * static_cast<double>(ink(*regular)));
            // The ink stays inside the measured cell, so neighbours do not touch.
            const Size extent = text_extent(*bold, text);
            Surface s(extent.cx + 20, extent.cy + 20, kWhite);
            draw_text(s, ClipRect::whole(s), *bold, Point{10, 10}, text, kBlack);
            // The next piece of text would start at column 10 + extent.cx, so the last inked
            // column may be at most one less.
            EXPECT_LE(ink_bounds(s, kWhite).right, 10 + extent.cx);
        }
    }
}

TEST(Font, HeightsInBothSenses) {
    // Tahoma's cell is 2049 + 423 units over a 2048-unit em.
    const FontMetrics em11 = tahoma(-11)->metrics();
    // At em 11 the ascent is 2049 * 11 / 2048 = 11.005, giving 11, and the descent 423 * 11 / 2048
    // = 2.27, giving 2. The height is their sum, 13, and the internal leading is what exceeds the
    // em, 13 - 11 = 2.
    EXPECT_EQ(em11.em, 11);
    EXPECT_EQ(em11.ascent, 11);
    EXPECT_EQ(em11.descent, 2);
    EXPECT_EQ(em11.height, 13);
    EXPECT_EQ(em11.internal_leading, 2);

    // A positive height is solved back to the em: 16 * 2048 / 2472 = 13.26, so 13. The descent is
    // then 2.69 and has to count as 3 for the cell to add up to 16.
    const FontMetrics cell16 = tahoma(16)->metrics();
    EXPECT_EQ(cell16.height, 16);
    EXPECT_EQ(cell16.em, 13);
    EXPECT_EQ(cell16.ascent + cell16.descent, 16);

    // Height 0 selects the default em, and an absurdly large request is held at the limit instead
    // of being refused.
    EXPECT_EQ(tahoma(0)->metrics().em, Font::kDefaultEm);
    EXPECT_EQ(tahoma(-100000)->metrics().em, Font::kMaxHeight);
}

TEST(Font, LooksUpFacesByNameIgnoringCaseAndFallsBack) {
    FontSpec spec;
    spec.height = -12;
    const int tahoma_width = text_extent(*tahoma(-12), u"Fallback").cx;
    // Two names differ in case, one is unknown and one is empty. The font reports the face that
    // was found, so even the unknown name comes back as Tahoma.
    for (const char16_t* name : {u"TAHOMA", u"tahoma", u"No Such Face", u""}) {
        spec.face = name;
        auto font = FontCache::shared().get(spec);
        EXPECT_EQ(font->face_name(), u"Tahoma");
        EXPECT_EQ(text_extent(*font, u"Fallback").cx, tahoma_width);
    }
    // The style in the name is enough to pick the bold face: the height is still -12, and 77 is
    // the bold width at em 12 in the first test, though no weight is set here.
    spec.face = u"Tahoma Bold";
    EXPECT_EQ(text_extent(*FontCache::shared().get(spec), u"Hello, World").cx, 77);
    // The same spec gives the same shared font.
    EXPECT_EQ(FontCache::shared().get(spec), FontCache::shared().get(spec));
}

TEST(Font, BuiltInFontWhenNoFontFileExists) {
    // A separate cache pointed at a missing folder is needed, since the shared one finds Tahoma.
    FontCache empty({"/nonexistent-font-folder"});
    FontSpec spec;
    spec.face = u"Tahoma";
    spec.height = -7;
    auto font = empty.get(spec);
    ASSERT_TRUE(font->is_builtin());
    // Four characters of 6 pixels make 24; the accented letter takes one cell like the others.
    EXPECT_EQ(text_extent(*font, u"Abc\u00e9"), (Size{24, 8}));
    spec.height = 16;
    // At height 16 the 6 by 8 cell is doubled to 12 by 16, so two characters make 24.
    EXPECT_EQ(text_extent(*empty.get(spec), u"Ab"), (Size{24, 16}));

    Surface s(30, 10, kWhite);
    draw_text(s, ClipRect::whole(s), *font, Point{1, 1}, u"H", kBlack);
    // H: two full columns and a bar across the middle row.
    EXPECT_EQ(ink_bounds(s, kWhite), (Rect{1, 1, 6, 8}));
    // Two columns of 7 pixels, and the 3 pixels of the bar that lie between them.
    EXPECT_EQ(count(s, kBlack), 7 + 7 + 3);
}

TEST(Text, InkStaysInsideTheMeasuredCell) {
    for (bool aa : {false, true}) {
        auto font = tahoma(-20, 400, aa);
        const Size extent = text_extent(*font, u"Hello, World");
        Surface s(extent.cx + 20, extent.cy + 20, kWhite);
        // draw_text returns the advance width, which must agree with text_extent.
        EXPECT_EQ(draw_text(s, ClipRect::whole(s), *font, Point{10, 10}, u"Hello, World", kBlack), extent.cx);
        const Rect ink = ink_bounds(s, kWhite);
        EXPECT_GE(ink.left, 10);
        // Up to 3 blank pixels are allowed at either end, as a glyph need not fill its advance.
        EXPECT_LE(ink.left, 13);
        EXPECT_LE(ink.right, 10 + extent.cx);
        EXPECT_GE(ink.right, 10 + extent.cx - 3);
        EXPECT_GE(ink.top, 10);
        EXPECT_LE(ink.bottom, 10 + extent.cy);
        // Antialiased edges hold grey levels; plain ones only ink and paper.
        EXPECT_EQ(count(s, kBlack) + count(s, kWhite) == s.width() * s.height(), !aa);
    }
}

TEST(Text, OpaqueBackgroundCoversExactlyTheCell) {
    constexpr Color kBg = 0x00FF00;
    auto font = tahoma(-12);
    const Size extent = text_extent(*font, u"Cell");
    Surface s(60, 30, kWhite);
    draw_text(s, ClipRect::whole(s), *font, Point{5, 4}, u"Cell", kBlack, kBg);
    EXPECT_EQ(ink_bounds(s, kWhite), (Rect{5, 4, 5 + extent.cx, 4 + extent.cy}));
    EXPECT_GT(count(s, kBlack), 0);
}

TEST(Text, ClipAndOriginHoldForText) {
    auto font = tahoma(-12);
    Surface s(60, 30, kWhite);
    // The origin moves the text to (8, 3), outside the clip's corner. Left, top and right of the
    // result therefore come from the clip, but the bottom is the cell's own, 3 + height, which
    // ends before 25.
    const ClipRect clip{Rect{10, 5, 20, 25}, Point{8, 3}};
    draw_text(s, clip, *font, Point{0, 0}, u"WWWWWW", kBlack, 0xFF0000);
    EXPECT_EQ(ink_bounds(s, kWhite), (Rect{10, 5, 20, 3 + font->metrics().height}));
}

TEST(Text, DecodesSurrogatePairsAndOffsetsEachUnit) {
    // Five UTF-16 units: a, two for the emoji, b, and a high surrogate with no partner, which must
    // decode to U+FFFD.
    const std::u16string text = u"a\U0001F600b\xD800";
    std::size_t i = 0;
    EXPECT_EQ(next_code_point(text, i), U'a');
    EXPECT_EQ(next_code_point(text, i), U'\U0001F600');
    EXPECT_EQ(i, 3u);
    EXPECT_EQ(next_code_point(text, i), U'b');
    EXPECT_EQ(next_code_point(text, i), U'\uFFFD');

    auto font = tahoma(-12);
    const std::vector<int> offsets = text_offsets(*font, text);
    ASSERT_EQ(offsets.size(), text.size());
    // An offset is the right edge of its unit, measured from the start of the text. Both halves of
    // a surrogate pair share one edge, and the last offset equals the full width.
    EXPECT_EQ(offsets[0], font->glyph(U'a').advance);
    EXPECT_EQ(offsets[1], offsets[2]);
    EXPECT_EQ(offsets.back(), text_extent(*font, text).cx);
}

TEST(Text, FontsAreSharedSafelyAcrossThreads) {
    // With a new cache, the font is not one that earlier tests drew with, so whatever it prepares
    // on first use is prepared while both threads run.
    FontCache cache;
    FontSpec spec;
    spec.face = u"Tahoma";
    spec.height = -13;
    spec.antialiased = true;
    auto font = cache.get(spec);
    std::u16string text;
    for (char16_t c = 0x20; c < 0x17F; ++c) text += c;
    Surface a(2000, 20, kWhite);
    Surface b(2000, 20, kWhite);
    // Each thread has its own surface and shares just the font. The join must come before a is
    // read.
    std::thread other([&] { draw_text(a, ClipRect::whole(a), *font, Point{}, text, kBlack); });
    draw_text(b, ClipRect::whole(b), *font, Point{}, text, kBlack);
    other.join();
    EXPECT_TRUE(a == b);
    // Two blank surfaces would also be equal, so some ink is required.
    EXPECT_GT(count(a, kBlack), 500);
}

// The cell that draw_text_box filled with the background colour.
Rect drawn_cell(const std::u16string& text, Rect box, std::uint32_t format) {
    // The surface is larger than the boxes passed in, so text that leaves its box still shows in
    // the bounds.
    Surface s(120, 60, kWhite);
    draw_text_box(s, ClipRect::whole(s), *tahoma(-12), text, box, format, kBlack, 0x00FF00);
    return ink_bounds(s, kWhite);
}

TEST(DrawText, AlignsSingleLinesInTheRectangle) {
    const Rect box{10, 10, 110, 50};
    auto font = tahoma(-12);
    const Size extent = text_extent(*font, u"Centre me");
    const std::uint32_t single = dt::singleline | dt::noprefix;

    const Rect centred = drawn_cell(u"Centre me", box, single | dt::center | dt::vcenter);
    EXPECT_EQ(centred.width(), extent.cx);
    EXPECT_EQ(centred.height(), extent.cy);
    // An odd remainder cannot be halved: 47 spare pixels split into 23 and 24, hence the tolerance
    // of 1.
    EXPECT_LE(std::abs((centred.left - box.left) - (box.right - centred.right)), 1);
    EXPECT_LE(std::abs((centred.top - box.top) - (box.bottom - centred.bottom)), 1);

    EXPECT_EQ(drawn_cell(u"Centre me", box, single), (Rect{10, 10, 10 + extent.cx, 10 + extent.cy}));
    EXPECT_EQ(drawn_cell(u"Centre me", box, single | dt::right | dt::bottom),
              (Rect{110 - extent.cx, 50 - extent.cy, 110, 50}));
}

TEST(DrawText, ClipsToItsRectangleUnlessTold) {
    const Rect box{10, 10, 40, 20};
    const std::u16string text = u"Far too long a line for this box";
    // The line is wider than the 30-pixel box and taller than its 10 pixels. Centred vertically it
    // overhangs above and below, so clipping leaves exactly the box.
    EXPECT_EQ(drawn_cell(text, box, dt::singleline | dt::vcenter), (Rect{10, 10, 40, 20}));
    const Rect unclipped = drawn_cell(text, box, dt::singleline | dt::noclip);
    EXPECT_GT(unclipped.right, 40);
    EXPECT_GT(unclipped.bottom, 20);
}

TEST(DrawText, CalcRectMeasuresWithoutDrawing) {
    auto font = tahoma(-12);
    Surface s(120, 60, kWhite);
    Rect box{5, 6, 100, 50};
    const int h = draw_text_box(s, ClipRect::whole(s), *font, u"Two\nlines", box, dt::calc_rect, kBlack);
    EXPECT_EQ(count(s, kWhite), 120 * 60);
    EXPECT_EQ(h, 2 * font->metrics().height);
    const int widest = std::max(text_extent(*font, u"Two").cx, text_extent(*font, u"lines").cx);
    // Measuring rewrites the rectangle: left and top stay, right follows the widest line and
    // bottom the total height. Empty text collapses it to its corner.
    EXPECT_EQ(box, (Rect{5, 6, 5 + widest, 6 + h}));

    Rect empty{5, 6, 100, 50};
    EXPECT_EQ(draw_text_box(s, ClipRect::whole(s), *font, u"", empty, dt::calc_rect, kBlack), 0);
    EXPECT_EQ(empty, (Rect{5, 6, 5, 6}));
}

TEST(DrawText, SplitsWrapsAndStripsPrefixes) {
    auto font = tahoma(-12);
    const int line = font->metrics().height;
    // The box is exactly as wide as two words, so a line that just fits must not be broken.
    const int width = text_extent(*font, u"xx xx").cx;
    struct Case {
        std::u16string text;
        std::uint32_t format;
        std::vector<std::u16string> lines;
    };
    // A CR LF pair is one break and a final newline adds no empty line. A single ampersand is
    // dropped, even at the end, and a double one leaves one. Spaces at a wrap vanish, and a word
    // wider than the box stays whole.
    const Case cases[] = {
        {u"one\r\ntwo\rthree\nfour\n", 0, {u"one", u"two", u"three", u"four"}},
        {u"one\ntwo", dt::singleline, {u"one\ntwo"}},
        {u"&File && &Edit&", 0, {u"File & Edit"}},
        {u"&File", dt::noprefix, {u"&File"}},
        {u"xx xx  xx xx xx", dt::wordbreak, {u"xx xx", u"xx xx", u"xx"}},
        {u"unbreakableword x", dt::wordbreak, {u"unbreakableword", u"x"}},
        {u"xx xx xx\nxx", dt::wordbreak, {u"xx xx", u"xx", u"xx"}},
    };
    for (const Case& c : cases) {
        const TextLayout layout = layout_text(*font, c.text, Rect{0, 0, width, 100}, c.format);
        ASSERT_EQ(layout.lines.size(), c.lines.size()) << std::string(c.text.begin(), c.text.end());
        for (std::size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(layout.lines[i].text, c.lines[i]);
            EXPECT_EQ(layout.lines[i].at.y, static_cast<int>(i) * line);
            EXPECT_EQ(layout.lines[i].width, text_extent(*font, c.lines[i]).cx);
        }
        EXPECT_EQ(layout.height, line * static_cast<int>(c.lines.size()));
    }
    const TextLayout marks = layout_text(*font, u"&File && &Edit", Rect{0, 0, 100, 20}, 0);
    // Marks index the stripped text: in "File & Edit" the F is at 0 and the E at 7.
    EXPECT_EQ(marks.lines[0].marks, (std::vector<std::size_t>{0, 7}));
}

TEST(DrawText, EndEllipsisKeepsTheLongestStartThatFits) {
    auto font = tahoma(-12);
    const std::u16string text = u"A line much longer than its box";
    for (int width : {0, 20, 60, 100}) {
        const TextLayout layout = layout_text(*font, text, Rect{0, 0, width, 20}, dt::singleline | dt::end_ellipsis);
        ASSERT_EQ(layout.lines.size(), 1u);
        const std::u16string& shown = layout.lines[0].text;
        ASSERT_GE(shown.size(), 3u);
        const std::u16string kept = shown.substr(0, shown.size() - 3);
        EXPECT_EQ(shown.substr(kept.size()), u"...");
        EXPECT_EQ(text.substr(0, kept.size()), kept);
        EXPECT_EQ(layout.lines[0].width, text_extent(*font, shown).cx);
        // At width 0 not even the dots fit, yet they are still shown whole, so the limit applies
        // once some text is kept.
        if (!kept.empty()) {
            EXPECT_LE(layout.lines[0].width, width);
        }
        // One more character would overflow, which proves the kept start is the longest. Trimming
        // a space before the dots would fail this.
        EXPECT_GT(text_extent(*font, text.substr(0, kept.size() + 1) + u"...").cx, width);
    }
    const TextLayout fits = layout_text(*font, u"Short", Rect{0, 0, 100, 20}, dt::singleline | dt::end_ellipsis);
    EXPECT_EQ(fits.lines[0].text, u"Short");
}

TEST(DrawText, UnderlinesMnemonics) {
    auto font = tahoma(-12);
    Surface plain(60, 20, kWhite);
    Surface marked(60, 20, kWhite);
    Rect box{0, 0, 60, 20};
    draw_text_box(plain, ClipRect::whole(plain), *font, u"File", box, dt::noprefix, kBlack);
    draw_text_box(marked, ClipRect::whole(marked), *font, u"&File", box, 0, kBlack);
    const int underline_row = font->metrics().ascent + font->metrics().underline_offset;
    int extra = 0;
    // "File" has no descenders, so the row is blank in the plain picture and each underline pixel
    // counts as a difference. The total shows the line spans the full advance of F and nothing
    // more.
    for (int x = 0; x < 60; ++x) extra += marked.pixel(x, underline_row) != plain.pixel(x, underline_row);
    EXPECT_EQ(extra, font->glyph(U'F').advance);
}

}  // namespace
