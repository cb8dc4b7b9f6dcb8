// Touch and key routing, capture and activation.
#include "DeviceTest.h"
#include "device/core/Input.h"

namespace coretest {
namespace {

using namespace ce;
using device::inject_touch;
using device::Touch;

// B is spawned last and so starts in the foreground. The window losing it hears of both the
// activation and the focus before the winner hears of either, and each WM_ACTIVATE names the other
// window in lParam.
TEST_F(DeviceTest, ForegroundChangeSendsActivateToLoserThenWinner) {
    HWND a = spawn_window(u"A");
    HWND b = spawn_window(u"B");
    ASSERT_EQ(GetForegroundWindow(), b);
    records().clear();
    SetForegroundWindow(a);
    settle();
    const std::vector<Record> expected = {
        {b, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(a)},
        {b, WM_KILLFOCUS, 0, 0},
        {a, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(b)},
        {a, WM_SETFOCUS, 0, 0},
    };
    EXPECT_EQ(recorded({WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS}), expected);
    // Record's comparison leaves the thread out, so this checks separately that each message ran
    // on the thread that owns its window.
    for (const Record& r : records()) EXPECT_EQ(r.thread, GetWindowThreadProcessId(r.hwnd, nullptr));
}

// The windows lie side by side, and x = 10 falls in A while B is in the foreground. The activation
// must say WA_CLICKACTIVE, not WA_ACTIVE, and come before the touch-down. A starts at (0, 0), so
// its client coordinates equal the screen's.
TEST_F(DeviceTest, TapOnABackgroundWindowClickActivatesItBeforeTheTouch) {
    HWND a = spawn_window(u"A", WS_VISIBLE, RECT{0, 0, 120, 320});
    HWND b = spawn_window(u"B", WS_VISIBLE, RECT{120, 0, 240, 320});
    records().clear();
    inject_touch(Touch::Down, 10, 120);
    settle();
    inject_touch(Touch::Up, 10, 120);
    settle();
    const std::vector<Record> expected = {
        {b, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(a)},
        {a, WM_ACTIVATE, WA_CLICKACTIVE, reinterpret_cast<LPARAM>(b)},
        {a, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 120)},
        {a, WM_LBUTTONUP, 0, MAKELPARAM(10, 120)},
    };
    EXPECT_EQ(recorded({WM_ACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP}), expected);
}

constexpr UINT kRelease = WM_APP + 30;
constexpr UINT kAskCapture = WM_APP + 32;

// kRelease: gives up the capture on the window's own thread; kAskCapture:
// the capture as that thread sees it.
LRESULT release_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Both requests return without being recorded, so they don't show up among the messages a test
    // checks.
    if (msg == kRelease) return ReleaseCapture();
    if (msg == kAskCapture) return reinterpret_cast<LRESULT>(GetCapture());
    return record_proc(hwnd, msg, wParam, lParam);
}

// Each half of lParam is the screen position less the window's origin (100, 50), kept in 16 bits.
// The touch at (90, 40) gives -10 and -10, or 0xFFF6 twice; (95, 160) gives -5 and 110, or 0xFFFB
// and 110; (250, 45) gives 150 and -5. All three lie outside the window and reach it through the
// capture alone.
TEST_F(DeviceTest, TouchLeftOfACapturedWindowPacksAsLargeUnsignedHalves) {
    HWND a = spawn_window(u"A", WS_VISIBLE, RECT{100, 50, 200, 150});
    SetCapture(a);
    records().clear();
    inject_touch(Touch::Down, 90, 40);
    inject_touch(Touch::Move, 95, 160);
    inject_touch(Touch::Up, 250, 45);
    settle();
    auto touches = recorded({WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP});
    ASSERT_EQ(touches.size(), 3u);
    EXPECT_EQ(touches[0], (Record{a, WM_LBUTTONDOWN, MK_LBUTTON, 0xFFF6FFF6}));
    EXPECT_EQ(touches[1], (Record{a, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0xFFFB, 110)}));
    EXPECT_EQ(touches[2], (Record{a, WM_LBUTTONUP, 0, MAKELPARAM(150, 0xFFFB)}));
    // The GET_ macros must bring the sign back: 0xFFF6 reads as -10, not 65526.
    EXPECT_EQ(GET_X_LPARAM(touches[0].lParam), -10);
    EXPECT_EQ(GET_Y_LPARAM(touches[2].lParam), -5);

    // Only the thread whose window holds the capture can release it.
    EXPECT_FALSE(ReleaseCapture());
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // From here on the window answers kRelease and kAskCapture. SendMessage runs them on A's own
    // thread, where the release is allowed, while the driver's attempt above was refused.
    SetWindowLong(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(release_proc));
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(a, kAskCapture, 0, 0)), a);
    EXPECT_EQ(SendMessage(a, kRelease, 0, 0), TRUE);
    EXPECT_EQ(recorded({WM_CAPTURECHANGED}), (std::vector<Record>{{a, WM_CAPTURECHANGED, 0, 0}}));
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(a, kAskCapture, 0, 0)), nullptr);
}

