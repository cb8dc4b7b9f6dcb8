// The tap-and-hold recogniser against holds, taps and moves.
#include "DeviceTest.h"
#include "device/core/Input.h"
#include "device/core/TouchTrail.h"
#include "platform/api/shell.h"

namespace coretest {
namespace {

using namespace ce;
using device::inject_touch;
using device::Touch;

// Set by the test before the touch goes down and read by hold_proc on the window's thread.
DWORD g_flags = 0;

// Asks the recogniser on every touch-down; records its answer as WM_APP.
LRESULT hold_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDOWN) {
        SHRGINFO info;
        info.hwndClient = hwnd;
        // The message carries client coordinates, which is also what the recogniser is given here.
        info.ptDown = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        info.dwFlags = g_flags;
        DWORD answer = SHRecognizeGesture(&info);
        // Recorded after the call returns, so a WM_NOTIFY sent during it stands earlier in the
        // list. The touch-down itself is not recorded.
        records().push_back(Record{hwnd, WM_APP, answer, 0});
        return 0;
    }
    // The window named itself as hwndClient, so the notification comes back to this same
    // procedure. The action point is packed into lParam to fit a Record.
    if (msg == WM_NOTIFY) {
        auto* nm = reinterpret_cast<NMRGINFO*>(lParam);
        records().push_back(Record{hwnd, WM_NOTIFY, nm->hdr.code, MAKELPARAM(nm->ptAction.x, nm->ptAction.y)});
        return 0;
    }
    return record_proc(hwnd, msg, wParam, lParam);
}

// One touch and what should come of it; an answer of 0 means that no hold was recognised.
struct HoldCase {
    const char* what;
    DWORD flags;
    DWORD hold_ms;      // how long the stylus stays down
    int move_x;         // a move this far right and down, halfway through
    int move_y;
    DWORD answer;
    bool release_seen;  // the window gets the WM_LBUTTONUP
};

// The wobble cases pin a round radius of 5 pixels, edge included: a move of (3, 4) has the squared
// length 25 and still holds, while (4, 4) gives 32 and (6, 0) gives 36, and both end the wait. The
// last two cases place the long delay between 700 and 1100 ms.
TEST_F(DeviceTest, HoldTapAndMoveAgainstTheRecogniser) {
    const HoldCase cases[] = {
        {"hold", SHRG_RETURNCMD, 700, 0, 0, GN_CONTEXTMENU, false},
        {"tap", SHRG_RETURNCMD, 100, 0, 0, 0, true},
        {"small wobble", SHRG_RETURNCMD, 700, 5, 0, GN_CONTEXTMENU, false},
        {"wobble on the radius", SHRG_RETURNCMD, 700, 3, 4, GN_CONTEXTMENU, false},
        {"move away", SHRG_RETURNCMD, 700, 6, 0, 0, true},
        {"diagonal past the radius", SHRG_RETURNCMD, 700, 4, 4, 0, true},
        {"long delay, short hold", SHRG_RETURNCMD | SHRG_LONGDELAY, 700, 0, 0, 0, true},
        {"long delay, long hold", SHRG_RETURNCMD | SHRG_LONGDELAY, 1100, 0, 0, GN_CONTEXTMENU, false},
    };
    HWND a = spawn_window(u"A", WS_VISIBLE, RECT{10, 20, 230, 300});
    SetWindowLong(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(hold_proc));
    for (const HoldCase& c : cases) {
        g_flags = c.flags;
        records().clear();
        inject_touch(Touch::Down, 50, 60);
        if (c.move_x != 0 || c.move_y != 0) {
            // Halfway is 350 ms, before the ordinary delay of 600 ms has run out, so the move
            // reaches a recogniser that is still waiting.
            Sleep(c.hold_ms / 2);
            inject_touch(Touch::Move, 50 + c.move_x, 60 + c.move_y);
            // The rest rather than a second half, so that the two sleeps add up to hold_ms for an
            // odd number too.
            Sleep(c.hold_ms - c.hold_ms / 2);
        } else {
            Sleep(c.hold_ms);
        }
        inject_touch(Touch::Up, 50 + c.move_x, 60 + c.move_y);
        settle();
        auto answers = recorded({WM_APP});
        ASSERT_EQ(answers.size(), 1u) << c.what;
        EXPECT_EQ(answers[0].wParam, c.answer) << c.what;
        // After a recognised hold the window gets no WM_LBUTTONUP; after a tap or a move away it
        // still does.
        EXPECT_EQ(recorded({WM_LBUTTONUP}).size(), c.release_seen ? 1u : 0u) << c.what;
        // The trail of the touch shows a hold exactly when the recogniser answered one.
        const device::TouchTrail trail = device::last_touch_trail();
        EXPECT_EQ(trail.held, c.answer == GN_CONTEXTMENU) << c.what;
        EXPECT_FALSE(trail.finger_down) << c.what;
        ASSERT_FALSE(trail.empty()) << c.what;
        EXPECT_EQ(trail.points.front().x, 50) << c.what;
        EXPECT_EQ(trail.points.back().x, 50 + c.move_x) << c.what;
    }
}

