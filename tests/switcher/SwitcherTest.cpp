// Pivrane on a device: where the strip goes, what a tap, a swipe and the keys
// do, and that input during a slide changes nothing.
#include "SwitcherFixture.h"

#include <string>

#include "platform/api/gdi.h"
#include "platform/api/menus.h"

namespace {

using namespace ce;
using switchertest::SwitcherFixture;

class SwitcherTest : public SwitcherFixture {
protected:
    // Eight programs: the strip lists them topmost first, so entry 0 is
    // "Gamma" and entry 7 "Contacts". Ten add "Delta" and "Epsilon" on top.
    void StartEight() { StartPrograms(8); }
    void StartPrograms(int n) {
        Boot(240, 320);
        launch(u"\\Windows\\contacts.exe");
        launch(u"\\Windows\\notes.exe");
        launch(u"\\Windows\\calc.exe");
        launch(u"\\Windows\\tasks.exe");
        launch(u"\\Windows\\iexplore.exe");
        const char16_t* more[] = {u"Alpha", u"Beta", u"Gamma", u"Delta", u"Epsilon"};
        for (int i = 0; i < n - 5; ++i) launch(u"\\Windows\\testwin.exe", more[i]);
        ASSERT_EQ(foreground_title(), more[n - 6]);
        start_switcher(u"100");
        ASSERT_NE(strip(), nullptr);
    }
    // A pixel of the strip's client area.
    static COLORREF pixel(int x, int y) {
        HWND s = strip();
        HDC dc = GetDC(s);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(s, dc);
        return c;
    }
    static constexpr COLORREF kGrey = RGB(201, 201, 201), kBlue = RGB(24, 170, 239), kWhite = RGB(255, 255, 255);
    // Screen centre of cell k at scale 1 with arrows (five cells from x0 30)
    // of a strip whose top is 100.
    static POINT cell(int k) { return POINT{2 + 30 + 36 * k + 16, 100 + 20}; }
};

TEST_F(SwitcherTest, StripPlacement) {
    struct Case {
        const char* what;
        int w, h;
        const char16_t* y;
        RECT expected;
    };
    const Case cases[] = {
        {"240x320 at y 100", 240, 320, u"100", {2, 100, 238, 169}},
        {"y 300 pulled up above the 26-pixel task bar", 240, 320, u"300", {2, 225, 238, 294}},
        {"not a number reads as 0", 240, 320, u"top", {2, 0, 238, 69}},
        {"480x640: 472 by 138", 480, 640, u"100", {4, 100, 476, 238}},
    };
    for (const Case& c : cases) {
        Boot(c.w, c.h);
        launch(u"\\Windows\\notes.exe");
        start_switcher(c.y);
        HWND s = strip();
        ASSERT_NE(s, nullptr) << c.what;
        RECT r;
        GetWindowRect(s, &r);
        EXPECT_EQ(r.left, c.expected.left) << c.what;
        EXPECT_EQ(r.top, c.expected.top) << c.what;
        EXPECT_EQ(r.right, c.expected.right) << c.what;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.what;
        EXPECT_EQ(GetForegroundWindow(), s) << c.what;
        device::Device::shutdown();
    }
}

TEST_F(SwitcherTest, TapSelectsAndActivatesAfter200Ms) {
    StartEight();
    POINT p = cell(3);
    tap(p.x, p.y);
    wait(150);
    EXPECT_NE(strip(), nullptr) << "activation waits 200 ms";
    wait(100);
    EXPECT_EQ(foreground_title(), u"Internet Explorer");
    EXPECT_EQ(strip(), nullptr);
}

TEST_F(SwitcherTest, TheReleaseOfTheStartingTouchSelectsNothing) {
    StartEight();
    POINT p = cell(3);
    touch(device::Touch::Up, p.x, p.y);
    wait(500);
    EXPECT_NE(strip(), nullptr);
    key(VK_RETURN);
    EXPECT_EQ(foreground_title(), u"Gamma");
}

TEST_F(SwitcherTest, TapsOffTheCellsDoNothingAndATapOutsideCloses) {
    StartEight();
    tap(cell(0).x, 100 + 55);  // on the title
    tap(2 + 30 + 36 * 5 + 10, 120);  // beside the last cell
    wait(500);
    ASSERT_NE(strip(), nullptr);
    tap(120, 250);  // below the strip, on Gamma
    EXPECT_EQ(strip(), nullptr);
    EXPECT_EQ(foreground_title(), u"Gamma");
}

TEST_F(SwitcherTest, KeysMoveTheSelectionAndReturnActivates) {
    StartEight();
    key(VK_LEFT);  // already at the first entry
    key(VK_RIGHT);
    key(VK_RIGHT);
    key(VK_LEFT);
    key(VK_RIGHT);
    key(VK_RIGHT);
    key(VK_RETURN);
    EXPECT_EQ(foreground_title(), u"Internet Explorer");
    EXPECT_EQ(strip(), nullptr);
}

TEST_F(SwitcherTest, EscapeClosesWithoutSwitching) {
    StartEight();
    key(VK_RIGHT);
    key(VK_ESCAPE);
    EXPECT_EQ(strip(), nullptr);
    EXPECT_EQ(foreground_title(), u"Gamma");
}

// The engine runs beside the switcher: the swipes stay shorter than its
// 32-pixel strokes, which would switch programs instead.
TEST_F(SwitcherTest, ASwipeSlidesTheRowAndInputDuringTheSlideIsIgnored) {
    StartEight();
    swipe(150, 120, 125, 122);  // forward: first visible 0 -> 2 in 24 ticks of 20 ms
    wait(100);
    POINT p = cell(4);
    tap(p.x, p.y);
    key(VK_RIGHT);
    key(VK_RETURN);
    wait(600);
    ASSERT_NE(strip(), nullptr) << "neither the tap nor Return activated during the slide";
    // The row now starts at entry 2; the selection stayed on entry 0.
    tap(cell(0).x, cell(0).y);
    wait(250);
    EXPECT_EQ(foreground_title(), u"Alpha");
}

TEST_F(SwitcherTest, ReturnActivatesASelectionScrolledOutOfView) {
    StartEight();
    swipe(150, 120, 125, 120);
    key(VK_RIGHT);  // during the slide: ignored, the selection stays on entry 0
    wait(600);
    key(VK_RETURN);
    EXPECT_EQ(foreground_title(), u"Gamma");
}

TEST_F(SwitcherTest, ASwipePastEitherEndDoesNothing) {
    StartEight();
    swipe(125, 120, 150, 120);  // backward at the start
    wait(100);
    tap(cell(1).x, cell(1).y);  // no slide runs: the tap counts at once
    wait(250);
    EXPECT_EQ(foreground_title(), u"Beta");
}

// Three programs, no arrows: cells from client x 66, 32 wide with 4 between.
// A tap picks the cell (x - x0) / 36 truncated toward zero, so the gap after
// a cell and up to 35 pixels left of the first cell still count.
TEST_F(SwitcherTest, TapsBesideTheCellsPickByTruncation) {
    Boot(240, 320);
    launch(u"\\Windows\\contacts.exe");
    launch(u"\\Windows\\notes.exe");
    launch(u"\\Windows\\calc.exe");
    struct Case {
        const char* what;
        int client_x;
        const char16_t* activated;  // null: nothing, the strip stays open
    };
    // Calculator is in front already and stays so when chosen: only the
    // last case changes the order of the list.
    const Case cases[] = {
        {"36 left of the first cell", 66 - 36, nullptr},
        {"35 left of the first cell", 66 - 35, u"Calculator"},
        {"the first pixel of the gap", 66 + 32, u"Calculator"},
        {"the last pixel of the gap", 66 + 35, u"Calculator"},
        {"the second cell", 66 + 36, u"Notes"},
    };
    for (const Case& c : cases) {
        start_switcher(u"100");
        ASSERT_NE(strip(), nullptr) << c.what;
        tap(2 + c.client_x, 120);
        wait(250);
        if (c.activated == nullptr) {
            EXPECT_NE(strip(), nullptr) << c.what;
            key(VK_ESCAPE);
        } else {
            EXPECT_EQ(strip(), nullptr) << c.what;
            EXPECT_EQ(foreground_title(), c.activated) << c.what;
        }
    }
}

TEST_F(SwitcherTest, AtTheEndAForwardSwipeDoesNothingAndTheRightArrowGoesGrey) {
    StartEight();
    swipe(150, 120, 125, 120);  // 0 -> 2
    wait(600);
    EXPECT_EQ(pixel(227, 22), kBlue);
    swipe(150, 120, 125, 120);  // 2 -> 3 = n - v: the last entry shows
    wait(600);
    EXPECT_EQ(pixel(8, 22), kBlue);
    EXPECT_EQ(pixel(227, 22), kGrey);
    swipe(150, 120, 125, 120);  // nothing further: no slide starts
    tap(cell(0).x, cell(0).y);  // so the tap counts at once
    wait(250);
    EXPECT_EQ(foreground_title(), u"Internet Explorer");
}

// 60 pixels wide: the 56-pixel strip has no room for a cell. Nothing can be
// tapped or slid; the keys still move the selection and Return activates it.
TEST_F(SwitcherTest, AStripTooNarrowForACellTakesOnlyKeys) {
    Boot(60, 320);
    launch(u"\\Windows\\contacts.exe");
    launch(u"\\Windows\\notes.exe");
    launch(u"\\Windows\\calc.exe");
    start_switcher(u"100");
    ASSERT_NE(strip(), nullptr);
    for (int x = 2; x < 58; x += 4) tap(x, 120);
    wait(250);
    ASSERT_NE(strip(), nullptr) << "no tap selects";
    swipe(50, 120, 25, 120);
    swipe(10, 120, 35, 120);
    key(VK_RIGHT);  // no slide runs, so the key counts
    key(VK_RETURN);
    EXPECT_EQ(strip(), nullptr);
    EXPECT_EQ(foreground_title(), u"Notes");
}

TEST_F(SwitcherTest, AnEmptyListClosesAtOnce) {
    Boot(240, 320);
    start_switcher(u"100");
    wait(100);
    EXPECT_EQ(strip(), nullptr);
    EXPECT_EQ(foreground_title(), u"Desktop");
}

TEST_F(SwitcherTest, ArrowsShowWhichWayMoreProgramsLie) {
    StartEight();
    // Inside each arrow's head: the left one at (5 + 3, 16 + 6), the right
    // one mirrored at (236 - 13 + 4, 16 + 6).
    EXPECT_EQ(pixel(8, 22), kGrey) << "nothing lies left of entry 0";
    EXPECT_EQ(pixel(227, 22), kBlue);
    EXPECT_EQ(pixel(29, 20), RGB(128, 128, 128)) << "the selection frame left of cell 0";
    EXPECT_EQ(pixel(0, 0), RGB(128, 128, 128)) << "the outline";
    swipe(150, 120, 125, 120);
    wait(600);
    EXPECT_EQ(pixel(8, 22), kBlue);
    EXPECT_EQ(pixel(227, 22), kBlue) << "entry 7 is still out of view";
    EXPECT_EQ(pixel(29, 20), RGB(255, 255, 255)) << "the selected entry is out of view";
}

// A title wider than the strip is shortened with dots: the strip shows it
// as the platform draws a title ended in dots in the title's box, its first
// letters whole, instead of cutting it at both ends.
TEST_F(SwitcherTest, ALongTitleEndsInDotsInsideTheStrip) {
    const char16_t kTitle[] = u"Wide windows with a title that no strip can hold in one line";
    struct Case {
        int w, h, k, font;
    };
    const Case cases[] = {{240, 320, 1, 14}, {320, 320, 1, 17}, {640, 480, 2, 28}};
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.w) + "x" + std::to_string(c.h);
        Boot(c.w, c.h);
        launch(u"\\Windows\\testwin.exe", kTitle);
        start_switcher(u"100");
        ASSERT_NE(strip(), nullptr) << what;
        RECT client;
        GetClientRect(strip(), &client);
        RECT box{client.left + 4 * c.k, 46 * c.k, client.right - 4 * c.k, client.bottom};