TEST_F(DeviceTest, KeysGoToTheFocusWindowAndTranslateToCharacters) {
    HWND a = spawn_window(u"A");
    ASSERT_EQ(device::foreground_focus(), a);
    records().clear();
    device::inject_key(VK_RETURN);
    device::inject_key(VK_LEFT);
    settle();
    // Return yields a WM_CHAR between its key down and key up, made by TranslateMessage in the
    // window's loop; the arrow key has no character. The key-up lParam is a repeat count of 1 with
    // bits 30 and 31 set: the key was down before and is now being released.
    const std::vector<Record> expected = {
        {a, WM_KEYDOWN, VK_RETURN, 1},
        {a, WM_CHAR, VK_RETURN, 1},
        {a, WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001u)},
        {a, WM_KEYDOWN, VK_LEFT, 1},
        {a, WM_KEYUP, VK_LEFT, static_cast<LPARAM>(0xC0000001u)},
    };
    EXPECT_EQ(recorded({WM_KEYDOWN, WM_KEYUP, WM_CHAR}), expected);
}

// Typed text: each character a key pressed and released around it, its own
// character (not one made from the key: "H" is no "h"), and a character
// without a key of its own on key 0, as the input panel sends it. It goes to
// the foreground thread's focus, not to the focus another thread keeps.
TEST_F(DeviceTest, TypedTextComesAsKeyCharacterAndKeyUp) {
    // B comes first, so A takes the foreground while B's thread keeps a focus of its own that must
    // get none of the text.
    spawn_window(u"B");
    HWND a = spawn_window(u"A");
    records().clear();
    for (char16_t c : std::u16string(u"Hi 7,\u00e9")) device::inject_text(c);
    // Backspace goes in as a key, not as text, and must still give the same down, character, up
    // sequence.
    device::inject_key(VK_BACK);
    settle();
    const auto up = static_cast<LPARAM>(0xC0000001u);
    const std::vector<Record> expected = {
        {a, WM_KEYDOWN, 'H', 1}, {a, WM_CHAR, u'H', 1},     {a, WM_KEYUP, 'H', up},
        {a, WM_KEYDOWN, 'I', 1}, {a, WM_CHAR, u'i', 1},     {a, WM_KEYUP, 'I', up},
        {a, WM_KEYDOWN, VK_SPACE, 1}, {a, WM_CHAR, u' ', 1}, {a, WM_KEYUP, VK_SPACE, up},
        {a, WM_KEYDOWN, '7', 1}, {a, WM_CHAR, u'7', 1},     {a, WM_KEYUP, '7', up},
        {a, WM_KEYDOWN, 0, 1},   {a, WM_CHAR, u',', 1},     {a, WM_KEYUP, 0, up},
        {a, WM_KEYDOWN, 0, 1},   {a, WM_CHAR, u'\u00e9', 1}, {a, WM_KEYUP, 0, up},
        {a, WM_KEYDOWN, VK_BACK, 1}, {a, WM_CHAR, VK_BACK, 1}, {a, WM_KEYUP, VK_BACK, up},
    };
    EXPECT_EQ(recorded({WM_KEYDOWN, WM_KEYUP, WM_CHAR}), expected);
}

constexpr UINT kBusy = WM_APP + 31;

// The path GetMouseMovePoints gave at each stylus message, and how a buffer
// of two points fared; kBusy keeps the thread busy for wParam ms.
std::vector<std::vector<POINT>> g_paths;
// One entry for each stylus message: whether the call worked and its error code, or 0 where it
// did.
std::vector<std::pair<BOOL, DWORD>> g_small_buffer;

