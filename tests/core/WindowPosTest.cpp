// SetWindowPos and MoveWindow: WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED and
// the WM_MOVE / WM_SIZE of its default handling.
#include "DeviceTest.h"

namespace coretest {
namespace {

using namespace ce;

// How the window treats the position messages.
enum class Handling { Default, OwnChanged, KeepsSize };
// A window procedure takes no argument of the test's own, so the choice reaches pos_proc through
// this global, set anew for each case.
Handling g_handling = Handling::Default;

// Records WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED with the record's flags
// in wParam, and WM_MOVE / WM_SIZE as they come.
LRESULT pos_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_WINDOWPOSCHANGING || msg == WM_WINDOWPOSCHANGED) {
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        // The flags are recorded before the next line may alter them, so WM_WINDOWPOSCHANGING
        // shows what the caller asked for, even in the case that then refuses the new size.
        records().push_back(Record{hwnd, msg, pos->flags, 0, GetCurrentThreadId()});
        // lParam points to the record of the change under way, so a bit set here takes effect on
        // the call itself: the window keeps its width of 100 though 60 was asked for.
        if (msg == WM_WINDOWPOSCHANGING && g_handling == Handling::KeepsSize) pos->flags |= SWP_NOSIZE;
        // WM_MOVE and WM_SIZE come from DefWindowProc's handling of this message; returning
        // without it leaves them unsent, although the window has changed.
        if (msg == WM_WINDOWPOSCHANGED && g_handling == Handling::OwnChanged) return 0;
        return DefWindowProc(hwnd, msg, wParam, lParam);
    }
    if (msg == WM_MOVE || msg == WM_SIZE) records().push_back(Record{hwnd, msg, wParam, lParam, GetCurrentThreadId()});
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

constexpr UINT kPosFlags = SWP_NOZORDER | SWP_NOACTIVATE;

// Each call starts from a 100x50 window at (10, 20) with a 1-pixel border.
TEST_F(DeviceTest, SetWindowPosSendsPositionChangesAndTheDefaultSendsMoveAndSize) {
    struct Case {
        const char* what;
        Handling handling;
        // Lambdas without captures convert to these pointers; the window is an argument because
        // the table is built before it exists.
        void (*call)(HWND w);
        std::vector<Record> (*expected)(HWND w);
        int width;  // the window's width after the call
    };
    const Case cases[] = {
        {"moved", Handling::Default, [](HWND w) { SetWindowPos(w, nullptr, 30, 40, 100, 50, kPosFlags); },
         [](HWND w) {
             // The size asked for equals the old one, so SWP_NOSIZE joins the flags and no WM_SIZE
             // follows. WM_MOVE carries the client area's origin, one border pixel inside the
             // window: 30 + 1, 40 + 1.
             return std::vector<Record>{{w, WM_WINDOWPOSCHANGING, kPosFlags, 0},
                                        {w, WM_WINDOWPOSCHANGED, kPosFlags | SWP_NOSIZE, 0},
                                        {w, WM_MOVE, 0, MAKELPARAM(31, 41)}};
         }, 100},
        {"sized", Handling::Default, [](HWND w) { MoveWindow(w, 10, 20, 60, 70, TRUE); },
         [](HWND w) {
             // WM_SIZE carries the client size, less a border pixel on both sides: 60 - 2 and 70 -
             // 2.
             return std::vector<Record>{{w, WM_WINDOWPOSCHANGING, kPosFlags, 0},
                                        {w, WM_WINDOWPOSCHANGED, kPosFlags | SWP_NOMOVE, 0},
                                        {w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(58, 68)}};
         }, 60},
        {"moved and sized", Handling::Default, [](HWND w) { MoveWindow(w, 0, 0, 60, 70, TRUE); },
         [](HWND w) {
             return std::vector<Record>{{w, WM_WINDOWPOSCHANGING, kPosFlags, 0},
                                        {w, WM_WINDOWPOSCHANGED, kPosFlags, 0},
                                        {w, WM_MOVE, 0, MAKELPARAM(1, 1)},
                                        {w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(58, 68)}};
         }, 60},
        {"nothing changed", Handling::Default, [](HWND w) { MoveWindow(w, 10, 20, 100, 50, TRUE); },
         [](HWND w) {
             // Even a call that changes nothing sends both messages; the two flags added to the
             // second go with no WM_MOVE and no WM_SIZE.
             return std::vector<Record>{{w, WM_WINDOWPOSCHANGING, kPosFlags, 0},
                                        {w, WM_WINDOWPOSCHANGED, kPosFlags | SWP_NOMOVE | SWP_NOSIZE, 0}};
         }, 100},
        {"handled by the window", Handling::OwnChanged, [](HWND w) { MoveWindow(w, 0, 0, 60, 70, TRUE); },
         [](HWND w) {
             return std::vector<Record>{{w, WM_WINDOWPOSCHANGING, kPosFlags, 0},
                                        {w, WM_WINDOWPOSCHANGED, kPosFlags, 0}};
         }, 60},
        {"size refused while changing", Handling::KeepsSize, [](HWND w) { MoveWindow(w, 0, 0, 60, 70, TRUE); },
         [](HWND w) {
             return std::vector<Record>{{w, WM_WINDOWPOSCHANGING, kPosFlags, 0},
                                        {w, WM_WINDOWPOSCHANGED, kPosFlags | SWP_NOSIZE, 0},
                                        {w, WM_MOVE, 0, MAKELPARAM(1, 1)}};
         }, 100},
    };
    WNDCLASS wc;
    wc.lpfnWndProc = pos_proc;
    wc.lpszClassName = u"PosRecorder";
    RegisterClass(&wc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Creation runs under default handling whatever the case before it left, and the records
        // are cleared afterwards, so only the call under test is compared.
        g_handling = Handling::Default;
        HWND w = CreateWindowEx(0, u"PosRecorder", u"W", WS_BORDER, 10, 20, 100, 50, nullptr, nullptr, nullptr, nullptr);
        g_handling = c.handling;
        records().clear();
        c.call(w);
        EXPECT_EQ(recorded({WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}), c.expected(w));
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_EQ(r.right - r.left, c.width);
        DestroyWindow(w);
    }
    g_handling = Handling::Default;
}

}  // namespace
}  // namespace coretest
