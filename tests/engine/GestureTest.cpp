// Strokes, the task switch and the engine's controls on the task bar, with
// the engine's code running in the test against a booted device: its shell's
// task bar and the windows of a program thread.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineOnDevice.h"
#include "device/core/Device.h"
#include "device/core/Input.h"
#include "device/core/Programs.h"
#include "device/shell/PopupMenu.h"
#include "engine/Attach.h"
#include "engine/Engine.h"
#include "engine/EngineSettings.h"
#include "engine/Gestures.h"
#include "platform/api/controls.h"
#include "platform/api/files.h"
#include "platform/api/registry.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace {

using namespace ce;
using namespace zemrick;
using device::Touch;

TEST(ClassifyStroke, TapsStrokesAndTheirDirections) {
    struct Case {
        int x1, y1, x2, y2;
        Stroke expected;
    };
    const Case cases[] = {
        {100, 100, 131, 131, Stroke::Tap},        // 31 px on both axes
        {100, 100, 69, 69, Stroke::Tap},
        {100, 100, 132, 100, Stroke::Forward},    // 32 px on one axis
        {100, 100, 68, 100, Stroke::Backward},
        {100, 100, 100, 132, Stroke::Downward},
        {100, 100, 100, 68, Stroke::Upward},
        {100, 100, 150, 150, Stroke::Downward},   // |dx| = |dy|: vertical
        {100, 100, 50, 50, Stroke::Upward},
        {100, 100, 150, 50, Stroke::Upward},
        {100, 100, 141, 130, Stroke::Forward},
        {100, 100, 1024, 100, Stroke::Tap},       // the coordinate limit
        {100, 100, 1023, 100, Stroke::Forward},
        {1024, 100, 100, 100, Stroke::Tap},
        {100, 100, 100, 1024, Stroke::Tap},
        {100, 1024, 100, 100, Stroke::Tap},
        {100, 100, 100 + 65535, 100, Stroke::Tap},  // left of the window: a large unsigned x
        {100, 100, 100, 26 + 65530, Stroke::Tap},   // above it
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyStroke(c.x1, c.y1, c.x2, c.y2), c.expected)
            << "(" << c.x1 << "," << c.y1 << ") to (" << c.x2 << "," << c.y2 << ")";
}

TEST(FallbackMode, HandednessSwapsOnlyTheHorizontalFallbacks) {
    struct Case {
        Stroke stroke;
        SwitchMode right_handed, left_handed;
    };
    const Case cases[] = {
        {Stroke::Forward, SwitchMode::Next, SwitchMode::Last},
        {Stroke::Backward, SwitchMode::Last, SwitchMode::Next},
        {Stroke::Downward, SwitchMode::Next, SwitchMode::Next},
        {Stroke::Upward, SwitchMode::Next, SwitchMode::Next},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FallbackMode(c.stroke, true), c.right_handed) << static_cast<int>(c.stroke);
        EXPECT_EQ(FallbackMode(c.stroke, false), c.left_handed) << static_cast<int>(c.stroke);
    }
}

TEST(BarSquares, TheEndsOfABarAreSquaresOfItsHeight) {
    const RECT bar{0, 0, 240, 26};
    struct Case {
        int x;
        bool left, right;
    };
    const Case cases[] = {{0, true, false}, {25, true, false}, {26, false, false},
                          {214, false, false}, {215, false, true}, {239, false, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(InLeftSquare(bar, c.x), c.left) << c.x;
        EXPECT_EQ(InRightSquare(bar, c.x), c.right) << c.x;
    }
}

// The bar classes, letter case ignored: the three that get the engine's taps,
// holds and menu, and tool bars, which count only as bars for strokes.
TEST(BarClasses, ClassTraitsTellTheBarsApart) {
    constexpr unsigned kBarTraits = kTraitTaskBar | kTraitMenuBar | kTraitBar;
    struct Case {
        const char16_t* name;
        unsigned traits;
    };
    const Case cases[] = {
        {u"HHTaskBar", kTraitTaskBar | kTraitMenuBar | kTraitBar},
        {u"hhtaskbar", kTraitTaskBar | kTraitMenuBar | kTraitBar},
        {u"MS_SOFTKEY_CE_1.0", kTraitMenuBar | kTraitBar},
        {u"menu_worker", kTraitMenuBar | kTraitBar},
        {u"ToolbarWindow32", kTraitBar},
        {u"Dialog", 0},
        {u"SysListView32", 0},
        {u"HHTaskBar2", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassTraits(c.name) & kBarTraits, c.traits) << &c - cases;
}

// What the task bar's own procedure got.
struct Seen {
    UINT msg;
    LPARAM lParam;
    bool operator==(const Seen& o) const { return msg == o.msg && lParam == o.lParam; }
};
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{" << s.msg << ", " << LOWORD(s.lParam) << "," << HIWORD(s.lParam) << "}";
}
std::vector<Seen> g_bar_saw;
WNDPROC g_bar_own = nullptr;
std::vector<std::pair<WPARAM, LPARAM>> g_companion_heard;

LRESULT bar_recorder(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) g_bar_saw.push_back(Seen{msg, lParam});
    return CallWindowProc(g_bar_own, hwnd, msg, wParam, lParam);
}

