// The scrollable views (rich edit, ink note, HTML view): what their scroll
// bars report, how line steps move them and what they cost, and the stylus.
#include <string>

#include "AppsTest.h"
#include "device/core/Input.h"
#include "platform/api/threads.h"

namespace appstest {
namespace {

using namespace ce;

std::u16string numbered_lines(int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) {
        std::string line = (i > 0 ? "\r\n" : "") + std::string("Line ") + std::to_string(i);
        text += std::u16string(line.begin(), line.end());
    }
    return text;
}

struct Step {
    WORD request;
    int position;  // -1 and below: counted back from the last position (-1 is the last)
    DWORD cost_ms;
};

class ViewsTest : public AppsTest {
protected:
    // Sends each request and checks where the bar ends up and the device time it took.
    void run_steps(HWND view, UINT msg, int bar, std::initializer_list<Step> steps) {
        SCROLLINFO si = scroll_info(view, bar);
        int last = si.nMax - static_cast<int>(si.nPage) + 1;
        for (const Step& step : steps) {
            int expected = step.position >= 0 ? step.position : last + 1 + step.position;
            DWORD before = GetTickCount();
            SendMessage(view, msg, MAKEWPARAM(step.request, 0), 0);
            EXPECT_EQ(GetTickCount() - before, step.cost_ms) << "request " << step.request;
            EXPECT_EQ(scroll_info(view, bar).nPos, expected) << "request " << step.request;
        }
    }
};

TEST_F(ViewsTest, RichEditLineStepsStopAtTheEndsAndCostFourMsEach) {
    HWND edit = create(MSFTEDIT_CLASS, WS_VSCROLL, RECT{0, 0, 200, 120});
    SetWindowText(edit, numbered_lines(120).c_str());
    settle();
    EXPECT_EQ(SendMessage(edit, EM_GETLINECOUNT, 0, 0), 120);
    SCROLLINFO si = scroll_info(edit, SB_VERT);
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 119);
    EXPECT_GT(si.nPage, 3u);
    EXPECT_LT(si.nPage, 20u);
    EXPECT_EQ(si.nPos, 0);
    run_steps(edit, WM_VSCROLL, SB_VERT,
              {{SB_LINEUP, 0, 0},
               {SB_LINEDOWN, 1, 4},
               {SB_LINEDOWN, 2, 4},
               {SB_LINEUP, 1, 4},
               {SB_PAGEDOWN, 1 + static_cast<int>(si.nPage), 0},
               {SB_BOTTOM, -1, 0},
               {SB_LINEDOWN, -1, 0},
               {SB_LINEUP, -2, 4},
               {SB_TOP, 0, 0}});
    SendMessage(edit, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40), 0);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 40);
    EXPECT_EQ(scroll_info(edit, SB_VERT).nPos, 40);
}

TEST_F(ViewsTest, RichEditWrapsUnlessItScrollsSideways) {
    std::u16string paragraph;
    for (int i = 0; i < 20; ++i) paragraph += u"word ";
    paragraph += u"\r\nsecond\r\n\r\nfourth";
    HWND wrapped = create(MSFTEDIT_CLASS, WS_VSCROLL, RECT{0, 0, 120, 200});
    HWND wide = create(MSFTEDIT_CLASS, WS_VSCROLL | WS_HSCROLL, RECT{0, 0, 120, 200});
    SetWindowText(wrapped, paragraph.c_str());
    SetWindowText(wide, paragraph.c_str());
    settle();
    EXPECT_GT(SendMessage(wrapped, EM_GETLINECOUNT, 0, 0), 5);
    EXPECT_EQ(SendMessage(wide, EM_GETLINECOUNT, 0, 0), 4);
    SCROLLINFO across = scroll_info(wide, SB_HORZ);
    EXPECT_GT(across.nMax + 1, static_cast<int>(across.nPage));
    run_steps(wide, WM_HSCROLL, SB_HORZ, {{SB_LINELEFT, 0, 0}, {SB_LINERIGHT, 1, 4}, {SB_RIGHT, -1, 0}, {SB_LINERIGHT, -1, 0}});
    // The wrapped lines fit the width, so there is nothing to scroll sideways.
    SCROLLINFO none;
    none.fMask = SIF_RANGE;
    EXPECT_FALSE(GetScrollInfo(wrapped, SB_HORZ, &none));
}

