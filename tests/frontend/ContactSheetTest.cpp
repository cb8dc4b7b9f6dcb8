// The contact sheet's pieces: captions broken into lines, the layout of the cells.
#include <gtest/gtest.h>

#include "device/frontend/ContactSheet.h"
#include "device/gdi/Text.h"

namespace {

using namespace device::gdi;
using pocketsim::wrap_caption;

TEST(ContactSheet, CaptionsBreakAtBlanksAndEndInDotsWhenTooLong) {
    const auto font = pocketsim::caption_font();
    ASSERT_NE(font, nullptr);
    // The width is measured from a caption's own opening words, so the expected breaks don't
    // depend on the font's metrics. A line that fills the width exactly must still count as
    // fitting.
    const int width = text_extent(*font, u"Open the list of names").cx;
    struct Case {
        const char16_t* text;
        int lines;
        std::vector<std::u16string> want;
    };
    // No text gives no lines at all, and runs of blanks shrink to one, with none kept at either
    // end.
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
            // A line shorter than three characters would make this start position wrap round, and
            // substr would throw.
            EXPECT_EQ(got[0].substr(got[0].size() - 3), u"...");
            EXPECT_LE(text_extent(*font, got[0]).cx, width);
            continue;
        }
        EXPECT_EQ(got, c.want);
    }
    // A word wider than a line is cut, every piece fitting.
    const std::u16string long_word(200, u'W');
    // The limit of 100 lines leaves room for all 200 letters at two or more a line, so no ending
    // in dots can spoil the comparison below.
    const std::vector<std::u16string> pieces = wrap_caption(*font, long_word, width, 100);
    std::u16string joined;
    for (const std::u16string& piece : pieces) {
        EXPECT_LE(text_extent(*font, piece).cx, width);
        joined += piece;
    }
    EXPECT_EQ(joined, long_word);
    EXPECT_GT(pieces.size(), 1u);
}

// Pictures keep their full size: four portrait screens a row, a turned
// screen as wide as it is; every caption is wrapped whole to its picture.
TEST(ContactSheet, PicturesKeepTheirSizeAndCaptionsWrapWhole) {
    const auto font = pocketsim::caption_font();
    ASSERT_NE(font, nullptr);
    const std::u16string long_caption =
        u"A slow drag downwards brings the first names back; a touch while the names run after a flick stops them "
        u"at once, and its release opens nothing at all.";
    std::vector<pocketsim::SheetEntry> entries;
    // The long caption sits in the first row only, so the two rows must come out with different
    // heights.
    for (int i = 0; i < 5; ++i) entries.push_back({"", 240, 320, i == 1 ? long_caption : u"short"});
    entries.push_back({"", 320, 240, u"turned"});
    const pocketsim::SheetPlan plan = pocketsim::plan_contact_sheet(entries, *font);
    ASSERT_EQ(plan.cells.size(), 6u);
    const int rows[] = {0, 0, 0, 0, 1, 1};
    // Each cell starts 240 + 12 after the one before: 12, 264, 516, 768. The turned screen follows
    // a portrait one in the second row, so it starts at 264 too.
    const int lefts[] = {12, 264, 516, 768, 12, 264};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(plan.cells[i].row, rows[i]) << i;
        EXPECT_EQ(plan.cells[i].left, lefts[i]) << i;
    }
    // The full first row sets the width, 1020; the second ends at 264 + 320 + 12 = 596.
    EXPECT_EQ(plan.width, 12 + 4 * (240 + 12));
    const std::vector<std::u16string>& lines = plan.cells[1].caption;
    EXPECT_GT(lines.size(), 3u);
    std::u16string joined;
    for (const std::u16string& line : lines) {
        EXPECT_LE(text_extent(*font, line).cx, 240);
        // Each break swallows one blank, so putting one back between lines must restore the
        // caption.
        joined += (joined.empty() ? u"" : u" ") + line;
    }
    EXPECT_EQ(joined, long_caption) << "nothing is cut";
    const int line_height = font->metrics().height;
    ASSERT_EQ(plan.row_heights.size(), 2u);
    EXPECT_EQ(plan.row_heights[0], 322 + 6 + static_cast<int>(lines.size()) * line_height + 12);
    // The turned picture is only 240 high; the portrait one beside it, 320 high, decides the row's
    // height.
    EXPECT_EQ(plan.row_heights[1], 322 + 6 + line_height + 12);
    // Each row height already includes the 12 below it, so only the top margin is added.
    EXPECT_EQ(plan.height, 12 + plan.row_heights[0] + plan.row_heights[1]);
}

}  // namespace
