// Where the skinned windows put things: the header band's pictures and rule
// at the three scales, the General page's controls, the About box's rows;
// and the General page's mapping between its boxes and the settings.
#include <gtest/gtest.h>

#include <string>

#include "options/appearance/SkinBand.h"
#include "options/shell/AboutDlg.h"
#include "options/shell/GeneralPage.h"

namespace ce {
// Defined in namespace ce because the comparisons inside gtest's templates find it through the
// type of their arguments; in the unnamed namespace below they would not.
bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
// gtest uses this to print a rectangle in a failure message as its corners, where it would
// otherwise dump the bytes.
std::ostream& operator<<(std::ostream& os, const RECT& r) {
    return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}
}  // namespace ce

namespace {

using namespace zemrick;
using ce::RECT;

// The scale of a screen 320 pixels wide, measured against 240. It is not a whole number, so its
// cases show how positions are rounded.
constexpr double kThird = 4.0 / 3.0;

// The expected rule lies below the band by the whole-number scale, and a page adds that scale once
// more. At 4/3 the band is 27 * 4/3 = 36 high, so a dialog's rule is at 37 and a page's at 38; at
// 2 it is 54, giving 56 and 58.
TEST(SkinBandLayout, RulePositionsAtEachScale) {
    struct Case {
        const char* what;
        double s;
        int whole;
        BandOwner owner;
        int ruleTop;
        int ruleCount;
    };
    const Case cases[] = {
        {"scale 1, a dialog", 1.0, 1, BandOwner::Dialog, 28, 1},
        {"scale 1, a page one pixel lower", 1.0, 1, BandOwner::Page, 29, 1},
        {"scale 2, a dialog: two rows", 2.0, 2, BandOwner::Dialog, 56, 2},
        {"scale 2, a page", 2.0, 2, BandOwner::Page, 58, 2},
        {"scale 4/3, a dialog: one row", kThird, 1, BandOwner::Dialog, 37, 1},
        {"scale 4/3, a page", kThird, 1, BandOwner::Page, 38, 1},
    };
    for (const Case& c : cases) {
        // No pictures: the band is 27 units high.
        BandLayout band = ComputeBand(RECT{0, 0, 240, 200}, c.s, c.whole, c.owner, {}, {});
        EXPECT_EQ(band.ruleTop, c.ruleTop) << c.what;
        // The number of rows follows the whole-number scale, so at 4/3 the rule stays one row
        // thick.
        EXPECT_EQ(band.ruleCount, c.ruleCount) << c.what;
        EXPECT_FALSE(band.drawBackground) << c.what;
        EXPECT_FALSE(band.drawIcon) << c.what;
        // Only a page asks for a refill; a dialog with the same band does not.
        EXPECT_EQ(band.refill, c.owner == BandOwner::Page) << c.what;
    }
}

// A background narrower than the client is stretched to the client's width and starts at the
// window's corner, even on a page. One at least as wide keeps its size, and on a page moves down a
// pixel: 320 by 27 lands at (0,1)-(320,28). The rule does not depend on which of the two happened.
TEST(SkinBandLayout, BackgroundsStretchOnlyWhenNarrowerThanTheClient) {
    struct Case {
        const char* what;
        double s;
        int whole;
        BandOwner owner;
        RECT client;
        BandPicture background;
        bool stretch;
        RECT at;
        int ruleTop;
    };
    const Case cases[] = {
        {"240 on a 320 landscape page: stretched from the window's corner", 1.0, 1, BandOwner::Page,
         {0, 0, 320, 188}, {true, 240, 27}, true, {0, 0, 320, 27}, 29},
        {"320 on a 320 page: its own size at the shifted client corner", 1.0, 1, BandOwner::Page,
         {0, 0, 320, 188}, {true, 320, 27}, false, {0, 1, 320, 28}, 29},
        {"a wider one on a dialog: its own size", 1.0, 1, BandOwner::Dialog,
         {0, 0, 240, 268}, {true, 320, 27}, false, {0, 0, 320, 27}, 28},
        {"480 on a 640 VGA page: stretched", 2.0, 2, BandOwner::Page,
         {0, 0, 640, 376}, {true, 480, 54}, true, {0, 0, 640, 54}, 58},
        {"640 on a 640 VGA dialog", 2.0, 2, BandOwner::Dialog,
         {0, 0, 640, 376}, {true, 640, 54}, false, {0, 0, 640, 54}, 56},
        {"320 on a 320 square page at 4/3: 36 high", kThird, 1, BandOwner::Page,
         {0, 0, 320, 250}, {true, 320, 36}, false, {0, 1, 320, 37}, 38},
    };
    const BandPicture icon{true, 20, 20};
    for (const Case& c : cases) {
        BandLayout band = ComputeBand(c.client, c.s, c.whole, c.owner, c.background, icon);
        EXPECT_TRUE(band.drawBackground) << c.what;
        EXPECT_EQ(band.stretch, c.stretch) << c.what;
        EXPECT_EQ(band.background, c.at) << c.what;
        EXPECT_EQ(band.ruleTop, c.ruleTop) << c.what;
        EXPECT_EQ(band.ruleCount, c.whole) << c.what;
    }
}

// The icon's top is half the height left over in the band: (31 - 20) / 2 gives 5 on a dialog, one
// more on a page, and (27 - 20) / 2 gives 3 without a background. The last two cases show where
// the owners differ: when the icon is missing, a dialog's rule goes back to 28 although the
// background is 31 high, while a page's stays at 33.
TEST(SkinBandLayout, TheIconSitsInTheMiddleOfTheBand) {
    struct Case {
        const char* what;
        BandOwner owner;
        BandPicture background;
        BandPicture icon;
        bool drawn;
        int x, y;
        int ruleTop;
    };
    const Case cases[] = {
        {"dialog: centred in the background's height", BandOwner::Dialog, {true, 240, 31}, {true, 20, 20}, true, 17, 5, 32},
        {"page: the same, one pixel lower", BandOwner::Page, {true, 240, 31}, {true, 20, 20}, true, 17, 6, 33},
        {"dialog without a background: in the 27-unit band", BandOwner::Dialog, {}, {true, 20, 20}, true, 17, 3, 28},
        {"page without a background: no icon", BandOwner::Page, {}, {true, 20, 20}, false, 0, 0, 29},
        {"dialog whose icon failed: the band keeps 27", BandOwner::Dialog, {true, 240, 31}, {}, false, 0, 0, 28},
        {"page whose icon failed: the band follows the background", BandOwner::Page, {true, 240, 31}, {}, false, 0, 0, 33},
    };
    for (const Case& c : cases) {
        BandLayout band = ComputeBand(RECT{0, 0, 240, 268}, 1.0, 1, c.owner, c.background, c.icon);
        EXPECT_EQ(band.drawIcon, c.drawn) << c.what;
        // The position means something only for an icon that is drawn; the zeros in the other rows
        // are not compared.
        if (c.drawn) {
            EXPECT_EQ(band.icon.x, c.x) << c.what;
            EXPECT_EQ(band.icon.y, c.y) << c.what;
        }
        EXPECT_EQ(band.ruleTop, c.ruleTop) << c.what;
    }
}

// The margins are 5 units on each side, and the four lower controls are as high as the text plus 2
// units: 13 + 2 = 15, or 26 + 4 = 30 at scale 2.
TEST(GeneralPageLayout, ControlsAtThreeScreenSizes) {
    struct Case {
        const char* what;
        RECT sheet;
        double s;
        int h;
        GeneralLayout expected;
    };
    // The figures at 4/3 are not the 240 ones multiplied: the first control starts at 47, though
    // 36 * 4/3 is 48, and the left margin of 6.67 becomes 6. In the narrow case the right edge
    // would be 8 - 5 = 3, left of the control's start, so it is held at 5. A client top of 10
    // moves every row down by 10.
    const Case cases[] = {
        {"240x320", {0, 0, 240, 268}, 1.0, 13,
         {{{5, 36, 235, 57}, {5, 62, 235, 77}, {5, 77, 235, 92}, {5, 102, 235, 117}, {5, 117, 235, 132}}}},
        {"480x640", {0, 0, 480, 536}, 2.0, 26,
         {{{10, 72, 470, 114}, {10, 124, 470, 154}, {10, 154, 470, 184}, {10, 204, 470, 234}, {10, 234, 470, 264}}}},
        {"320x320 at 4/3", {0, 0, 320, 268}, kThird, 17,
         {{{6, 47, 313, 75}, {6, 81, 313, 101}, {6, 101, 313, 121}, {6, 134, 313, 154}, {6, 154, 313, 174}}}},
        {"320x240, the same rule for a wider client", {0, 0, 320, 188}, 1.0, 13,
         {{{5, 36, 315, 57}, {5, 62, 315, 77}, {5, 77, 315, 92}, {5, 102, 315, 117}, {5, 117, 315, 132}}}},
        {"a client whose top is not 0", {0, 10, 240, 268}, 1.0, 13,
         {{{5, 46, 235, 67}, {5, 72, 235, 87}, {5, 87, 235, 102}, {5, 112, 235, 127}, {5, 127, 235, 142}}}},
        {"a client narrower than the margins: no width, never less", {0, 0, 8, 268}, 1.0, 13,
         {{{5, 36, 5, 57}, {5, 62, 5, 77}, {5, 77, 5, 92}, {5, 102, 5, 117}, {5, 117, 5, 132}}}},
    };
    for (const Case& c : cases) {
        GeneralLayout got = ComputeGeneralLayout(c.sheet, c.s, c.h);
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], c.expected[i]) << c.what << ", control " << i;
    }
}