// With the window at (10, 20), the touch at screen (50, 60) is client (40, 40), so the expected
// (50, 60) tells the two apart. The flags are 0, without SHRG_RETURNCMD, and the notification must
// come before the call's own answer. No WM_LBUTTONUP may appear.
TEST_F(DeviceTest, TheNotifyingFormSendsTheHoldPointInScreenCoordinates) {
    HWND a = spawn_window(u"A", WS_VISIBLE, RECT{10, 20, 230, 300});
    SetWindowLong(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(hold_proc));
    g_flags = 0;
    records().clear();
    inject_touch(Touch::Down, 50, 60);
    Sleep(650);
    inject_touch(Touch::Up, 50, 60);
    settle();
    const std::vector<Record> expected = {{a, WM_NOTIFY, GN_CONTEXTMENU, MAKELPARAM(50, 60)},
                                          {a, WM_APP, GN_CONTEXTMENU, 0}};
    EXPECT_EQ(recorded({WM_NOTIFY, WM_APP, WM_LBUTTONUP}), expected);
}

// The ring of dots shows round the touch's screen point while the recogniser
// waits, and goes whichever way the wait ends; SHRG_NOANIMATION shows none.
TEST_F(DeviceTest, TheHoldRingShowsWhileTheRecogniserWaits) {
    struct RingCase {
        const char* what;
        DWORD flags;
        DWORD hold_ms;
        bool shown;
    } cases[] = {
        {"hold", SHRG_RETURNCMD, 700, true},
        {"tap", SHRG_RETURNCMD, 100, true},
        {"no animation", SHRG_RETURNCMD | SHRG_NOANIMATION, 700, false},
    };
    HWND a = spawn_window(u"A", WS_VISIBLE, RECT{10, 20, 230, 300});
    SetWindowLong(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(hold_proc));
    device::Device& dev = device::Device::get();
    // Copies the ring out under the lock and lets go of it on return, so the test never sleeps
    // while holding the device's lock.
    auto ring = [&] {
        device::Lock lk(dev.mu);
        return dev.hold_ring;
    };
    for (const RingCase& c : cases) {
        g_flags = c.flags;
        inject_touch(Touch::Down, 50, 60);
        // Looks at 350 ms for the holds and 50 ms for the tap, both short of the 600 ms delay, so
        // the wait is still on.
        Sleep(c.hold_ms / 2);
        const device::Device::HoldRing waiting = ring();
        EXPECT_EQ(waiting.shown, c.shown) << c.what;
        if (c.shown) {
            EXPECT_EQ(waiting.centre.x, 50) << c.what;
            EXPECT_EQ(waiting.centre.y, 60) << c.what;
            EXPECT_EQ(waiting.delay_ms, 600u) << c.what;
        }
        Sleep(c.hold_ms - c.hold_ms / 2);
        inject_touch(Touch::Up, 50, 60);
        settle();
        // By now the wait has ended either way: the 700 ms holds outlasted the delay, and the tap
        // was cut short by its release at 100 ms.
        EXPECT_FALSE(ring().shown) << c.what;
    }
}

}  // namespace
}  // namespace coretest