LRESULT companion_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == 3083) g_companion_heard.emplace_back(wParam, lParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The presses and releases the program's main windows got.
std::vector<std::pair<HWND, UINT>> g_main_saw;

LRESULT plain_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) g_main_saw.emplace_back(hwnd, msg);
    if (msg == WM_APP) SetFocus(reinterpret_cast<HWND>(lParam));
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Programs the engine starts, as the device's own programs at fixed paths:
// each notes its command line.
constexpr const char16_t* kPivranePath = u"\\Windows\\Pivrane.exe";
constexpr const char16_t* kRovaskOptionPath = u"\\Windows\\Rovask Option.Exe";
std::vector<std::u16string> g_pivrane_runs;
std::vector<std::u16string> g_rovask_option_runs;

int pivrane_main(HINSTANCE, HINSTANCE, LPWSTR cmdline, int) {
    g_pivrane_runs.emplace_back(cmdline != nullptr ? cmdline : u"");
    return 0;
}
int rovask_option_main(HINSTANCE, HINSTANCE, LPWSTR cmdline, int) {
    g_rovask_option_runs.emplace_back(cmdline != nullptr ? cmdline : u"");
    return 0;
}
const bool g_programs_registered = device::register_builtin_program(kPivranePath, pivrane_main) &&
                                   device::register_builtin_program(kRovaskOptionPath, rovask_option_main);

// Puts the stub file of one of the device's own programs in place.
void place_program(const char16_t* path) {
    ce::FILE* f = _wfopen(path, u"wb");
    ASSERT_NE(f, nullptr);
    fputs("device-program\n", f);
    fclose(f);
}

