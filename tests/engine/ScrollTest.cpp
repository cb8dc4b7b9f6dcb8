// Touch scrolling and scroll bursts against a list view on a program thread,
// with the engine's code running in the test and touches injected as the
// device's touch screen delivers them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "EngineOnDevice.h"
#include "device/core/Device.h"
#include "device/core/Input.h"
#include "engine/Attach.h"
#include "engine/Engine.h"
#include "engine/EngineSettings.h"
#include "engine/ScrollBurst.h"
#include "platform/api/controls.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace {

using namespace ce;
using namespace zemrick;
using device::Touch;

struct Seen {
    UINT msg;
    WPARAM wParam;
    bool operator==(const Seen& o) const { return msg == o.msg && wParam == o.wParam; }
};

std::ostream& operator<<(std::ostream& os, const Seen& s) { return os << "{" << s.msg << ", " << s.wParam << "}"; }

// What the list view's own procedure got (touches, scroll requests, and hold
// notices with their code in place of wParam) and the notifications its
// parent got (clicks and activations).
std::vector<Seen> g_list_saw;
std::vector<UINT> g_parent_heard;
WNDPROC g_list_own = nullptr;

LRESULT list_recorder(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDOWN || msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP || msg == WM_VSCROLL || msg == WM_HSCROLL)
        g_list_saw.push_back(Seen{msg, msg == WM_VSCROLL || msg == WM_HSCROLL ? wParam : 0});
    if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == GN_CONTEXTMENU)
        g_list_saw.push_back(Seen{msg, GN_CONTEXTMENU});
    return CallWindowProc(g_list_own, hwnd, msg, wParam, lParam);
}

