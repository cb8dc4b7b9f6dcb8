// ScrollProc: lists, trees, rich text, ink and web views follow the finger a
// line per movement event; a quick stroke sets off a burst when the finger
// leaves; in list views a tap selects and activates an item and a hold
// selects it alone.
#include <cstdlib>

#include "engine/Attach.h"
#include "engine/Procedures.h"
#include "engine/ScrollBurst.h"
#include "platform/api/controls.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace zemrick {

namespace {

constexpr int kTapRadiusPx = 32;        // a release closer than this on both axes is a tap
constexpr ce::DWORD kPauseLimitMs = 1000;  // a movement this long after the previous event re-anchors
constexpr ce::DWORD kFollowDelayMs = 500;  // from then on after touch-down, the anchor follows the finger

constexpr ce::UINT kSelectedFocused = ce::LVIS_SELECTED | ce::LVIS_FOCUSED;
constexpr ce::UINT kEmptyBox = 0x1000;   // state image 1
constexpr ce::UINT kTickedBox = 0x2000;  // state image 2

// The messages whose handling reads the control's place on the screen (the
// touch messages and a list's hold notice); every other message goes
// through without looking it up.
constexpr ce::UINT kPlacedMessages[] = {ce::WM_LBUTTONDOWN, ce::WM_MOUSEMOVE, ce::WM_LBUTTONUP, ce::WM_NOTIFY};

void set_item_state(ce::HWND list, int item, ce::UINT state, ce::UINT mask) {
    ce::LVITEM lvi;
    lvi.state = state;
    lvi.stateMask = mask;
    ce::SendMessage(list, ce::LVM_SETITEMSTATE, static_cast<ce::WPARAM>(item), reinterpret_cast<ce::LPARAM>(&lvi));
}

// A tap on a list view's item: select and focus it, tell the parent of the
// click, show the item, tick or clear its box when the tap was on it, tell
// the parent the item is activated, and give the list the focus. A tap on
// no item is left to the list (item -1 would mean every item).
void emulate_list_tap(ce::HWND list, ce::LPARAM lParam) {
    ce::LVHITTESTINFO hit;
    hit.pt = ClientPoint(lParam);
    ce::SendMessage(list, ce::LVM_HITTEST, 0, reinterpret_cast<ce::LPARAM>(&hit));
    if (hit.iItem < 0) return;
    ce::NMITEMACTIVATE nm;
    nm.hdr.hwndFrom = list;
    nm.hdr.idFrom = static_cast<ce::UINT_PTR>(ce::GetDlgCtrlID(list));
    nm.hdr.code = ce::NM_CLICK;
    nm.iItem = hit.iItem;
    nm.iSubItem = hit.iSubItem;
    nm.ptAction = hit.pt;
    int selected = static_cast<int>(
        ce::SendMessage(list, ce::LVM_GETNEXTITEM, static_cast<ce::WPARAM>(-1), ce::LVNI_SELECTED));
    set_item_state(list, selected, 0, kSelectedFocused);
    set_item_state(list, hit.iItem, kSelectedFocused, kSelectedFocused);
    ce::HWND parent = ce::GetParent(list);
    ce::SendMessage(parent, ce::WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<ce::LPARAM>(&nm));
    ce::SendMessage(list, ce::LVM_ENSUREVISIBLE, static_cast<ce::WPARAM>(hit.iItem), ce::TRUE);
    if (hit.flags & ce::LVHT_ONITEMSTATEICON) {
        ce::UINT image = static_cast<ce::UINT>(
            ce::SendMessage(list, ce::LVM_GETITEMSTATE, static_cast<ce::WPARAM>(hit.iItem), ce::LVIS_STATEIMAGEMASK));
        set_item_state(list, hit.iItem, image == kEmptyBox ? kTickedBox : kEmptyBox, ce::LVIS_STATEIMAGEMASK);
    }
    nm.hdr.code = ce::LVN_ITEMACTIVATE;
    ce::SendMessage(parent, ce::WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<ce::LPARAM>(&nm));
    ce::SetFocus(list);
}

// A hold on a list view's item selects it without activating it.
void select_held_item(const Entry& entry, ce::HWND list, const ce::NMRGINFO& hold) {
    ce::LVHITTESTINFO hit;
    hit.pt = ce::POINT{hold.ptAction.x - entry.rect.left, hold.ptAction.y - entry.rect.top};
    ce::SendMessage(list, ce::LVM_HITTEST, 0, reinterpret_cast<ce::LPARAM>(&hit));
    if (hit.iItem < 0) return;
    int mark = static_cast<int>(ce::SendMessage(list, ce::LVM_GETSELECTIONMARK, 0, 0));
    set_item_state(list, mark, 0, kSelectedFocused);
    set_item_state(list, hit.iItem, kSelectedFocused, kSelectedFocused);
}

ce::LRESULT on_button_down(const Entry& entry, ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    EngineState& s = g_engine;
    ce::DWORD now = ce::GetTickCount();
    ce::POINT p = ScreenPoint(entry, lParam);
    s.lastEventTick = now;
    s.anchorX = p.x;
    s.anchorY = p.y;
    s.tapCandidate = true;
    if (s.burstRunning != 0) {
        // This touch only stops the burst; the control never sees it.
        s.burstRunning = 0;
        s.burstSteps = 0;
        s.tapCandidate = false;
        return 0;
    }
    s.downTick = now;
    s.downX = p.x;
    s.downY = p.y;
    if ((entry.slot.traits & kTraitListView) && s.holdSelect[entry.slot.index]) {
        // The list never sees this press: a hold comes back as WM_NOTIFY
        // 1000 to the list itself, a tap reaches it through the tap emulation.
        ce::SHRGINFO info;
        info.hwndClient = hwnd;
        info.ptDown = ClientPoint(lParam);
        info.dwFlags = ce::SHRG_LONGDELAY;
        ce::SHRecognizeGesture(&info);
        return 0;
    }
    return PassOn(entry, hwnd, msg, wParam, lParam);
}

// One line step towards the finger along one axis; false when the control
// has no usable bar that way. The anchor stays where it is when the control
// is at an end of its range.
bool step_with_finger(ce::HWND hwnd, Axis axis, bool towards, bool* at_end) {
    int bar = axis == Axis::Vertical ? ce::SB_VERT : ce::SB_HORZ;
    int minimum = 0, maximum = 0;
    if (!GetScrollRange(hwnd, bar, &minimum, &maximum) || maximum == 0) return false;
    g_engine.tapCandidate = false;
    if (axis == Axis::Vertical)
        ce::SendMessage(hwnd, ce::WM_VSCROLL, towards ? ce::SB_LINEUP : ce::SB_LINEDOWN, 0);
    else
        ce::SendMessage(hwnd, ce::WM_HSCROLL, towards ? ce::SB_LINELEFT : ce::SB_LINERIGHT, 0);
    int position = GetScrollPosition(hwnd, bar);
    *at_end = position == minimum || position == maximum;
    return true;
}

ce::LRESULT on_move(const Entry& entry, ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    EngineState& s = g_engine;
    ce::POINT p = ScreenPoint(entry, lParam);
    ce::DWORD now = ce::GetTickCount();
    if (now - s.lastEventTick > kPauseLimitMs) {
        // After a rest the finger starts afresh here, and the touch is no
        // tap. This event counts as the last one, so the next movement
        // scrolls again from the new anchor.
        s.lastEventTick = now;
        s.anchorX = p.x;
        s.anchorY = p.y;
        s.tapCandidate = false;
        return PassOn(entry, hwnd, msg, wParam, lParam);
    }
    s.lastEventTick = now;
    // A finger that has travelled as far as a tap may not is dragging, even
    // where nothing scrolls (sideways in a list): its release is no tap.
    if (std::abs(p.x - s.downX) >= kTapRadiusPx || std::abs(p.y - s.downY) >= kTapRadiusPx) s.tapCandidate = false;
    int dx = p.x - s.anchorX, dy = p.y - s.anchorY;
    bool at_end = false;
    bool stepped;
    if (std::abs(dx) < std::abs(dy))
        stepped = step_with_finger(hwnd, Axis::Vertical, p.y > s.anchorY, &at_end);
    else  // sideways (ties included): only web views follow the finger
        stepped = (entry.slot.traits & kTraitHtmlView) && step_with_finger(hwnd, Axis::Horizontal, p.x > s.anchorX, &at_end);
    if (stepped && at_end) return PassOn(entry, hwnd, msg, wParam, lParam);
    if (now - s.downTick > kFollowDelayMs) {
        s.anchorX = p.x;
        s.anchorY = p.y;
    }
    return PassOn(entry, hwnd, msg, wParam, lParam);
}

ce::LRESULT on_button_up(const Entry& entry, ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    EngineState& s = g_engine;
    ce::POINT p = ScreenPoint(entry, lParam);
    int dx = p.x - s.anchorX, dy = p.y - s.anchorY;
    if (std::abs(dx) < kTapRadiusPx && std::abs(dy) < kTapRadiusPx) {
        if (s.tapCandidate && (entry.slot.traits & kTraitListView)) emulate_list_tap(hwnd, lParam);
        return PassOn(entry, hwnd, msg, wParam, lParam);
    }
    // A flick, measured from the anchor: the burst's length grows with its speed.
    s.burstTarget = hwnd;
    ce::DWORD elapsed = ce::GetTickCount() - s.downTick;
    if (std::abs(dx) < std::abs(dy)) {
        s.burstSteps = BurstSteps(dy, elapsed, Axis::Vertical);
        s.burstDown = p.y > s.anchorY;
        StartBurst(Axis::Vertical);
    } else {
        s.burstSteps = BurstSteps(dx, elapsed, Axis::Horizontal);
        s.burstRight = p.x > s.anchorX;
        StartBurst(Axis::Horizontal);
    }
    return PassOn(entry, hwnd, msg, wParam, lParam);
}

}  // namespace

ce::LRESULT ScrollProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    Entry entry;
    ce::LRESULT result = 0;
    if (!EnterProcedure(true, OneOf(msg, kPlacedMessages), hwnd, msg, wParam, lParam, &entry, &result))
        return result;
    switch (msg) {
        case ce::WM_LBUTTONDOWN: return on_button_down(entry, hwnd, msg, wParam, lParam);
        case ce::WM_MOUSEMOVE: return on_move(entry, hwnd, msg, wParam, lParam);
        case ce::WM_LBUTTONUP: return on_button_up(entry, hwnd, msg, wParam, lParam);
        case ce::WM_NOTIFY: {
            const auto* header = reinterpret_cast<const ce::NMHDR*>(lParam);
            if ((entry.slot.traits & kTraitListView) && header != nullptr && header->code == ce::GN_CONTEXTMENU)
                select_held_item(entry, hwnd, *reinterpret_cast<const ce::NMRGINFO*>(header));
            return PassOn(entry, hwnd, msg, wParam, lParam);
        }
        default: return PassOn(entry, hwnd, msg, wParam, lParam);
    }
}

}  // namespace zemrick
