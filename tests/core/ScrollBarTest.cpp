// Scroll bars of a window lie in its nonclient area: the window manager
// tracks the stylus there and sends WM_VSCROLL, and the window's procedure
// hears no touch.
#include "DeviceTest.h"
#include "device/core/Input.h"
#include "platform/api/controls.h"

namespace coretest {
namespace {

using namespace ce;
using device::inject_touch;
using device::Touch;

// Scrolls as a control does: each request moves the bar's position.
LRESULT scrolling_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_VSCROLL) {
        SCROLLINFO info;
        info.fMask = SIF_ALL;
        GetScrollInfo(hwnd, SB_VERT, &info);
        int pos = info.nPos;
        switch (LOWORD(wParam)) {
            case SB_LINEUP: --pos; break;
            case SB_LINEDOWN: ++pos; break;
            case SB_PAGEUP: pos -= static_cast<int>(info.nPage); break;
            case SB_PAGEDOWN: pos += static_cast<int>(info.nPage); break;
            case SB_THUMBTRACK:
            case SB_THUMBPOSITION: pos = HIWORD(wParam); break;
            default: break;
        }
        SetScrollPos(hwnd, SB_VERT, pos, FALSE);
    }
    return record_proc(hwnd, msg, wParam, lParam);
}

class ScrollBarTest : public DeviceTest {
protected:
    // A list of 100 lines, 10 to a page, in a window below the task bar:
    // its bar runs down x 227..239 from y 26; the arrows are 13 pixels long,
    // the track 268 pixels from y 39, and the thumb 26 pixels, at y 39 for
    // position 0 and 242 pixels further for the last.
    static HWND scrolling_window() {
        HWND w = spawn_window(u"List", WS_VISIBLE | WS_VSCROLL, RECT{0, 26, 240, 320});
        SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(scrolling_proc));
        SCROLLINFO info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = 99;
        info.nPage = 10;
        info.nPos = 0;
        SetScrollInfo(w, SB_VERT, &info, FALSE);
        settle();
        return w;
    }
};

WPARAM request(WORD code, int pos = 0) { return MAKEWPARAM(code, static_cast<WORD>(pos)); }

struct Touches {
    std::vector<std::pair<Touch, POINT>> steps;
    DWORD hold_ms = 0;  // between the first touch and the rest
};

TEST_F(ScrollBarTest, TheWindowManagerTracksTheScrollBarAndTheProcedureHearsNoTouch) {
    struct Case {
        const char* what;
        Touches touches;
        std::vector<std::pair<WORD, int>> requests;  // WM_VSCROLL code and position, in order
        int final_pos;
    };
    const Case cases[] = {
        {"tap on the down arrow", {{{Touch::Down, {232, 312}}, {Touch::Up, {232, 312}}}},
         {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}, 1},
        {"tap on the up arrow at the top", {{{Touch::Down, {232, 30}}, {Touch::Up, {232, 30}}}},
         {{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}, 0},
        {"tap on the track below the thumb", {{{Touch::Down, {232, 200}}, {Touch::Up, {232, 200}}}},
         {{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}, 10},
        // The first repeat comes 250 ms after the press, then one every 50 ms.
        {"hold on the down arrow", {{{Touch::Down, {232, 312}}, {Touch::Up, {232, 312}}}, 360},
         {{SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}, 4},
        // Pages repeat until the thumb has come down to the stylus.
        {"hold on the track", {{{Touch::Down, {232, 130}}, {Touch::Up, {232, 130}}}, 1000},
         {{SB_PAGEDOWN, 0}, {SB_PAGEDOWN, 0}, {SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}, 30},
        // The thumb, taken 5 pixels below its top, follows the stylus.
        {"thumb drag",
         {{{Touch::Down, {232, 44}}, {Touch::Move, {232, 76}}, {Touch::Move, {300, 176}}, {Touch::Up, {232, 176}}}},
         {{SB_THUMBTRACK, 12}, {SB_THUMBTRACK, 49}, {SB_THUMBPOSITION, 49}, {SB_ENDSCROLL, 0}}, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HWND w = scrolling_window();
        records().clear();
        const auto& steps = c.touches.steps;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (i == 1 && c.touches.hold_ms > 0) Sleep(c.touches.hold_ms);
            inject_touch(steps[i].first, steps[i].second.x, steps[i].second.y);
            settle();
        }
        std::vector<Record> expected;
        for (auto [code, pos] : c.requests) expected.push_back(Record{w, WM_VSCROLL, request(code, pos), 0});
        EXPECT_EQ(recorded({WM_VSCROLL, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}), expected);
        EXPECT_EQ(GetScrollPos(w, SB_VERT), c.final_pos);
        PostMessage(w, WM_CLOSE, 0, 0);
        settle();
    }
}

// A press on the border, or on a bar whose range fits a page, is the window
// manager's too: nothing happens, and the window hears nothing of it.
TEST_F(ScrollBarTest, APressOnTheBorderOrADisabledBarReachesNoProcedure) {
    HWND w = spawn_window(u"Framed", WS_VISIBLE | WS_BORDER | WS_VSCROLL, RECT{0, 26, 240, 320});
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
    info.nMax = 5;
    info.nPage = 10;
    SetScrollInfo(w, SB_VERT, &info, FALSE);
    settle();
    records().clear();
    for (POINT p : {POINT{0, 100}, POINT{232, 312}, POINT{232, 100}}) {
        inject_touch(Touch::Down, p.x, p.y);
        inject_touch(Touch::Move, p.x + 1, p.y);
        inject_touch(Touch::Up, p.x + 1, p.y);
        settle();
    }
    EXPECT_TRUE(recorded({WM_VSCROLL, WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}).empty());
    // The client area still hears its touches.
    inject_touch(Touch::Down, 100, 100);
    inject_touch(Touch::Up, 100, 100);
    settle();
    EXPECT_EQ(recorded({WM_LBUTTONDOWN, WM_LBUTTONUP}).size(), 2u);
    PostMessage(w, WM_CLOSE, 0, 0);
    settle();
}

}  // namespace
}  // namespace coretest