// Sets a value under the companion's registry key.
void set_companion_value(const char16_t* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    RegCreateKeyEx(HKEY_CURRENT_USER, kCompanionKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    RegSetValueEx(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

// A program thread with the windows a task switch must tell apart, and a
// companion window.
struct Program {
    HANDLE ready = nullptr;
    std::vector<HWND> mains;  // "One", "Two", "Three", top to bottom after creation
    HWND dialog = nullptr;    // "Dialog" with a focused list view
    HWND list = nullptr;
    HWND companion = nullptr;
};

DWORD program_thread(void* param) {
    auto* p = static_cast<Program*>(param);
    WNDCLASS wc;
    wc.lpfnWndProc = plain_proc;
    wc.lpszClassName = u"Main";
    RegisterClass(&wc);
    wc.lpfnWndProc = companion_proc;
    wc.lpszClassName = u"RovaskHook";
    RegisterClass(&wc);
    auto make = [](const char16_t* title, DWORD style, HWND owner) {
        return CreateWindowEx(0, u"Main", title, WS_VISIBLE | style, 0, 26, 240, 268, owner, nullptr, nullptr, nullptr);
    };
    for (const char16_t* title : {u"Three", u"Two", u"One"}) p->mains.insert(p->mains.begin(), make(title, 0, nullptr));
    make(u"Owned", 0, p->mains[0]);
    make(u"Popup", WS_POPUP, nullptr);
    make(u"", 0, nullptr);
    make(u"SECRET", 0, nullptr);
    make(u"\u0160KODA", 0, nullptr);  // hidden by a title of small letters beyond Latin-1
    p->dialog = make(u"Dialog", 0, nullptr);
    p->list = CreateWindowEx(0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 240, 200, p->dialog,
                             reinterpret_cast<HMENU>(5), nullptr, nullptr);
    p->companion = CreateWindowEx(0, u"RovaskHook", u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    SetEvent(p->ready);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return 0;
}

class GestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_programs_registered);
        g_bar_saw.clear();
        g_companion_heard.clear();
        g_main_saw.clear();
        g_pivrane_runs.clear();
        g_rovask_option_runs.clear();
        device::Device::boot(device::Config{});
        engine_test::start_program(&program_, program_thread);
        task_bar_ = FindWindow(u"HHTaskBar", nullptr);
        g_bar_own = reinterpret_cast<WNDPROC>(
            SetWindowLong(task_bar_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(bar_recorder)));
    }
    void TearDown() override {
        if (g_engine.active) ShutdownEngine();
        device::Device::shutdown();
    }

    void start_engine(const char* settings = "") {
        engine_test::start_engine(settings);
        g_engine.companionWindow = program_.companion;
    }
    static void settle() { engine_test::settle(); }
    static void touch(Touch kind, int x, int y) { engine_test::touch(kind, x, y); }
    static std::u16string title(HWND w) {
        char16_t text[64] = {};
        GetWindowText(w, text, 64);
        return text;
    }
    static std::vector<std::u16string> open_menu() {
        std::vector<device::OpenMenuItem> items;
        std::vector<std::u16string> texts;
        if (device::open_menu_items(&items))
            for (const auto& item : items) texts.push_back(item.text);
        return texts;
    }

    Program program_;
    HWND task_bar_ = nullptr;
};

// Next alternates between the two programs on top; Last brings the
// bottom-most program forward each time. Owned, pop-up, untitled and hidden
// windows (in any letter case of the code page) and the desktop never come
// forward.
TEST_F(GestureTest, TheTaskSwitchSkipsWhatIsNoProgramsMainWindow) {
    start_engine("HIDDEN secret\r\nHIDDEN \x9a" "koda\r\n");
    SetForegroundWindow(program_.mains[0]);
    settle();
    std::vector<std::u16string> seen;
    for (int i = 0; i < 3; ++i) {
        SwitchTask(SwitchMode::Next);
        settle();
        seen.push_back(title(GetForegroundWindow()));
    }
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"Dialog", u"One", u"Dialog"}));
    seen.clear();
    for (int i = 0; i < 5; ++i) {
        SwitchTask(SwitchMode::Last);
        settle();
        seen.push_back(title(GetForegroundWindow()));
    }
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"Three", u"Two", u"One", u"Dialog", u"Three"}));
}

// A quick tap on the task bar reaches its own procedure once, as a press and
// a release where the finger touched and left; a release that follows no
// recorded press resets the count and plays nothing.
TEST_F(GestureTest, BarTapsArePlayedBackOncePerTap) {
    start_engine();
    touch(Touch::Down, 100, 10);
    EXPECT_TRUE(g_bar_saw.empty()) << "the press waits for the release";
    Sleep(100);
    touch(Touch::Up, 104, 12);
    EXPECT_EQ(g_bar_saw, (std::vector<Seen>{{WM_LBUTTONDOWN, MAKELPARAM(100, 10)}, {WM_LBUTTONUP, MAKELPARAM(104, 12)}}));
    EXPECT_EQ(g_engine.barTapCount, 0);

    g_bar_saw.clear();
    touch(Touch::Down, 100, 10);
    g_engine.barTapCount = 0;  // the press is not counted
    touch(Touch::Up, 100, 10);
    EXPECT_TRUE(g_bar_saw.empty());
    EXPECT_EQ(g_engine.barTapCount, 0);
    g_engine.barTapCount = 1;  // a press whose release never came: the next press starts afresh
    touch(Touch::Down, 120, 10);
    touch(Touch::Up, 120, 10);
    EXPECT_EQ(g_bar_saw.size(), 2u);

    // After a hold (whose release the recogniser swallows) the next tap works.
    g_bar_saw.clear();
    touch(Touch::Down, 120, 10);
    Sleep(700);
    settle();
    touch(Touch::Up, 120, 10);
    touch(Touch::Down, 130, 10);
    touch(Touch::Up, 130, 10);
    EXPECT_EQ(g_bar_saw, (std::vector<Seen>{{WM_LBUTTONDOWN, MAKELPARAM(130, 10)}, {WM_LBUTTONUP, MAKELPARAM(130, 10)}}));
}