        // The reference: the title in the strip's font, ended in dots in the box.
        HDC screen = GetDC(strip());
        HDC reference = CreateCompatibleDC(screen);
        HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
        HGDIOBJ oldBitmap = SelectObject(reference, bitmap);
        HBRUSH white = CreateSolidBrush(kWhite);
        FillRect(reference, &client, white);
        LOGFONT lf{};
        lf.lfHeight = -c.font;
        lf.lfWeight = 600;
        lf.lfQuality = 5;
        std::u16string(u"Tahoma").copy(lf.lfFaceName, 6);
        HFONT font = CreateFontIndirect(&lf);
        HGDIOBJ oldFont = SelectObject(reference, font);
        SIZE whole{};
        GetTextExtentPoint32(reference, kTitle, static_cast<int>(std::char_traits<char16_t>::length(kTitle)), &whole);
        EXPECT_GT(whole.cx, box.right - box.left) << what << ": the title is wider than the box";
        SetTextColor(reference, RGB(32, 32, 32));
        SetBkMode(reference, TRANSPARENT);
        RECT r = box;
        DrawText(reference, kTitle, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);

        // Between the separator and the frame's bottom line, each a pen of
        // width k.
        int differing = 0, inked = 0;
        for (int y = box.top + 2 * c.k; y < box.bottom - 2 * c.k; ++y)
            for (int x = box.left; x < box.right; ++x) {
                const COLORREF want = GetPixel(reference, x, y);
                differing += GetPixel(screen, x, y) != want;
                inked += want != kWhite;
            }
        EXPECT_EQ(differing, 0) << what;
        EXPECT_GT(inked, 100) << what;
        SelectObject(reference, oldFont);
        DeleteObject(font);
        DeleteObject(white);
        SelectObject(reference, oldBitmap);
        DeleteObject(bitmap);
        DeleteDC(reference);
        ReleaseDC(strip(), screen);
        device::Device::shutdown();
    }
}

