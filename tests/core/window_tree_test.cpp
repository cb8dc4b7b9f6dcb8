// The walks of top-level and child windows, FindWindow and hit testing.
#include "DeviceTest.h"

namespace coretest {
namespace {

using namespace ce;

// Follows the next-sibling links from first, which is included, to the end; a null start gives an
// empty list. It does not go down into children.
std::vector<HWND> walk(HWND first) {
    std::vector<HWND> out;
    for (HWND h = first; h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
    return out;
}

// Callback for EnumWindows and EnumChildWindows: param carries the address of the caller's vector,
// and returning TRUE keeps the enumeration going.
BOOL collect(HWND hwnd, LPARAM param) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
    return TRUE;
}

// The shell's topmost bars and its hidden input panel, when the device has
// them, stay in front of every program.
std::vector<HWND> with_shell_bars(std::vector<HWND> programs) {
    std::vector<HWND> out;
    // A bar the device lacks is skipped, so the same expectation holds with or without it.
    for (const char16_t* bar : {u"SipWndClass", u"MS_SIPBUTTON", u"HHTaskBar"})  // the later one is on top
        if (HWND h = FindWindow(bar, nullptr)) out.push_back(h);
    out.insert(out.end(), programs.begin(), programs.end());
    return out;
}

TEST_F(DeviceTest, TopLevelWalkIsZOrderTopmostFirstHiddenIncluded) {
    HWND desktop = GetDesktopWindow();
    ASSERT_NE(desktop, nullptr);
    HWND a = spawn_window(u"A");
    HWND b = spawn_window(u"B");
    HWND hidden = spawn_window(u"H", 0);
    HWND c = spawn_window(u"C");
    // A new window goes in front of the earlier programs, so these appear in reverse order of
    // creation, with the desktop at the back.
    std::vector<HWND> expected = with_shell_bars({c, hidden, b, a, desktop});
    EXPECT_EQ(walk(GetWindow(desktop, GW_HWNDFIRST)), expected);
    EXPECT_EQ(GetWindow(a, GW_HWNDLAST), desktop);
    std::vector<HWND> enumerated;
    EnumWindows(collect, reinterpret_cast<LPARAM>(&enumerated));
    EXPECT_EQ(enumerated, expected);

    ASSERT_TRUE(SetForegroundWindow(a));
    settle();
    // Only a moves, to the front of the programs but still behind the bars; c, hidden and b keep
    // their order among themselves.
    expected = with_shell_bars({a, c, hidden, b, desktop});
    EXPECT_EQ(walk(GetWindow(desktop, GW_HWNDFIRST)), expected);
    EXPECT_EQ(GetWindow(c, GW_HWNDPREV), a);
    EXPECT_EQ(GetForegroundWindow(), a);
}

TEST_F(DeviceTest, ChildChainInCreationOrderAndDepthFirstEnumeration) {
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"Box";
    RegisterClass(&wc);
    HWND p = CreateWindowEx(0, u"Box", u"P", 0, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    auto child = [&](HWND parent, int id) {
        // For a child window the menu argument carries its control id, which GetDlgItem and
        // GetDlgCtrlID read back below.
        return CreateWindowEx(0, u"Box", u"", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent,
                              reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    };
    HWND c1 = child(p, 1), c2 = child(p, 2), c3 = child(p, 3);
    // Made last but under c2: it is missing from the walk of p's children, and the enumeration
    // lists it straight after c2 and before c3, so depth rather than age sets its place.
    HWND g1 = child(c2, 21);
    EXPECT_EQ(walk(GetWindow(p, GW_CHILD)), (std::vector<HWND>{c1, c2, c3}));
    EXPECT_EQ(GetWindow(c3, GW_HWNDPREV), c2);
    EXPECT_EQ(GetWindow(c1, GW_HWNDPREV), nullptr);
    EXPECT_EQ(GetParent(g1), c2);
    EXPECT_TRUE(IsChild(p, g1));
    EXPECT_FALSE(IsChild(c1, g1));
    EXPECT_EQ(GetDlgItem(p, 3), c3);
    EXPECT_EQ(GetDlgCtrlID(g1), 21);
    std::vector<HWND> all;
    EnumChildWindows(p, collect, reinterpret_cast<LPARAM>(&all));
    EXPECT_EQ(all, (std::vector<HWND>{c1, c2, g1, c3}));
    DestroyWindow(p);
}

TEST_F(DeviceTest, FindWindowByClassAndTitleIgnoringCase) {
    HWND a = spawn_window(u"Alpha", 0);
    HWND b = spawn_window(u"Beta");
    EXPECT_EQ(FindWindow(u"recorder", nullptr), b);  // first in z-order
    // The title narrows the search: b lies in front but its title differs, so a is found behind
    // it.
    EXPECT_EQ(FindWindow(u"RECORDER", u"alpha"), a);  // hidden windows too
    EXPECT_EQ(FindWindow(nullptr, u"Beta"), b);
    EXPECT_EQ(FindWindow(u"DesktopExplorerWindow", u"Desktop"), GetDesktopWindow());
    // The class fits both windows but the title neither; class and title have to match on the same
    // window.
    EXPECT_EQ(FindWindow(u"Recorder", u"Gamma"), nullptr);
    EXPECT_EQ(FindWindow(u"NoSuchClass", nullptr), nullptr);
}

TEST_F(DeviceTest, HitTestFindsTheDeepestVisibleEnabledWindow) {
    WNDCLASS wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = u"Box";
    RegisterClass(&wc);
    HWND top = CreateWindowEx(0, u"Box", u"T", WS_VISIBLE, 20, 20, 200, 200, nullptr, nullptr, nullptr, nullptr);
    HWND panel = CreateWindowEx(0, u"Box", u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, top, nullptr, nullptr, nullptr);
    HWND button = CreateWindowEx(0, u"Box", u"", WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, panel, nullptr, nullptr, nullptr);
    HWND hidden = CreateWindowEx(0, u"Box", u"", WS_CHILD, 50, 50, 20, 20, panel, nullptr, nullptr, nullptr);
    struct Case {
        POINT pt;
        HWND expected;
    };
    // On screen, top covers 20 to 220, panel 30 to 130, button 35 to 55 and hidden 80 to 100, both
    // across and down. So {82, 82} lies within the hidden child, and {200, 200} past the panel but
    // inside top.
    const Case cases[] = {
        {{36, 36}, button},  // 20 + 10 + 5 + 1
        {{60, 60}, panel},   // button ends at 55
        {{82, 82}, panel},   // the hidden child is not hit
        {{200, 200}, top},
        {{5, 300}, GetDesktopWindow()},
    };
    for (const Case& c : cases) EXPECT_EQ(WindowFromPoint(c.pt), c.expected) << c.pt.x << "," << c.pt.y;
    EnableWindow(button, FALSE);
    EXPECT_EQ(WindowFromPoint(POINT{36, 36}), panel);  // a disabled child passes the touch on
    (void)hidden;
    DestroyWindow(top);
}

TEST_F(DeviceTest, WindowLongsStylesAndExtraBytes) {
    HWND a = spawn_window(u"A");
    EXPECT_TRUE(GetWindowLong(a, GWL_STYLE) & WS_VISIBLE);
    SetWindowLong(a, GWL_USERDATA, 1234);
    EXPECT_EQ(GetWindowLong(a, GWL_USERDATA), 1234);
    SetWindowLong(a, 4, 77);  // the recording class keeps 8 extra bytes
    EXPECT_EQ(GetWindowLong(a, 4), 77);
    // Offset 8 lies just past the extra bytes. The result 0 could also be a stored value, so the
    // last error tells the failure apart.
    EXPECT_EQ(GetWindowLong(a, 8), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    char16_t name[32];
    // The returned length leaves out the terminating null: 8 for Recorder here, and 1 for the
    // title A below.
    EXPECT_EQ(GetClassName(a, name, 32), 8);
    EXPECT_EQ(std::u16string(name), u"Recorder");
    char16_t title[4];
    EXPECT_EQ(GetWindowText(a, title, 4), 1);
    EXPECT_EQ(std::u16string(title), u"A");
}

}  // namespace
}  // namespace coretest