TEST_F(ViewsTest, RichEditShowsItsBarOnlyWhileTheTextDoesNotFit) {
    HWND edit = create(MSFTEDIT_CLASS, WS_VSCROLL, RECT{0, 0, 200, 120});
    SetWindowText(edit, u"one\r\ntwo");
    settle();
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    SetLastError(0);
    EXPECT_FALSE(GetScrollInfo(edit, SB_VERT, &si));
    EXPECT_EQ(GetLastError(), ERROR_NO_SCROLLBARS);
    // Nothing to scroll: a line step moves nothing and costs nothing.
    DWORD before = GetTickCount();
    SendMessage(edit, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(GetTickCount() - before, 0u);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);

    SetWindowText(edit, numbered_lines(50).c_str());
    settle();
    EXPECT_EQ(scroll_info(edit, SB_VERT).nMax, 49);
    EXPECT_EQ(SendMessage(edit, EM_LINESCROLL, 0, 7), TRUE);
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 7);
    EXPECT_EQ(scroll_info(edit, SB_VERT).nPos, 7);
    UINT page = scroll_info(edit, SB_VERT).nPage;
    EXPECT_EQ(SendMessage(edit, EM_SCROLL, SB_PAGEDOWN, 0), MAKELRESULT(static_cast<WORD>(page), TRUE));
    // New text starts at the top again.
    SetWindowText(edit, numbered_lines(60).c_str());
    EXPECT_EQ(SendMessage(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    EXPECT_EQ(scroll_info(edit, SB_VERT).nPos, 0);
}

// Each HTML view class shows a page at least three times the view in both
// directions when the view is as large as the screen, and keeps both bars.
TEST_F(ViewsTest, HtmlViewsScrollBothWaysOverAPageOfThreeScreens) {
    for (const char16_t* cls : {WC_HTMLVIEW, WC_WEBVIEW}) {
        HWND view = create(cls, 0, RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}, u"Test page");
        ASSERT_NE(view, nullptr);
        for (int bar : {SB_VERT, SB_HORZ}) {
            SCROLLINFO si = scroll_info(view, bar);
            EXPECT_EQ(si.nMin, 0);
            EXPECT_GE(si.nMax + 1, 3 * static_cast<int>(si.nPage)) << "bar " << bar;
            EXPECT_GT(si.nPage, 1u);
        }
        run_steps(view, WM_HSCROLL, SB_HORZ,
                  {{SB_LINELEFT, 0, 0}, {SB_LINERIGHT, 1, 4}, {SB_LINERIGHT, 2, 4}, {SB_RIGHT, -1, 0}, {SB_LINERIGHT, -1, 0}, {SB_LINELEFT, -2, 4}});
        run_steps(view, WM_VSCROLL, SB_VERT,
                  {{SB_LINEUP, 0, 0}, {SB_LINEDOWN, 1, 4}, {SB_BOTTOM, -1, 0}, {SB_LINEDOWN, -1, 0}, {SB_LINEUP, -2, 4}});
        // Scrolling one way leaves the other alone.
        EXPECT_EQ(scroll_info(view, SB_HORZ).nPos, scroll_info(view, SB_HORZ).nMax - static_cast<int>(scroll_info(view, SB_HORZ).nPage));
        on_host([&] { DestroyWindow(view); });
    }
}

TEST_F(ViewsTest, InkViewGrowsWithItsStrokesAndScrollsByLines) {
    HWND ink = create(WC_INKVIEW, 0, RECT{0, 0, 200, 150}, u"Shopping: bread, milk");
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    EXPECT_FALSE(GetScrollInfo(ink, SB_VERT, &si));
    POINT points[] = {{20, 30}, {60, 400}, {120, 900}};
    INKSTROKE stroke{points, 3};
    EXPECT_EQ(SendMessage(ink, IM_ADDSTROKE, 0, reinterpret_cast<LPARAM>(&stroke)), 0);
    INKSTROKE dot{points, 1};
    EXPECT_EQ(SendMessage(ink, IM_ADDSTROKE, 0, reinterpret_cast<LPARAM>(&dot)), -1);
    EXPECT_EQ(SendMessage(ink, IM_GETSTROKECOUNT, 0, 0), 1);
    settle();
    si = scroll_info(ink, SB_VERT);
    // The page reaches below the lowest point: its lines cover at least 900
    // pixels, and a line is at most the view's height over its page.
    EXPECT_GE((si.nMax + 1) * 150, 900 * static_cast<int>(si.nPage));
    run_steps(ink, WM_VSCROLL, SB_VERT, {{SB_LINEUP, 0, 0}, {SB_LINEDOWN, 1, 4}, {SB_BOTTOM, -1, 0}, {SB_LINEDOWN, -1, 0}});
    EXPECT_EQ(SendMessage(ink, IM_CLEARSTROKES, 0, 0), TRUE);
    EXPECT_FALSE(GetScrollInfo(ink, SB_VERT, &si));
}

// A tap gives a view the focus; a drag over it scrolls nothing by itself.
TEST_F(ViewsTest, TapFocusesAViewAndADragDoesNotScrollIt) {
    HWND edit = create(MSFTEDIT_CLASS, WS_VSCROLL, RECT{0, 0, 200, 120});
    SetWindowText(edit, numbered_lines(80).c_str());
    settle();
    POINT p{50, 60};
    ClientToScreen(edit, &p);
    tap(p);
    EXPECT_EQ(device::foreground_focus(), edit);
    device::inject_touch(device::Touch::Down, p.x, p.y);
    Sleep(20);
    for (int dy = 10; dy <= 50; dy += 10) {
        device::inject_touch(device::Touch::Move, p.x, p.y - dy);
        Sleep(20);
    }
    device::inject_touch(device::Touch::Up, p.x, p.y - 50);
    Sleep(20);
    EXPECT_EQ(scroll_info(edit, SB_VERT).nPos, 0);
}

// A message from a view's own range that the device does not offer fails loudly.
TEST_F(ViewsTest, UnsupportedMessagesFail) {
    struct Case {
        const char16_t* cls;
        UINT msg;
    } cases[] = {
        {MSFTEDIT_CLASS, 0x00C4},  // EM_GETLINE
        {MSFTEDIT_CLASS, WM_USER + 67},
        {WC_HTMLVIEW, WM_USER + 5},
        {WC_INKVIEW, WM_USER + 5},
        {TOOLBARCLASSNAME, WM_USER + 40},
        {WC_SOFTKEYBAR, WM_USER + 5},
    };
    for (const Case& c : cases) {
        HWND view = create(c.cls, 0, RECT{0, 0, 100, 100});
        ASSERT_NE(view, nullptr);
        // The error belongs to the thread the view ran on.
        LRESULT answer = -1;
        DWORD error = 0;
        on_host([&] {
            SetLastError(0);
            answer = SendMessage(view, c.msg, 0, 0);
            error = GetLastError();
        });
        EXPECT_EQ(answer, 0);
        EXPECT_EQ(error, ERROR_NOT_SUPPORTED) << "message " << c.msg;
    }
}

}  // namespace
}  // namespace appstest