// A stroke that starts on the task bar and ends elsewhere leaves no press
// behind to spoil the next tap: neither one that lifts off the bar (its
// release goes to the window under the finger) nor one the companion takes.
TEST_F(GestureTest, TheNextBarTapWorksAfterAStrokeFromTheBar) {
    DWORD seven = 7;
    set_companion_value(u"Gesture", REG_DWORD, &seven, 4);
    start_engine();
    SetForegroundWindow(program_.mains[0]);
    settle();
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
        std::vector<std::pair<WPARAM, LPARAM>> companion_heard;
        int count_after;  // the press stays counted until the next one
    };
    const Case cases[] = {
        {"down off the bar", 100, 10, 100, 150, {}, 1},
        {"the companion's, from the right end", 230, 10, 180, 10, {{1, 7}}, 0},
    };
    for (const Case& c : cases) {
        g_bar_saw.clear();
        g_companion_heard.clear();
        touch(Touch::Down, c.x1, c.y1);
        touch(Touch::Move, (c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2);
        touch(Touch::Up, c.x2, c.y2);
        EXPECT_EQ(g_companion_heard, c.companion_heard) << c.what;
        EXPECT_EQ(g_engine.barTapCount, c.count_after) << c.what;
        EXPECT_EQ(title(GetForegroundWindow()), u"One") << c.what;
        touch(Touch::Down, 120, 10);
        touch(Touch::Up, 120, 10);
        EXPECT_EQ(g_bar_saw, (std::vector<Seen>{{WM_LBUTTONDOWN, MAKELPARAM(120, 10)}, {WM_LBUTTONUP, MAKELPARAM(120, 10)}}))
            << c.what;
    }
}

// A stroke's release is the engine's: the window where the stroke began gets
// the press but never the release, whether the stroke starts the program of
// its direction (from the engine's folder, the touch-down's screen y as its
// command line) or switches to the program used before.
TEST_F(GestureTest, AStrokesReleaseNeverReachesTheProgramWindow) {
    place_program(kPivranePath);
    struct Case {
        const char* what;
        const char* settings;
        std::vector<std::u16string> pivrane_runs;
        std::u16string foreground;
    };
    const Case cases[] = {
        {"a program start", "FORWARD\tPivrane.exe\r\n", {u"150"}, u"Two"},
        {"a task switch", "", {}, u"Dialog"},
    };
    for (const Case& c : cases) {
        start_engine(c.settings);
        std::u16string folder = u"\\Windows\\";
        folder.copy(g_engine.programFolder, folder.size());
        g_engine.programFolder[folder.size()] = 0;
        SetForegroundWindow(program_.mains[1]);
        settle();
        g_main_saw.clear();
        g_pivrane_runs.clear();
        touch(Touch::Down, 60, 150);
        touch(Touch::Move, 80, 150);
        touch(Touch::Up, 100, 150);
        EXPECT_EQ(g_main_saw, (std::vector<std::pair<HWND, UINT>>{{program_.mains[1], WM_LBUTTONDOWN}})) << c.what;
        EXPECT_EQ(g_pivrane_runs, c.pivrane_runs) << c.what;
        EXPECT_EQ(title(GetForegroundWindow()), c.foreground) << c.what;
        ShutdownEngine();
    }
}

// "Rovask Option" starts the companion's options program from the folder in
// "RovaskPath" and then looks for the companion's window again.
TEST_F(GestureTest, CompanionOptionsStartFromTheirFolderAndTheCompanionIsFoundAgain) {
    place_program(kRovaskOptionPath);
    const char16_t folder[] = u"\\Windows";
    set_companion_value(u"RovaskPath", REG_SZ, folder, sizeof folder);
    start_engine();
    g_engine.companionWindow = nullptr;  // not known yet
    SendMessage(task_bar_, WM_COMMAND, IDM_COMPANION_OPTIONS, 0);
    settle();
    EXPECT_EQ(g_rovask_option_runs, std::vector<std::u16string>{u""});
    EXPECT_EQ(g_engine.companionWindow.load(), program_.companion);
}