LRESULT frame_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY) {
        UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
        if (code == NM_CLICK || code == LVN_ITEMACTIVATE) g_parent_heard.push_back(code);
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A program: a frame filling the screen below the task bar with a report
// list of 100 items with check boxes, on a thread of its own.
struct Program {
    HANDLE ready = nullptr;
    HWND frame = nullptr;
    HWND list = nullptr;
};

DWORD program_thread(void* param) {
    auto* p = static_cast<Program*>(param);
    WNDCLASS wc;
    wc.lpfnWndProc = frame_proc;
    wc.lpszClassName = u"Frame";
    RegisterClass(&wc);
    p->frame = CreateWindowEx(0, u"Frame", u"Frame", WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr, nullptr, nullptr);
    p->list = CreateWindowEx(0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LVS_REPORT | LVS_NOCOLUMNHEADER,
                             0, 0, 240, 268, p->frame, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    SendMessage(p->list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    LVCOLUMN column;
    column.mask = LVCF_WIDTH;
    column.cx = 220;
    SendMessage(p->list, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    for (int i = 0; i < 100; ++i) {
        std::u16string text = u"Item " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        LVITEM item;
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = text.data();
        SendMessage(p->list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    SetEvent(p->ready);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return 0;
}

class ScrollTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_list_saw.clear();
        g_parent_heard.clear();
        device::Device::boot(device::Config{});
        engine_test::start_program(&program_, program_thread);
        g_list_own = reinterpret_cast<WNDPROC>(
            SetWindowLong(program_.list, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(list_recorder)));
    }
    void TearDown() override {
        if (g_engine.active) ShutdownEngine();
        device::Device::shutdown();
    }

    void start_engine(const char* settings = "") {
        engine_test::start_engine(settings);
        g_list_saw.clear();
    }

    static void settle() { engine_test::settle(); }
    static void touch(Touch kind, int x, int y) { engine_test::touch(kind, x, y); }
    // A stroke with no movement events between its touch-down and release.
    static void flick(int x1, int y1, int x2, int y2, DWORD ms) {
        touch(Touch::Down, x1, y1);
        Sleep(ms);
        touch(Touch::Up, x2, y2);
    }
    int position(int bar = SB_VERT) const { return GetScrollPosition(program_.list, bar); }
    std::vector<Seen> saw(UINT msg) const {
        std::vector<Seen> out;
        for (const Seen& s : g_list_saw)
            if (s.msg == msg) out.push_back(s);
        return out;
    }
    void scroll_to(int pos) { SendMessage(program_.list, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, pos), 0); }
    // Gives the list `count` items in place of the ones it has.
    void fill_list(int count) {
        SendMessage(program_.list, LVM_DELETEALLITEMS, 0, 0);
        char16_t text[] = u"Item";
        for (int i = 0; i < count; ++i) {
            LVITEM item;
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = text;
            SendMessage(program_.list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
        }
    }
    UINT selection_state(int item) const {
        return static_cast<UINT>(SendMessage(program_.list, LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_SELECTED));
    }

    Program program_;
};

TEST(BurstSteps, GrowWithTheFlicksSpeed) {
    struct Case {
        int distance;
        DWORD elapsed_ms;
        Axis axis;
        unsigned steps;
    };
    const Case cases[] = {
        {100, 200, Axis::Vertical, 128},  {-100, 200, Axis::Vertical, 128}, {100, 200, Axis::Horizontal, 32},
        {100, 0, Axis::Vertical, 0},      {32, 1000, Axis::Vertical, 8},    {33, 1000, Axis::Horizontal, 2},
        {500, 1, Axis::Vertical, 128000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BurstSteps(c.distance, c.elapsed_ms, c.axis), c.steps) << c.distance << " px in " << c.elapsed_ms;
}

// The release decides: closer than 32 pixels on both axes is a tap (in a
// list view: a click and an activation), anything else a flick whose burst
// follows the longer axis (a tie goes sideways).
TEST_F(ScrollTest, TheReleaseTellsTapsFromFlicks) {
    struct Case {
        const char* what;
        int dx;
        int dy;
        DWORD elapsed_ms;
        bool tap;
        int position_after;  // from the middle of the list, 40
    };
    const Case cases[] = {
        {"31 px on both axes", 31, -31, 100, true, 40},
        {"32 px up", 0, -32, 100, false, 40 + 81},     // 81 steps run the list to its end
        {"32 px sideways", 32, 0, 100, false, 40},     // no sideways range: nothing moves
        {"a tie goes sideways", -40, -40, 100, false, 40},
        {"no time at all", 0, -100, 0, false, 40},
        {"100 px down in 200 ms", 0, 100, 200, false, 0},
    };
    start_engine();
    for (const Case& c : cases) {
        scroll_to(40);
        g_parent_heard.clear();
        touch(Touch::Down, 100, 150);
        if (c.elapsed_ms > 0) Sleep(c.elapsed_ms);
        touch(Touch::Up, 100 + c.dx, 150 + c.dy);
        Sleep(2000);
        settle();
        int per_page = static_cast<int>(SendMessage(program_.list, LVM_GETCOUNTPERPAGE, 0, 0));
        int expected = std::min(c.position_after, 100 - per_page);  // the last page stays full
        EXPECT_EQ(position(), expected) << c.what;
        EXPECT_EQ(g_parent_heard, c.tap ? (std::vector<UINT>{NM_CLICK, LVN_ITEMACTIVATE}) : std::vector<UINT>{})
            << c.what;
    }
}

// In the first half second each movement steps towards the finger as seen
// from the touch-down point; after that the anchor follows the finger and
// each step goes the way of the latest small movement.
TEST_F(ScrollTest, TheAnchorFollowsTheFingerAfterHalfASecond) {
    start_engine();
    scroll_to(40);
    g_list_saw.clear();
    touch(Touch::Down, 100, 200);
    Sleep(100);
    touch(Touch::Move, 100, 150);  // up from the touch-down: a line down
    Sleep(500);
    touch(Touch::Move, 100, 160);  // still above it: a line down, and the anchor moves here
    Sleep(50);
    touch(Touch::Move, 100, 170);  // below the anchor now: a line up
    touch(Touch::Up, 100, 170);
    Sleep(10);  // the last line step takes its time
    const std::vector<Seen> expected = {{WM_VSCROLL, SB_LINEDOWN}, {WM_VSCROLL, SB_LINEDOWN}, {WM_VSCROLL, SB_LINEUP}};
    EXPECT_EQ(saw(WM_VSCROLL), expected);
    EXPECT_EQ(saw(WM_MOUSEMOVE).size(), 3u);  // each movement reaches the list too
    EXPECT_TRUE(g_parent_heard.empty());      // a drag is no tap
}

// A movement more than a second after the event before it only moves the
// anchor and ends the tap; the movements after it scroll again from there.
TEST_F(ScrollTest, AMovementAfterASecondsRestReAnchorsWithoutAStepThenScrollsOn) {
    start_engine();
    g_engine.holdSelect[FindAttachSlot(program_.list)] = false;  // no hold recognised during the rest
    scroll_to(40);
    g_list_saw.clear();
    touch(Touch::Down, 100, 200);
    Sleep(1100);
    touch(Touch::Move, 100, 190);  // after the rest: the anchor moves here, no step
    Sleep(50);
    touch(Touch::Move, 100, 160);  // up from the new anchor: a line down
    Sleep(50);
    touch(Touch::Move, 100, 170);  // the anchor followed: down from it, a line up
    touch(Touch::Up, 100, 170);
    Sleep(10);  // the last line step takes its time
    EXPECT_EQ(saw(WM_VSCROLL), (std::vector<Seen>{{WM_VSCROLL, SB_LINEDOWN}, {WM_VSCROLL, SB_LINEUP}}));
    EXPECT_EQ(saw(WM_MOUSEMOVE).size(), 3u);
    EXPECT_TRUE(g_parent_heard.empty());  // no tap emulated; the list's own press ended on another item
}

TEST_F(ScrollTest, BurstsEndAtTheRangesEndsOrWhenATouchStopsThem) {
    start_engine();
    // At the top, a downward flick (content up) sends exactly one step.
    scroll_to(0);
    g_list_saw.clear();
    flick(100, 100, 100, 200, 100);
    Sleep(1000);
    settle();
    EXPECT_EQ(saw(WM_VSCROLL), (std::vector<Seen>{{WM_VSCROLL, SB_LINEUP}}));

    // A touch during a burst stops it before its next step and reaches no one.
    g_list_saw.clear();
    flick(100, 250, 100, 150, 200);  // 128 steps of 4 ms each
    Sleep(20);
    touch(Touch::Down, 100, 150);
    int stopped_at = position();
    EXPECT_GT(stopped_at, 2);
    EXPECT_LT(stopped_at, 10);
    Sleep(1000);
    touch(Touch::Up, 100, 150);
    Sleep(1000);
    settle();
    EXPECT_EQ(position(), stopped_at);
    EXPECT_EQ(saw(WM_LBUTTONDOWN).size(), 0u);  // neither touch-down reached the list
    EXPECT_EQ(saw(WM_LBUTTONUP).size(), 2u);
    EXPECT_EQ(g_engine.burstRunning, 0u);
    EXPECT_EQ(g_engine.burstSteps, 0u);
}

// The example flick: 100 pixels upwards in 200 ms from the top of a list
// long enough sends 128 line steps down.
TEST_F(ScrollTest, AFlickOf100PixelsIn200MsSends128LineSteps) {
    start_engine();
    fill_list(300);
    scroll_to(0);
    g_list_saw.clear();
    flick(100, 250, 100, 150, 200);
    Sleep(2000);
    settle();
    EXPECT_EQ(saw(WM_VSCROLL), std::vector<Seen>(128, Seen{WM_VSCROLL, SB_LINEDOWN}));
    EXPECT_EQ(position(), 128);
}

// List views do not follow the finger sideways, ties of the two axes
// included, but a quick sideways stroke still sends a sideways burst:
// 100 pixels in 200 ms make 32 steps.
TEST_F(ScrollTest, AQuickSidewaysStrokeSendsASidewaysBurstThoughDragsDoNot) {
    start_engine();
    LVCOLUMN wide;
    wide.mask = LVCF_WIDTH;
    wide.cx = 400;
    SendMessage(program_.list, LVM_INSERTCOLUMN, 1, reinterpret_cast<LPARAM>(&wide));
    int minimum = 0, maximum = 0;
    ASSERT_TRUE(GetScrollRange(program_.list, SB_HORZ, &minimum, &maximum));
    ASSERT_GT(maximum, 32 * 8);
    scroll_to(40);
    g_list_saw.clear();
    touch(Touch::Down, 200, 150);
    Sleep(100);
    touch(Touch::Move, 170, 120);  // |dx| = |dy|: sideways, so no step
    for (int x = 150; x >= 50; x -= 20) {
        Sleep(300);
        touch(Touch::Move, x, 120);
    }
    touch(Touch::Up, 50, 120);
    Sleep(1000);
    settle();
    EXPECT_TRUE(saw(WM_HSCROLL).empty());
    EXPECT_TRUE(saw(WM_VSCROLL).empty());
    EXPECT_TRUE(g_parent_heard.empty());  // a drag is no tap

    flick(200, 150, 100, 150, 200);
    Sleep(1000);
    settle();
    EXPECT_EQ(saw(WM_HSCROLL), std::vector<Seen>(32, Seen{WM_HSCROLL, SB_LINERIGHT}));
    EXPECT_GT(GetScrollPosition(program_.list, SB_HORZ), 0);
}

TEST_F(ScrollTest, ListTapsSelectAndActivateWithOrWithoutHoldSelection) {
    start_engine();
    int slot = FindAttachSlot(program_.list);
    ASSERT_GE(slot, 0);
    struct Case {
        const char* what;
        bool hold_select;
        int x;
        std::vector<UINT> heard;
        bool list_saw_down;
        UINT check_after;  // the first item's state image
    };
    const Case cases[] = {
        {"a tap on the label", true, 100, {NM_CLICK, LVN_ITEMACTIVATE}, false, 0x1000},
        {"a tap on the check box", true, 8, {NM_CLICK, LVN_ITEMACTIVATE}, false, 0x2000},
        // Without hold selection the list sees the press and clicks itself after the emulation.
        {"hold selection off", false, 100, {NM_CLICK, LVN_ITEMACTIVATE, NM_CLICK}, true, 0x2000},
    };
    for (const Case& c : cases) {
        g_engine.holdSelect[slot] = c.hold_select;
        scroll_to(0);
        LVITEM none;
        none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessage(program_.list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
        SetForegroundWindow(program_.frame);
        SetFocus(nullptr);
        g_list_saw.clear();
        g_parent_heard.clear();
        touch(Touch::Down, c.x, 35);
        touch(Touch::Up, c.x, 35);
        EXPECT_EQ(g_parent_heard, c.heard) << c.what;
        EXPECT_EQ(saw(WM_LBUTTONDOWN).size(), c.list_saw_down ? 1u : 0u) << c.what;
        EXPECT_EQ(SendMessage(program_.list, LVM_GETITEMSTATE, 0, LVIS_SELECTED | LVIS_FOCUSED),
                  static_cast<LRESULT>(LVIS_SELECTED | LVIS_FOCUSED))
            << c.what;
        EXPECT_EQ(static_cast<UINT>(SendMessage(program_.list, LVM_GETITEMSTATE, 0, LVIS_STATEIMAGEMASK)), c.check_after)
            << c.what;
        EXPECT_EQ(device::foreground_focus(), program_.list) << c.what;
    }
    // A tap below the last item hits nothing: no item changes, and the
    // release still reaches the list.
    g_engine.holdSelect[slot] = true;
    SendMessage(program_.list, LVM_DELETEALLITEMS, 0, 0);
    g_parent_heard.clear();
    g_list_saw.clear();
    touch(Touch::Down, 100, 100);
    touch(Touch::Up, 100, 100);
    EXPECT_TRUE(g_parent_heard.empty());
    EXPECT_EQ(saw(WM_LBUTTONUP).size(), 1u);
}

TEST_F(ScrollTest, HoldingStillOnAnItemSelectsItWithoutActivatingIt) {
    start_engine();
    touch(Touch::Down, 100, 70);
    Sleep(1100);
    touch(Touch::Up, 100, 70);
    int row = static_cast<int>(SendMessage(program_.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    EXPECT_GT(row, 0);
    EXPECT_TRUE(g_parent_heard.empty());
    EXPECT_TRUE(saw(WM_LBUTTONUP).empty());  // the recogniser took the release
}

// A hold below the last item hits none: the selection stays as it was (item
// -1 would select every item) and the hold notice still reaches the list.
TEST_F(ScrollTest, AHoldOnNoItemLeavesTheSelectionAlone) {
    start_engine();
    fill_list(3);
    LVITEM chosen;
    chosen.state = LVIS_SELECTED | LVIS_FOCUSED;
    chosen.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessage(program_.list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&chosen));
    SendMessage(program_.list, LVM_SETSELECTIONMARK, 0, 1);
    g_list_saw.clear();
    touch(Touch::Down, 100, 200);
    Sleep(1100);
    touch(Touch::Up, 100, 200);
    EXPECT_EQ(selection_state(0), 0u);
    EXPECT_EQ(selection_state(1), static_cast<UINT>(LVIS_SELECTED));
    EXPECT_EQ(selection_state(2), 0u);
    EXPECT_TRUE(g_parent_heard.empty());
    EXPECT_EQ(saw(WM_NOTIFY), (std::vector<Seen>{{WM_NOTIFY, GN_CONTEXTMENU}}));
}

// An older burst's thread that ends after a newer burst has started leaves
// the newer one's state alone: here the first burst is stopped before its
// thread runs, and the second still runs its full count.
TEST_F(ScrollTest, AnOlderBurstEndingLateLeavesTheNewerOneRunning) {
    start_engine();
    scroll_to(40);
    g_list_saw.clear();
    g_engine.burstTarget = program_.list;
    g_engine.burstDown = false;
    g_engine.burstSteps = 5;
    StartBurst(Axis::Vertical);
    g_engine.burstRunning = 0;  // a touch-down stops it
    g_engine.burstSteps = 10;
    StartBurst(Axis::Vertical);
    Sleep(1000);
    settle();
    EXPECT_EQ(saw(WM_VSCROLL), std::vector<Seen>(10, Seen{WM_VSCROLL, SB_LINEDOWN}));
    EXPECT_EQ(position(), 50);
    EXPECT_EQ(g_engine.burstRunning, 0u);
}

// The engine's stop ends a running burst and waits for its thread: no line
// step comes after the stop has returned, and the list's program goes on.
TEST_F(ScrollTest, TheEnginesStopEndsARunningBurstFirst) {
    start_engine();
    scroll_to(0);
    g_list_saw.clear();
    flick(100, 250, 100, 150, 200);  // 128 steps of 4 ms each
    Sleep(20);
    ShutdownEngine();
    std::size_t steps = saw(WM_VSCROLL).size();
    int stopped_at = position();
    EXPECT_GT(steps, 0u);
    EXPECT_LT(steps, 10u);
    Sleep(2000);
    settle();
    EXPECT_EQ(saw(WM_VSCROLL).size(), steps);
    EXPECT_EQ(position(), stopped_at);
    EXPECT_EQ(SendMessage(program_.list, LVM_GETITEMCOUNT, 0, 0), 100);
    scroll_to(3);
    EXPECT_EQ(position(), 3);
}

TEST_F(ScrollTest, WithScrollingOffTheListSeesEveryTouchAsItCame) {
    start_engine("TOUCHSCROLL\tDISABLE\r\n");
    touch(Touch::Down, 100, 250);
    Sleep(100);
    touch(Touch::Move, 100, 200);
    touch(Touch::Up, 100, 150);
    Sleep(1000);
    settle();
    const std::vector<Seen> expected = {{WM_LBUTTONDOWN, 0}, {WM_MOUSEMOVE, 0}, {WM_LBUTTONUP, 0}};
    EXPECT_EQ(g_list_saw, expected);
    EXPECT_EQ(position(), 0);
}

}  // namespace
