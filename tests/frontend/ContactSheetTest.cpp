// The contact sheet's pieces: captions broken into lines, pictures scaled down.
#include <gtest/gtest.h>

#include "device/frontend/ContactSheet.h"
#include "device/gdi/Text.h"

namespace {

using namespace device::gdi;
using pocketsim::wrap_caption;

TEST(ContactSheet, CaptionsBreakAtBlanksAndEndInDotsWhenTooLong) {
    const auto font = pocketsim::caption_font();
    ASSERT_NE(font, nullptr);
    const int width = text_extent(*font, u"Open the list of names").cx;
    struct Case {
        const char16_t* text;
        int lines;
        std::vector<std::u16string> want;
    };
    const Case cases[] = {
        {u"", 3, {}},
        {u"Open", 3, {u"Open"}},
        {u"Open the list of names and flick it", 3, {u"Open the list of names", u"and flick it"}},
        {u"  Open   the list   ", 3, {u"Open the list"}},
        {u"Open the list of names and flick it", 1, {}},  // checked below: one line ending in dots
    };
    for (const Case& c : cases) {
        const std::vector<std::u16string> got = wrap_caption(*font, c.text, width, c.lines);
        if (c.lines == 1) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_EQ(got[0].substr(got[0].size() - 3), u"...");
            EXPECT_LE(text_extent(*font, got[0]).cx, width);
            continue;
        }
        EXPECT_EQ(got, c.want);
    }
    // A word wider than a line is cut, every piece fitting.
    const std::u16string long_word(200, u'W');
    const std::vector<std::u16string> pieces = wrap_caption(*font, long_word, width, 100);
    std::u16string joined;
    for (const std::u16string& piece : pieces) {
        EXPECT_LE(text_extent(*font, piece).cx, width);
        joined += piece;
    }
    EXPECT_EQ(joined, long_word);
    EXPECT_GT(pieces.size(), 1u);
}

TEST(ContactSheet, ScalingDownAveragesThePixelsCovered) {
    Surface picture(4, 2);
    const Color row0[] = {rgb(0, 0, 0), rgb(100, 0, 0), rgb(10, 20, 30), rgb(10, 20, 30)};
    const Color row1[] = {rgb(200, 0, 0), rgb(100, 0, 0), rgb(10, 20, 30), rgb(10, 20, 30)};
    for (int x = 0; x < 4; ++x) {
        picture.set_pixel(x, 0, row0[x]);
        picture.set_pixel(x, 1, row1[x]);
    }
    const Surface half = pocketsim::scaled_down(picture, 0.5);
    ASSERT_EQ(half.width(), 2);
    ASSERT_EQ(half.height(), 1);
    EXPECT_EQ(half.pixel(0, 0), rgb(100, 0, 0));
    EXPECT_EQ(half.pixel(1, 0), rgb(10, 20, 30));
    EXPECT_TRUE(pocketsim::scaled_down(picture, 1.0) == picture);
}

}  // namespace
