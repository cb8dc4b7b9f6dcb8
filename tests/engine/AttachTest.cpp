// Attaching the engine to windows, re-scans and letting go, with the engine's
// code running in the test against a booted device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "device/core/Device.h"
#include "engine/Attach.h"
#include "engine/Engine.h"
#include "engine/EngineSettings.h"
#include "engine/Procedures.h"
#include "engine/Rescan.h"
#include "platform/api/controls.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace {

using namespace ce;
using namespace zemrick;

// Messages each window's own procedure got, by window.
std::map<HWND, std::vector<UINT>>& heard() {
    static std::map<HWND, std::vector<UINT>> m;
    return m;
}

LRESULT own_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg >= WM_APP) heard()[hwnd].push_back(msg);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

WNDPROC proc_of(HWND hwnd) { return reinterpret_cast<WNDPROC>(GetWindowLong(hwnd, GWL_WNDPROC)); }

class AttachTest : public ::testing::Test {
protected:
    void SetUp() override { boot(device::Config{}); }
    static void boot(const device::Config& config) {
        heard().clear();
        device::Device::boot(config);
        WNDCLASS wc;
        wc.lpfnWndProc = own_proc;
        wc.lpszClassName = u"Plain";
        RegisterClass(&wc);
    }
    void TearDown() override {
        if (g_engine.active) ShutdownEngine();
        device::Device::shutdown();
    }

    static void settle() {
        device::Device& dev = device::Device::get();
        device::Lock lk(dev.mu);
        dev.settle(lk, device::require_self());
    }

    static HWND make(const char16_t* cls, DWORD style, HWND parent = nullptr, RECT r = {0, 30, 240, 290}) {
        return CreateWindowEx(0, cls, u"", style | (parent != nullptr ? WS_CHILD : 0), r.left, r.top,
                              r.right - r.left, r.bottom - r.top, parent, nullptr, nullptr, nullptr);
    }

    // The engine as its start-up leaves it, with the first re-scan done.
    static void start_engine(const char* settings = "") {
        LoadEngineSettings(nullptr, nullptr);
        ReadSettingsText(g_engine, settings);
        wait_for_rescan();
    }

    static void wait_for_rescan() {
        settle();
        ASSERT_EQ(WaitForSingleObject(g_engine.rescanDoneEvent, 5000), WAIT_OBJECT_0);
        settle();
    }

    // The windows of the table in use, in slot order.
    static std::vector<HWND> table() {
        const AttachTable& t = g_engine.tables[g_engine.currentTable & 1];
        std::vector<HWND> out;
        for (unsigned i = 0; i < t.attachCount; ++i) out.push_back(t.slots[i].attachedWindow);
        return out;
    }
};

TEST_F(AttachTest, VisibleWindowsGetTheirProcedureParentsFirstAndHiddenTreesStayAlone) {
    HWND a = make(u"Plain", WS_VISIBLE);
    HWND list = make(u"SysListView32", WS_VISIBLE, a);
    HWND b = make(u"Plain", WS_VISIBLE, a);
    HWND c = make(u"Plain", WS_VISIBLE, b);
    HWND hidden = make(u"Plain", 0, a);
    HWND under_hidden = make(u"Plain", WS_VISIBLE, hidden);
    HWND hidden_top = make(u"Plain", 0);
    HWND under_hidden_top = make(u"Plain", WS_VISIBLE, hidden_top);
    start_engine();

    EXPECT_EQ(proc_of(a), GestureProc);
    EXPECT_EQ(proc_of(list), ScrollProc);
    EXPECT_EQ(proc_of(b), GestureProc);
    EXPECT_EQ(proc_of(c), GestureProc);
    for (HWND alone : {hidden, under_hidden, hidden_top, under_hidden_top}) EXPECT_EQ(proc_of(alone), own_proc);

    std::vector<HWND> t = table();
    auto at = std::find(t.begin(), t.end(), a);
    ASSERT_NE(at, t.end());
    EXPECT_EQ(std::vector<HWND>(at, at + 4), (std::vector<HWND>{a, list, b, c}));
    for (HWND w : t) EXPECT_EQ(std::count(t.begin(), t.end(), w), 1);

    // A second scan records nobody twice and finds the same order.
    RequestRescan();
    wait_for_rescan();
    EXPECT_EQ(table(), t);
    EXPECT_EQ(proc_of(a), GestureProc);

    ShutdownEngine();
    for (HWND w : {a, b, c, hidden, under_hidden, hidden_top, under_hidden_top}) EXPECT_EQ(proc_of(w), own_proc);
    EXPECT_NE(proc_of(list), ScrollProc);
    EXPECT_TRUE(table().empty());
}

