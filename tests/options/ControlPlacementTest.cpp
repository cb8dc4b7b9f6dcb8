// Every page and dialog of Options on every screen the product meets: no
// control leaves its window's client area or reaches under the menu bar, and
// no two controls overlap; the list pages' first layout is the one a
// rotation there and back gives.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "options/OptionsProgram.h"

namespace {

using namespace ce;
using options_test::OptionsProgram;

struct Placed {
    int id;
    std::u16string text;
    RECT r;  // in the parent's client coordinates
};

bool Overlap(const RECT& a, const RECT& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Show(const Placed& p) {
    std::ostringstream os;
    os << "#" << p.id << " \"" << std::string(p.text.begin(), p.text.end()) << "\" (" << p.r.left << "," << p.r.top
       << ")-(" << p.r.right << "," << p.r.bottom << ")";
    return os.str();
}

class ControlPlacement : public OptionsProgram {
protected:
    // The shown children of a window, in its client coordinates.
    static std::vector<Placed> Controls(HWND parent) {
        std::vector<Placed> out;
        for (HWND c = GetWindow(parent, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
            if (!IsWindowVisible(c)) continue;
            char16_t text[64] = {};
            GetWindowText(c, text, 64);
            const RECT r = ChildRect(parent, GetDlgCtrlID(c));
            out.push_back(Placed{GetDlgCtrlID(c), text, r});
        }
        return out;
    }
    // What is wrong with the controls of a window: one that leaves its client
    // area or reaches under the menu bar (bar: the window whose bar counts),
    // two that overlap. Empty when nothing is.
    static std::string Faults(HWND parent, HWND bar) {
        std::string faults;
        RECT client;
        GetClientRect(parent, &client);
        RECT menu{};
        if (HWND menuBar = SHFindMenuBar(bar)) {
            GetWindowRect(menuBar, &menu);
            POINT tl{menu.left, menu.top}, br{menu.right, menu.bottom};
            ScreenToClient(parent, &tl);
            ScreenToClient(parent, &br);
            menu = RECT{tl.x, tl.y, br.x, br.y};
        }
        const std::vector<Placed> controls = Controls(parent);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const RECT& r = controls[i].r;
            if (r.left < client.left || r.top < client.top || r.right > client.right || r.bottom > client.bottom)
                faults += "  leaves the window: " + Show(controls[i]) + "\n";
            if (Overlap(r, menu)) faults += "  under the menu bar: " + Show(controls[i]) + "\n";
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                if (Overlap(r, controls[j].r)) faults += "  overlap: " + Show(controls[i]) + " and " + Show(controls[j]) + "\n";
        }
        return faults;
    }
    static std::vector<std::string> Rects(HWND parent) {
        std::vector<std::string> out;
        for (const Placed& p : Controls(parent)) out.push_back(Show(p));
        return out;
    }
    // Opens a dialog with a tap on a page's button, checks it and cancels it.
    void CheckDialog(HWND page, int button, const std::string& what) {
        TapControl(page, button);
        HWND dialog = GetForegroundWindow();
        ASSERT_NE(dialog, sheet_) << what;
        EXPECT_EQ(Faults(dialog, dialog), "") << what;
        TapKey(dialog, false);
        ASSERT_EQ(GetForegroundWindow(), sheet_) << what;
    }
};

TEST_F(ControlPlacement, NoControlLeavesItsWindowOrCoversAnother) {
    const SIZE screens[] = {{240, 320}, {320, 240}, {320, 320}, {480, 480}, {480, 640}, {640, 480}};
    const char* const pages[] = {"General", "Touch", "Alt-Tab"};
    for (const SIZE& screen : screens) {
        const std::string size = std::to_string(screen.cx) + "x" + std::to_string(screen.cy);
        Boot(screen.cx, screen.cy);
        Open();
        for (int tab = 0; tab < 3; ++tab) {
            ShowTab(tab);
            const HWND page = Page();
            const std::string what = size + " " + pages[tab];
            EXPECT_EQ(Faults(page, sheet_), "") << what;
            // A rotation there and back lays the page out as it was first.
            const std::vector<std::string> first = Rects(page);
            device::rotate_screen();
            settle();
            EXPECT_EQ(Faults(page, sheet_), "") << what << ", turned";
            device::rotate_screen();
            settle();
            EXPECT_EQ(Rects(page), first) << what << ", turned back";
        }
        CheckDialog(Page(), 1025, size + " hide-title dialog");
        ShowTab(1);
        CheckDialog(Page(), 1025, size + " file browser");
        CheckDialog(Page(), 1033, size + " installed-programs picker");
        TapKey(sheet_, true);
        Choose(u"About");
        HWND about = GetForegroundWindow();
        ASSERT_NE(about, sheet_) << size;
        EXPECT_EQ(Faults(about, about), "") << size << " About box";
        TapKey(about, false);
        Close();
        device::Device::shutdown();
    }
}

}  // namespace