LRESULT inking_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kBusy) {
        Sleep(static_cast<DWORD>(wParam));
        return 0;
    }
    if (msg == WM_LBUTTONDOWN || msg == WM_MOUSEMOVE) {
        POINT points[16];
        UINT count = 0;
        EXPECT_TRUE(GetMouseMovePoints(points, 16, &count));
        // Keeps just the points the call filled in, so the length of a path is the number of
        // positions behind that message.
        g_paths.emplace_back(points, points + count);
        POINT two[2];
        // Asks again during the same message; the first call must not have used the path up.
        BOOL ok = GetMouseMovePoints(two, 2, &count);
        g_small_buffer.emplace_back(ok, ok ? 0 : GetLastError());
    }
    return record_proc(hwnd, msg, wParam, lParam);
}

// Moves the thread has not read are merged into one at the latest position;
// the positions it dropped come back through GetMouseMovePoints, oldest
// first, in quarter pixels. A release in between keeps moves apart.
TEST_F(DeviceTest, UnreadMovesMergeAndGetMouseMovePointsHandsBackTheDroppedOnes) {
    HWND a = spawn_window(u"A");
    SetWindowLong(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(inking_proc));
    g_paths.clear();
    g_small_buffer.clear();
    // Posted, not sent, so the driver goes on while A's thread sleeps 50 ms inside the handler.
    // settle lets the thread get that far; otherwise it could read the moves one at a time and
    // nothing would merge.
    PostMessage(a, kBusy, 50, 0);
    settle();
    records().clear();
    inject_touch(Touch::Down, 10, 100);
    // Four moves, to x = 11, 12, 13 and 14, pile up unread and must arrive as a single
    // WM_MOUSEMOVE at 14.
    for (int x = 11; x <= 14; ++x) inject_touch(Touch::Move, x, 100);
    inject_touch(Touch::Up, 14, 100);
    inject_touch(Touch::Down, 20, 200);
    inject_touch(Touch::Move, 21, 200);
    inject_touch(Touch::Move, 22, 200);
    inject_touch(Touch::Up, 22, 200);
    // Outlasts the 50 ms of kBusy, so the thread is back in its loop and can read the waiting
    // input.
    Sleep(100);
    settle();
    const std::vector<Record> expected = {
        {a, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 100)}, {a, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(14, 100)},
        {a, WM_LBUTTONUP, 0, MAKELPARAM(14, 100)},           {a, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 200)},
        {a, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(22, 200)},  {a, WM_LBUTTONUP, 0, MAKELPARAM(22, 200)},
    };
    EXPECT_EQ(recorded({WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}), expected);
    // Writes the expected points in whole pixels: (10, 100) becomes (40, 400), as the call reports
    // it.
    auto quarter = [](std::initializer_list<std::pair<int, int>> pts) {
        std::vector<std::pair<int, int>> out;
        for (auto [x, y] : pts) out.emplace_back(4 * x, 4 * y);
        return out;
    };
    std::vector<std::vector<std::pair<int, int>>> paths;
    for (const auto& path : g_paths) {
        paths.emplace_back();
        for (POINT p : path) paths.back().emplace_back(p.x, p.y);
    }
    const std::vector<std::vector<std::pair<int, int>>> expected_paths = {
        quarter({{10, 100}}), quarter({{11, 100}, {12, 100}, {13, 100}, {14, 100}}),
        quarter({{20, 200}}), quarter({{21, 200}, {22, 200}})};
    EXPECT_EQ(paths, expected_paths);
    // In message order, the paths hold 1, 4, 1 and 2 points. Only the four merged moves overflow a
    // buffer of two; the last path fills it exactly and succeeds.
    const std::vector<std::pair<BOOL, DWORD>> small = {
        {TRUE, 0}, {FALSE, ERROR_INSUFFICIENT_BUFFER}, {TRUE, 0}, {TRUE, 0}};
    EXPECT_EQ(g_small_buffer, small);
}

TEST_F(DeviceTest, ADisabledTopLevelWindowSwallowsTouches) {
    HWND a = spawn_window(u"A");
    EnableWindow(a, FALSE);
    // Whatever disabling the window sends is handled before the records are cleared, so the list
    // then covers the touches alone.
    settle();
    records().clear();
    inject_touch(Touch::Down, 50, 50);
    inject_touch(Touch::Up, 50, 50);
    settle();
    EXPECT_TRUE(recorded({WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
}

}  // namespace
}  // namespace coretest