TEST_F(AttachTest, HoldSelectionStaysWithTheSlotNumberWhileWindowsMove) {
    HWND first = make(u"Plain", WS_VISIBLE);
    HWND second = make(u"Plain", WS_VISIBLE);
    start_engine();
    int slot = FindAttachSlot(first);
    ASSERT_GE(slot, 0);
    g_engine.holdSelect[slot] = false;
    SetForegroundWindow(first);  // WM_ACTIVATE reaches attached windows: a re-scan in the new z-order
    wait_for_rescan();
    int moved = FindAttachSlot(first);
    ASSERT_GE(moved, 0);
    EXPECT_NE(moved, slot);
    EXPECT_EQ(FindAttachSlot(second), slot);
    EXPECT_FALSE(g_engine.holdSelect[slot]);
    EXPECT_TRUE(g_engine.holdSelect[moved]);
}

TEST(ClassTraitsTest, TheScrollableClassesIgnoreLetterCaseAndOnlyExactHtmlViewsScrollSideways) {
    struct Case {
        const char* name;
        bool scrollable;
        bool list_view;
        bool sideways;
    };
    const Case cases[] = {
        {"SysListView32", true, true, false},
        {"syslistview32", true, true, false},
        {"wce_SysListView32", true, false, false},
        {"WCE_SYSLISTVIEW32", true, false, false},
        {"SysTreeView32", true, false, false},
        {"SYSTREEVIEW32", true, false, false},
        {"wce_SysTreeView32", true, false, false},
        {"Wce_sysTreeView32", true, false, false},
        {"RICHEDIT50W", true, false, false},
        {"RichEdit50w", true, false, false},
        {"richink", true, false, false},
        {"RICHINK", true, false, false},
        {"PIEHTML", true, false, true},
        {"PieHtml", true, false, false},  // scrolls, but not sideways: that takes the exact spelling
        {"Webview", true, false, true},
        {"WEBVIEW", true, false, false},
        {"SysListView", false, false, false},
        {"SysListView32 ", false, false, false},
        {"RICHEDIT", false, false, false},
        {"Button", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        std::u16string name(c.name, c.name + std::strlen(c.name));
        unsigned traits = ClassTraits(name.c_str());
        EXPECT_EQ((traits & kTraitScrollable) != 0, c.scrollable) << '"' << c.name << '"';
        EXPECT_EQ((traits & kTraitListView) != 0, c.list_view) << '"' << c.name << '"';
        EXPECT_EQ((traits & kTraitHtmlView) != 0, c.sideways) << '"' << c.name << '"';
    }
}

WNDPROC engine_below = nullptr;
int subclass_calls = 0;
LRESULT subclass_on_top(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    ++subclass_calls;
    return CallWindowProc(engine_below, hwnd, msg, wParam, lParam);
}

// A program that puts its own procedure on top of the engine's on an attached
// window keeps its chain through a re-scan: the window stays in the table with
// the procedure it had before the engine, a message goes once through each
// procedure (no loop between the two).
TEST_F(AttachTest, AProgramsProcedureOnTopOfTheEnginesKeepsItsChainThroughAReScan) {
    HWND w = make(u"Plain", WS_VISIBLE);
    const WNDPROC own = proc_of(w);
    start_engine();
    ASSERT_EQ(proc_of(w), GestureProc);
    engine_below = reinterpret_cast<WNDPROC>(SetWindowLong(w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(subclass_on_top)));
    ASSERT_EQ(engine_below, GestureProc);
    RequestRescan();
    wait_for_rescan();
    EXPECT_EQ(proc_of(w), subclass_on_top);
    SlotView view;
    ASSERT_TRUE(ReadAttachSlot(w, &view));
    EXPECT_EQ(view.previous, own);
    subclass_calls = 0;
    SendMessage(w, WM_USER + 5, 0, 0);
    EXPECT_EQ(subclass_calls, 1);
}

// The stop leaves the re-scan events open: a program's thread may still be
// inside RequestRescan, past its look at the stop, and go on to wait on them
// and set them.
TEST_F(AttachTest, TheStopLeavesTheReScanEventsOpen) {
    start_engine();
    HANDLE done = g_engine.rescanDoneEvent;
    HANDLE request = g_engine.rescanRequestEvent;
    ShutdownEngine();
    EXPECT_EQ(WaitForSingleObject(done, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(done));
    EXPECT_TRUE(SetEvent(request));
    RequestRescan();  // after the stop: nothing happens
    settle();
    EXPECT_TRUE(table().empty());
}

TEST_F(AttachTest, TheProgramFilterLeavesMatchingProgramsAlone) {
    SHELLEXECUTEINFO info;
    info.lpFile = u"\\Windows\\testwin.exe";
    info.lpParameters = u"Filtered";
    ASSERT_TRUE(ShellExecuteEx(&info));
    settle();
    HWND program = FindWindow(u"TestWindow", u"Filtered");
    HWND taskbar = FindWindow(u"HHTaskBar", nullptr);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(taskbar, nullptr);
    struct Case {
        const char* settings;
        bool program_alone;
        bool shell_alone;
    };
    const Case cases[] = {
        {"", false, false},
        {"APP\ttestwin.exe\r\n", true, false},
        {"APP\tTestWin.exe\r\n", false, false},  // a case-sensitive substring of the path
        {"APP\t\\Windows\\\r\n", true, true},     // any program whose path holds the text
        {"ONLY\tTRUE\r\n", true, true},
        {"ONLY\tTRUE\r\nAPP\ttestwin\r\n", false, true},
    };
    for (const Case& c : cases) {
        start_engine(c.settings);
        SlotView view;
        ASSERT_TRUE(ReadAttachSlot(program, &view)) << c.settings;
        EXPECT_EQ((view.traits & kTraitPassAll) != 0, c.program_alone) << c.settings;
        ASSERT_TRUE(ReadAttachSlot(taskbar, &view)) << c.settings;
        EXPECT_EQ((view.traits & kTraitPassAll) != 0, c.shell_alone) << c.settings;
        ShutdownEngine();
    }
}

// A message already on its way to the engine's procedure when the engine let
// the window go still reaches the window's own procedure.
TEST_F(AttachTest, AMessageForAWindowTheTableNoLongerHoldsReachesItsOwnProcedure) {
    HWND w = make(u"Plain", WS_VISIBLE);
    HWND never = make(u"Plain", 0);
    start_engine();
    ASSERT_EQ(proc_of(w), GestureProc);
    ShowWindow(w, SW_HIDE);
    RequestRescan();
    wait_for_rescan();
    EXPECT_EQ(proc_of(w), own_proc);
    GestureProc(w, WM_APP + 1, 0, 0);  // in the table the re-scan replaced
    RequestRescan();
    wait_for_rescan();
    GestureProc(w, WM_APP + 2, 0, 0);  // in no table at all
    ScrollProc(never, WM_APP + 3, 0, 0);
    ShutdownEngine();
    GestureProc(w, WM_APP + 4, 0, 0);
    EXPECT_EQ(heard()[w], (std::vector<UINT>{WM_APP + 1, WM_APP + 2, WM_APP + 4}));
    EXPECT_EQ(heard()[never], (std::vector<UINT>{WM_APP + 3}));
}

TEST_F(AttachTest, MoreWindowsThanTheListsHoldAreLeftAlone) {
    std::vector<HWND> tops;
    for (int i = 0; i < 800; ++i) tops.push_back(make(u"Plain", WS_VISIBLE, nullptr, RECT{0, 30, 5, 35}));
    HWND parent = make(u"Plain", WS_VISIBLE);  // on top: scanned first
    std::vector<HWND> children;
    for (int i = 0; i < 300; ++i) children.push_back(make(u"Plain", WS_VISIBLE, parent, RECT{0, 0, 5, 5}));
    start_engine();
    const std::vector<HWND> full = table();
    EXPECT_EQ(full.size(), static_cast<std::size_t>(kAttachSlots));
    // Every window of the full table is found in its slot, and no other.
    for (std::size_t i = 0; i < full.size(); ++i) ASSERT_EQ(FindAttachSlot(full[i]), static_cast<int>(i));
    EXPECT_EQ(FindAttachSlot(tops.front()), -1);
    EXPECT_EQ(FindAttachSlot(children[256]), -1);
    // The first 256 children of a window are attached, the rest never; the
    // top-level windows fill the table up to its last slot.
    EXPECT_EQ(proc_of(children[255]), GestureProc);
    EXPECT_EQ(proc_of(children[256]), own_proc);
    EXPECT_EQ(proc_of(tops.front()), own_proc);
    ShutdownEngine();
    EXPECT_EQ(proc_of(children[0]), own_proc);
    EXPECT_TRUE(std::all_of(tops.begin(), tops.end(), [](HWND w) { return proc_of(w) == own_proc; }));
}

// Windows on threads of their own, each answering a stream of posted
// messages while re-scans come and go: every message arrives exactly once.
struct Program {
    HANDLE ready;
    std::vector<HWND> windows;
};

DWORD program_thread(void* param) {
    auto* p = static_cast<Program*>(param);
    for (int i = 0; i < 4; ++i) {
        HWND top = CreateWindowEx(0, u"Plain", u"P", WS_VISIBLE, 0, 30, 240, 260, nullptr, nullptr, nullptr, nullptr);
        p->windows.push_back(top);
        p->windows.push_back(
            CreateWindowEx(0, u"Plain", u"", WS_VISIBLE | WS_CHILD, 0, 0, 50, 50, top, nullptr, nullptr, nullptr));
    }
    SetEvent(p->ready);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    return 0;
}

// The device hands the running thread over at every Nth window call, so that
// the programs' threads take their messages while a re-scan is half done:
// between the moment it gives a window the engine's procedure and the
// switch-over to its new table, and while it lets windows go.
class AttachRaceTest : public AttachTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void SetUp() override {
        device::Config config;
        config.preempt_every = GetParam();
        boot(config);
    }
};

TEST_P(AttachRaceTest, ReScansRacingAStreamOfMessagesLoseNothing) {
    constexpr int kPrograms = 4;
    constexpr int kRounds = 60;
    constexpr int kMessagesPerRound = 4;
    Program programs[kPrograms];
    for (Program& p : programs) {
        p.ready = CreateEvent(nullptr, TRUE, FALSE, nullptr);
        CloseHandle(CreateThread(nullptr, 0, program_thread, &p, 0, nullptr));
        WaitForSingleObject(p.ready, INFINITE);
        CloseHandle(p.ready);
    }
    start_engine();
    std::vector<HWND> all;
    for (Program& p : programs) all.insert(all.end(), p.windows.begin(), p.windows.end());
    std::vector<UINT> expected;
    for (int round = 0; round < kRounds; ++round) {
        // Activations start re-scans on the programs' threads; more come from here.
        SetForegroundWindow(programs[round % kPrograms].windows[2 * (round % 4)]);
        if (round % 3 == 0) RequestRescan();
        // Windows come and go, so that re-scans attach windows afresh and let
        // others go.
        ShowWindow(programs[round % kPrograms].windows[2 * (round / (2 * kPrograms) % 4)],
                   round / kPrograms % 2 == 0 ? SW_HIDE : SW_SHOWNA);
        // The messages stream in while the re-scan runs: every look at a
        // window lets the other threads go on.
        for (int i = 0; i < kMessagesPerRound; ++i) {
            UINT msg = WM_APP + (round * kMessagesPerRound + i) % 64;
            for (HWND w : all)
                if (IsWindow(w)) PostMessage(w, msg, 0, 0);
            expected.push_back(msg);
        }
        Sleep(1);
    }
    settle();
    ShutdownEngine();
    settle();
    for (HWND w : all) {
        EXPECT_EQ(heard()[w], expected);
        EXPECT_EQ(proc_of(w), own_proc);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFewWindowCalls, AttachRaceTest, ::testing::Values(1u, 2u, 3u, 5u));

}  // namespace
