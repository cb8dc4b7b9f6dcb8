/*
 * Drives buttons on a host window by stylus and by message, then compares their check state, their
 * pixels and the clicks the host recorded. Taps and BM_CLICK end in the same place: the button
 * reports WM_COMMAND to the host, whose record the fixture filters. That record grows for the
 * length of a test, so a later count includes the earlier clicks.
 */
#include "ControlsTest.h"

namespace controlstest {
namespace {

using namespace ce;

class ButtonTest : public ControlsTest {
protected:
    static WPARAM check(HWND b) { return static_cast<WPARAM>(SendMessage(b, BM_GETCHECK, 0, 0)); }
    // Filters a copy and leaves the record as it is. The message is tested as well as the code
    // because BN_CLICKED is 0, which is also the code a Notice starts with.
    std::vector<Notice> clicks() {
        std::vector<Notice> out;
        for (const Notice& n : notices())
            if (n.msg == WM_COMMAND && n.code == BN_CLICKED) out.push_back(n);
        return out;
    }
};

TEST_F(ButtonTest, AutoRadioButtonUnchecksTheOthersOfItsGroupOnly) {
    HWND a = create(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, RECT{0, 0, 100, 20}, 1);
    HWND b = create(WC_BUTTON, BS_AUTORADIOBUTTON, RECT{0, 20, 100, 40}, 2);
    HWND c = create(WC_BUTTON, BS_AUTORADIOBUTTON, RECT{0, 40, 100, 60}, 3);
    // WS_GROUP starts a new group here, so the first group is a, b and c, and this button must
    // keep its check through all that follows.
    HWND other = create(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, RECT{0, 60, 100, 80}, 4);
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(c, BM_SETCHECK, BST_CHECKED, 0);  // the program may check two; only clicks enforce one
    tap(b, POINT{5, 10});
    EXPECT_EQ(check(a), BST_UNCHECKED);
    EXPECT_EQ(check(b), BST_CHECKED);
    EXPECT_EQ(check(c), BST_UNCHECKED);
    EXPECT_EQ(check(other), BST_CHECKED);
    // BM_CLICK has to act as a tap does: it moves the check from b to c and reports the click.
    SendMessage(c, BM_CLICK, 0, 0);
    EXPECT_EQ(check(b), BST_UNCHECKED);
    EXPECT_EQ(check(c), BST_CHECKED);
    // The three BM_SETCHECK messages above report no click, so the record holds the tap on b and
    // then the BM_CLICK on c.
    auto seen = clicks();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, 2u);
    EXPECT_EQ(seen[1].id, 3u);
}

// A focused radio button or check box draws the dotted focus frame around
// its label's text, a pixel wider on each side, and nothing beyond it.
TEST_F(ButtonTest, FocusIsADottedFrameAroundTheLabel) {
    for (DWORD kind : {DWORD{BS_AUTORADIOBUTTON}, DWORD{BS_AUTOCHECKBOX}}) {
        SCOPED_TRACE(kind);
        HWND b = create(WC_BUTTON, kind | WS_TABSTOP, RECT{0, 0, 200, 20}, 5);
        SetWindowText(b, u"Left handed");
        LOGFONT lf{};
        lf.lfHeight = -11;
        std::u16string(u"Tahoma").copy(lf.lfFaceName, 6);
        HFONT font = CreateFontIndirect(&lf);
        SendMessage(b, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // Focus belongs to the thread that owns the window, so it is set on the host's thread;
        // settling then lets the repaint finish before pixels are read.
        on_host([&] { SetFocus(b); });
        settle();
        HDC dc = GetDC(b);
        // The last pixel of the top row lies well past the label, so it gives the background
        // colour. Inverting its 24 colour bits gives the colour of a dot.
        const COLORREF ground = GetPixel(dc, 199, 0);
        const COLORREF dot = ground ^ 0xFFFFFF;
        // The extent depends on the selected font, so the button's own font is selected for
        // measuring and the old one put back before the DC is used further.
        HGDIOBJ old = SelectObject(dc, font);
        SIZE text{};
        GetTextExtentPoint32(dc, u"Left handed", 11, &text);
        SelectObject(dc, old);
        // The label starts after the 12-pixel mark and a 4-pixel gap.
        const int left = 16 - 1, right = 16 + text.cx + 1, top = (20 - text.cy) / 2, bottom = top + text.cy;
        // The right and bottom limits are exclusive. A text 60 wide and 13 high gives left 15,
        // right 77, top 3 and bottom 16. A pixel is a dot when its distance from the top left
        // corner, across plus down, is even: the bottom row is 12 down, so it starts with a dot at
        // x 15.
        for (int x = left; x < right; ++x) {
            EXPECT_EQ(GetPixel(dc, x, top), (x - left) % 2 == 0 ? dot : ground) << "top, x " << x;
            EXPECT_EQ(GetPixel(dc, x, bottom - 1), (x - left + bottom - 1 - top) % 2 == 0 ? dot : ground)
                << "bottom, x " << x;
        }
        for (int y = top; y < bottom; ++y) {
            EXPECT_EQ(GetPixel(dc, left, y), (y - top) % 2 == 0 ? dot : ground) << "left, y " << y;
            EXPECT_EQ(GetPixel(dc, right - 1, y), (right - 1 - left + y - top) % 2 == 0 ? dot : ground) << "right, y " << y;
        }
        for (int y = 0; y < 20; ++y)
            for (int x = right; x < 200; ++x) ASSERT_EQ(GetPixel(dc, x, y), ground) << "beyond the label " << x << "," << y;
        ReleaseDC(b, dc);
        // Without the focus the frame is gone.
        on_host([&] { SetFocus(host_); });
        settle();
        dc = GetDC(b);
        for (int x = left; x < right; ++x) EXPECT_EQ(GetPixel(dc, x, top), ground) << "unfocused, x " << x;
        ReleaseDC(b, dc);
        // The button goes before its font is deleted, as it still refers to that font.
        on_host([&] { DestroyWindow(b); });
        DeleteObject(font);
    }
}

TEST_F(ButtonTest, ClickIsAReleaseOverTheButtonItWentDownOn) {
    HWND push = create(WC_BUTTON, BS_PUSHBUTTON, RECT{0, 0, 80, 30}, 10);
    HWND box = create(WC_BUTTON, BS_AUTOCHECKBOX, RECT{0, 40, 80, 60}, 11);
    touch(push, POINT{10, 10}, true);
    // The button is 80 pixels wide, so x 120 is beyond its right edge.
    touch(push, POINT{120, 10}, false);  // released off the button
    EXPECT_TRUE(clicks().empty());
    tap(push, POINT{10, 10});
    ASSERT_EQ(clicks().size(), 1u);
    EXPECT_EQ(clicks()[0].from, push);
    EXPECT_EQ(check(push), BST_UNCHECKED);
    tap(box, POINT{5, 10});
    EXPECT_EQ(check(box), BST_CHECKED);
    SendMessage(box, BM_CLICK, 0, 0);
    EXPECT_EQ(check(box), BST_UNCHECKED);
    // The three clicks are the tap on push, the tap on box and the BM_CLICK on box; the press
    // released off the button added none.
    EXPECT_EQ(clicks().size(), 3u);
    // A disabled button lets the stylus through to its parent and never clicks.
    EnableWindow(push, FALSE);
    tap(push, POINT{10, 10});
    SendMessage(push, BM_CLICK, 0, 0);
    EXPECT_EQ(clicks().size(), 3u);
}

}  // namespace
}  // namespace controlstest
