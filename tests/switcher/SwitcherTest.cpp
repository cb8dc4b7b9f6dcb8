// Pivrane on a device: where the strip goes, what a tap, a swipe and the keys
// do, and that input during a slide changes nothing.
#include "SwitcherFixture.h"

#include "platform/api/gdi.h"
#include "platform/api/menus.h"

namespace {

using namespace ce;
using switchertest::SwitcherFixture;

class SwitcherTest : public SwitcherFixture {
protected:
    // Eight programs: the strip lists them topmost first, so entry 0 is
    // "Gamma" and entry 7 "Contacts".
    void StartEight() {
        Boot(240, 320);
        launch(u"\\Windows\\contacts.exe");
        launch(u"\\Windows\\notes.exe");
        launch(u"\\Windows\\calc.exe");
        launch(u"\\Windows\\tasks.exe");
        launch(u"\\Windows\\iexplore.exe");
        launch(u"\\Windows\\testwin.exe", u"Alpha");
        launch(u"\\Windows\\testwin.exe", u"Beta");
        launch(u"\\Windows\\testwin.exe", u"Gamma");
        ASSERT_EQ(foreground_title(), u"Gamma");
        start_switcher(u"100");
        ASSERT_NE(strip(), nullptr);
    }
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

TEST_F(SwitcherTest, AnEmptyListClosesAtOnce) {
    Boot(240, 320);
    start_switcher(u"100");
    wait(100);
    EXPECT_EQ(strip(), nullptr);
    EXPECT_EQ(foreground_title(), u"Desktop");
}

TEST_F(SwitcherTest, ArrowsShowWhichWayMoreProgramsLie) {
    StartEight();
    HWND s = strip();
    auto pixel = [s](int x, int y) {
        HDC dc = GetDC(s);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(s, dc);
        return c;
    };
    const COLORREF grey = RGB(201, 201, 201), blue = RGB(24, 170, 239);
    // Inside each arrow's head: the left one at (5 + 3, 16 + 6), the right
    // one mirrored at (236 - 13 + 4, 16 + 6).
    EXPECT_EQ(pixel(8, 22), grey) << "nothing lies left of entry 0";
    EXPECT_EQ(pixel(227, 22), blue);
    EXPECT_EQ(pixel(29, 20), RGB(128, 128, 128)) << "the selection frame left of cell 0";
    EXPECT_EQ(pixel(0, 0), RGB(128, 128, 128)) << "the outline";
    swipe(150, 120, 125, 120);
    wait(600);
    EXPECT_EQ(pixel(8, 22), blue);
    EXPECT_EQ(pixel(227, 22), blue) << "entry 7 is still out of view";
    EXPECT_EQ(pixel(29, 20), RGB(255, 255, 255)) << "the selected entry is out of view";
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

}  // namespace