// The right end goes to the companion when "Tab and Hold" (a hold) or "Tab"
// (a tap) is not 0; the square ends exactly at the bar's height.
TEST_F(GestureTest, TheCompanionClaimsTheTaskBarsRightEnd) {
    DWORD two = 2, three = 3;
    set_companion_value(u"Tab and Hold", REG_DWORD, &two, 4);
    set_companion_value(u"Tab", REG_DWORD, &three, 4);
    start_engine();
    for (int x : {215, 214}) {
        touch(Touch::Down, x, 10);
        Sleep(700);
        settle();
        touch(Touch::Up, x, 10);
        settle();
    }
    EXPECT_EQ(g_companion_heard, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 2}}));
    g_companion_heard.clear();
    g_bar_saw.clear();
    touch(Touch::Down, 215, 10);
    touch(Touch::Up, 215, 10);
    EXPECT_EQ(g_companion_heard, (std::vector<std::pair<WPARAM, LPARAM>>{{1, 3}}));
    EXPECT_TRUE(g_bar_saw.empty());
    touch(Touch::Down, 214, 10);
    touch(Touch::Up, 214, 10);
    EXPECT_EQ(g_bar_saw.size(), 2u) << "left of the square a tap is played back";
    EXPECT_EQ(g_companion_heard.size(), 1u);
}

// A hold on the left end opens the engine menu, its items following the two
// switches; the menu is built anew for every hold.
TEST_F(GestureTest, TheEngineMenuFollowsTheSwitches) {
    struct Case {
        bool task_switch_off, scroll_off;
        std::vector<std::u16string> items;
    };
    const Case cases[] = {
        {false, false, {u"Disable Pivrane", u"Disable Scrolling", u"Disable All", u"-", u"Zemrick Option"}},
        {false, true, {u"Disable Pivrane", u"Enable Scrolling", u"Enable All", u"-", u"Zemrick Option"}},
        {true, false, {u"Enable Pivrane", u"Disable Scrolling", u"Enable All", u"-", u"Zemrick Option"}},
        {true, true, {u"Enable Pivrane", u"Enable Scrolling", u"Enable All", u"-", u"Zemrick Option"}},
    };
    start_engine();
    for (const Case& c : cases) {
        g_engine.taskSwitchDisabled = c.task_switch_off;
        g_engine.scrollDisabled = c.scroll_off;
        touch(Touch::Down, 25, 10);
        Sleep(700);
        settle();
        EXPECT_EQ(open_menu(), c.items) << c.task_switch_off << c.scroll_off;
        touch(Touch::Down, 120, 200);  // outside the menu: it closes without a command
        touch(Touch::Up, 120, 200);
        EXPECT_TRUE(open_menu().empty());
    }
    touch(Touch::Down, 26, 10);  // just right of the left square: a hold without a menu
    Sleep(700);
    settle();
    EXPECT_TRUE(open_menu().empty());
    touch(Touch::Up, 26, 10);
}

// 10502 toggles the hold selection of the focused list view among the
// window's children; with task switching off it does nothing.
TEST_F(GestureTest, CommandToggleHoldSelectReachesTheFocusedList) {
    start_engine();
    SetForegroundWindow(program_.dialog);
    settle();
    SendMessage(program_.dialog, WM_APP, 0, reinterpret_cast<LPARAM>(program_.list));  // focus is set on its own thread
    int slot = FindAttachSlot(program_.list);
    ASSERT_GE(slot, 0);
    bool before = g_engine.holdSelect[slot].load();
    SendMessage(program_.dialog, WM_COMMAND, IDM_TOGGLE_HOLDSELECT, 0);
    EXPECT_EQ(g_engine.holdSelect[slot].load(), !before);
    g_engine.taskSwitchDisabled = true;
    SendMessage(program_.dialog, WM_COMMAND, IDM_TOGGLE_HOLDSELECT, 0);
    EXPECT_EQ(g_engine.holdSelect[slot].load(), !before);
    g_engine.taskSwitchDisabled = false;
    SendMessage(program_.dialog, WM_COMMAND, MAKEWPARAM(IDM_TOGGLE_HOLDSELECT, 1), 0);  // a notification: left alone
    EXPECT_EQ(g_engine.holdSelect[slot].load(), !before);
}

}  // namespace
