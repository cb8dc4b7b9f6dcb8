#include "ControlsTest.h"

namespace controlstest {
namespace {

using namespace ce;

class ButtonTest : public ControlsTest {
protected:
    static WPARAM check(HWND b) { return static_cast<WPARAM>(SendMessage(b, BM_GETCHECK, 0, 0)); }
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
    HWND other = create(WC_BUTTON, BS_AUTORADIOBUTTON | WS_GROUP, RECT{0, 60, 100, 80}, 4);
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(a, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(c, BM_SETCHECK, BST_CHECKED, 0);  // the program may check two; only clicks enforce one
    tap(b, POINT{5, 10});
    EXPECT_EQ(check(a), BST_UNCHECKED);
    EXPECT_EQ(check(b), BST_CHECKED);
    EXPECT_EQ(check(c), BST_UNCHECKED);
    EXPECT_EQ(check(other), BST_CHECKED);
    SendMessage(c, BM_CLICK, 0, 0);
    EXPECT_EQ(check(b), BST_UNCHECKED);
    EXPECT_EQ(check(c), BST_CHECKED);
    auto seen = clicks();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].id, 2u);
    EXPECT_EQ(seen[1].id, 3u);
}

TEST_F(ButtonTest, ClickIsAReleaseOverTheButtonItWentDownOn) {
    HWND push = create(WC_BUTTON, BS_PUSHBUTTON, RECT{0, 0, 80, 30}, 10);
    HWND box = create(WC_BUTTON, BS_AUTOCHECKBOX, RECT{0, 40, 80, 60}, 11);
    touch(push, POINT{10, 10}, true);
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
    EXPECT_EQ(clicks().size(), 3u);
    // A disabled button lets the stylus through to its parent and never clicks.
    EnableWindow(push, FALSE);
    tap(push, POINT{10, 10});
    SendMessage(push, BM_CLICK, 0, 0);
    EXPECT_EQ(clicks().size(), 3u);
}

}  // namespace
}  // namespace controlstest