// Reading accepts anything. For the hand, an empty value or RIGHT in any case means right, and all
// else means left; for the area, only ALLBUTSCROLLING in any case picks the second item. Each
// stored text goes through both functions, so a value meant for one also tests the other's
// fallback.
TEST(GeneralPageSettings, BoxesAndStoredValuesBothWays) {
    struct Case {
        const char16_t* stored;
        const char16_t* hand;
        const char16_t* area;
    };
    const Case cases[] = {
        {u"", u"Right handed", u"Taskbar and Menubar"},
        {u"RIGHT", u"Right handed", u"Taskbar and Menubar"},
        {u"right", u"Right handed", u"Taskbar and Menubar"},
        {u"LEFT", u"Left handed", u"Taskbar and Menubar"},
        {u"sideways", u"Left handed", u"Taskbar and Menubar"},
        {u"ALLBUTSCROLLING", u"Left handed", u"All windows but scrolling"},
        {u"allButScrolling", u"Left handed", u"All windows but scrolling"},
        {u"DISABLE", u"Left handed", u"Taskbar and Menubar"},
        {u"TASKANDMENU", u"Left handed", u"Taskbar and Menubar"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HandItemFor(c.stored), c.hand) << "case " << (&c - cases);
        EXPECT_EQ(AreaItemFor(c.stored), c.area) << "case " << (&c - cases);
    }
    // Writing gives one fixed spelling for each item, so the way back is not exact: an empty value
    // shows as Right handed and is written as RIGHT, and "sideways" becomes LEFT.
    EXPECT_EQ(HandValueFor(u"Right handed"), u"RIGHT");
    EXPECT_EQ(HandValueFor(u"Left handed"), u"LEFT");
    EXPECT_EQ(AreaValueFor(u"All windows but scrolling"), u"ALLBUTSCROLLING");
    EXPECT_EQ(AreaValueFor(u"Taskbar and Menubar"), u"TASKANDMENU");
}