TEST_F(SwitcherTest, ARotationMovesTheStripAndLaysTheCellsOutAgain) {
    StartEight();
    device::rotate_screen();
    settle();
    HWND s = strip();
    ASSERT_NE(s, nullptr);
    RECT r;
    GetWindowRect(s, &r);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.top, 100);
    EXPECT_EQ(r.right, 318);
    EXPECT_EQ(r.bottom, 169);
    // 316 wide: all eight cells fit from x0 16, so the last is Contacts.
    tap(2 + 16 + 36 * 7 + 16, 120);
    wait(250);
    EXPECT_EQ(foreground_title(), u"Contacts");
}

// After a rotation the row holds every cell it shows: a row slid on to the
// third entry starts earlier when the wider strip shows more cells, and a
// slide that runs when the screen turns ends at once.
TEST_F(SwitcherTest, ARotationKeepsTheRowInRange) {
    struct Case {
        const char* what;
        int programs, swipes;
        bool rotate_mid_slide;
        COLORREF left_arrow, right_arrow;  // white: no arrows
    };
    const Case cases[] = {
        {"eight slid to 2: all fit, the row starts at 0", 8, 1, false, kWhite, kWhite},
        {"ten slid to 4: eight shown, the row starts at 2", 10, 2, false, kBlue, kGrey},
        {"eight, turned while sliding to 2", 8, 1, true, kWhite, kWhite},
    };
    for (const Case& c : cases) {
        StartPrograms(c.programs);
        for (int i = 0; i < c.swipes; ++i) {
            swipe(150, 120, 125, 120);
            if (!c.rotate_mid_slide) wait(600);
        }
        if (c.rotate_mid_slide) wait(100);
        device::rotate_screen();
        settle();
        ASSERT_NE(strip(), nullptr) << c.what;
        // 316 wide: eight cells from x0 16, arrows at 5 and 316 - 13.
        EXPECT_EQ(pixel(5 + 3, 22), c.left_arrow) << c.what;
        EXPECT_EQ(pixel(316 - 13 + 4, 22), c.right_arrow) << c.what;
        // The last cell holds the last entry; the tap counts at once.
        tap(2 + 16 + 36 * 7 + 16, 120);
        wait(250);
        EXPECT_EQ(foreground_title(), u"Contacts") << c.what;
        EXPECT_EQ(strip(), nullptr) << c.what;
        device::Device::shutdown();
    }
}

}  // namespace