// Each bottom row is centred as a pair of label and link: 61 + 101 = 162 in a client of 240 starts
// at 39, and 45 + 131 = 176 starts at 32. The link's rectangle is 2 units wider than its text,
// which does not count in the centring. Rows are measured up from the client's bottom, 16 and then
// 14 units high.
TEST(AboutBoxLayout, VersionLineRowsAndSeparator) {
    // These are text widths in pixels and are the same in all cases, so they do not grow with the
    // scale; only heights, gaps and fixed positions do. The first centres the version line in
    // landscape: (320 - 120) / 2 = 100.
    const AboutWidths w{120, 61, 101, 45, 131};
    struct Case {
        const char* what;
        RECT client;
        double s;
        bool landscape;
        RECT version;
        int separator;
        RECT homeLabel, home, supportLabel, support;
    };
    const Case cases[] = {
        {"240x320: the version line at x 32", {0, 0, 240, 268}, 1.0, false, {32, 3, 240, 16}, 36,
         {39, 238, 100, 252}, {100, 238, 203, 252}, {32, 252, 77, 268}, {77, 252, 210, 268}},
        {"320x240: centred", {0, 0, 320, 188}, 1.0, true, {100, 3, 320, 16}, 36,
         {79, 158, 140, 172}, {140, 158, 243, 172}, {72, 172, 117, 188}, {117, 172, 250, 188}},
        {"480x640: at x 64", {0, 0, 480, 536}, 2.0, false, {64, 6, 480, 32}, 72,
         {159, 476, 220, 504}, {220, 476, 325, 504}, {152, 504, 197, 536}, {197, 504, 332, 536}},
    };
    for (const Case& c : cases) {
        AboutLayout got = ComputeAboutLayout(c.client, c.s, c.landscape, w);
        EXPECT_EQ(got.version, c.version) << c.what;
        EXPECT_EQ(got.separator, c.separator) << c.what;
        EXPECT_EQ(got.homeLabel, c.homeLabel) << c.what;
        EXPECT_EQ(got.home, c.home) << c.what;
        EXPECT_EQ(got.supportLabel, c.supportLabel) << c.what;
        EXPECT_EQ(got.support, c.support) << c.what;
    }
}

// Being wider than high is not enough for landscape: 640x240 is refused while 800x480 is accepted,
// and square screens count as upright.
TEST(AboutBoxLayout, LandscapeScreensAndPictureNumbers) {
    struct Shape {
        int w, h;
        bool landscape;
    };
    const Shape shapes[] = {{320, 240, true},  {400, 240, true},  {640, 480, true},  {800, 480, true},
                            {240, 320, false}, {480, 640, false}, {320, 320, false}, {480, 480, false},
                            {240, 240, false}, {640, 240, false}};
    for (const Shape& s : shapes) EXPECT_EQ(IsAboutLandscape(s.w, s.h), s.landscape) << s.w << "x" << s.h;
    // The logo and the picture keep their last digit at each scale, 5 and 4; scale 4/3 adds 100
    // and scale 2 adds 200.
    EXPECT_EQ(AboutLogoNumber(1.0), 5);
    EXPECT_EQ(AboutPictureNumber(1.0), 4);
    EXPECT_EQ(AboutLogoNumber(kThird), 105);
    EXPECT_EQ(AboutPictureNumber(kThird), 104);
    EXPECT_EQ(AboutLogoNumber(2.0), 205);
    EXPECT_EQ(AboutPictureNumber(2.0), 204);
}

}  // namespace
