// GestureProc: program windows, dialogs, buttons and the bars. A straight
// stroke starts the program its direction names or brings another program to
// the front; on the task bar, the menu bar and the soft-key bar the engine
// takes every press for itself, plays quick taps back to the bar, opens its
// menu on a hold at the left end and hands the right end to the companion.
#include <cstdlib>

#include "engine/Attach.h"
#include "engine/Companion.h"
#include "engine/Gestures.h"
#include "engine/Procedures.h"
#include "engine/Text.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace zemrick {

namespace {

constexpr ce::DWORD kHoldAnswer = 1000;     // what the recogniser answers for a hold
constexpr ce::DWORD kCompanionWaitMs = 50;  // for the companion's options program to show its window

// The messages whose handling reads the window's place on the screen; every
// other message goes through without looking it up.
constexpr ce::UINT kPlacedMessages[] = {ce::WM_LBUTTONDOWN, ce::WM_LBUTTONUP};

// The companion claims a touch on the task bar's right end when it runs and
// the named registry number is not 0: it gets WM_ENGINE_EVENT and true comes back.
bool companion_claims(const char16_t* valueName, ce::WPARAM kind) {
    ce::DWORD value = 0;
    if (!ReadDwordValue(ce::HKEY_CURRENT_USER, kCompanionKey, valueName, &value) || value == 0) return false;
    ce::HWND companion = g_engine.companionWindow;
    if (companion == nullptr) return false;
    ce::SendMessage(companion, WM_ENGINE_EVENT, kind, static_cast<ce::LPARAM>(value));
    return true;
}

ce::LRESULT consume_or_pass(const Entry& entry, ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    if (g_engine.taskSwitchDisabled) return PassOn(entry, hwnd, msg, wParam, lParam);
    return 0;
}

// A press on one of the three bars: held still at the left end it opens the
// engine menu, at the right end it goes to the companion; any other press is
// kept back and played to the bar at its release.
ce::LRESULT on_bar_press(const Entry& entry, ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    EngineState& s = g_engine;
    ce::SHRGINFO info;
    info.hwndClient = hwnd;
    info.ptDown = ClientPoint(lParam);
    info.dwFlags = ce::SHRG_RETURNCMD;
    if (ce::SHRecognizeGesture(&info) != kHoldAnswer) return consume_or_pass(entry, hwnd, msg, wParam, lParam);
    // The recogniser swallows a hold's release, so the press it counted
    // will never be paired: the next tap starts afresh.
    s.barTapCount = 0;
    if (InLeftSquare(entry.rect, info.ptDown.x)) {
        ShowEngineMenu(hwnd, info.ptDown);
        return consume_or_pass(entry, hwnd, msg, wParam, lParam);
    }
    if (InRightSquare(entry.rect, info.ptDown.x)) {
        if (s.taskSwitchDisabled) return PassOn(entry, hwnd, msg, wParam, lParam);
        companion_claims(u"Tab and Hold", 0);
        return 0;
    }
    return consume_or_pass(entry, hwnd, msg, wParam, lParam);
}

ce::LRESULT on_button_down(const Entry& entry, ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    EngineState& s = g_engine;
    unsigned traits = entry.slot.traits;
    if (!s.taskSwitchDisabled) {
        if (s.barsOnly && !(traits & kTraitBar)) return PassOn(entry, hwnd, msg, wParam, lParam);
        // A press on a bar starts a new pair: a press whose release went
        // elsewhere (a stroke that left the bar, or one the companion took)
        // must not spoil the next tap.
        if (traits & kTraitMenuBar) s.barTapCount = 1;
        ce::POINT p = ScreenPoint(entry, lParam);
        s.strokeStartX = p.x;
        s.strokeStartY = p.y;
        s.strokeDownClientX = static_cast<unsigned short>(ClientPoint(lParam).x);
        s.launchParameter = p.y;
        s.strokeWindow = hwnd;
    }
    if (!(traits & kTraitMenuBar)) return PassOn(entry, hwnd, msg, wParam, lParam);
    return on_bar_press(entry, hwnd, msg, wParam, lParam);
}

// A tap on one of the three bars: the press kept back and this release
// reach the bar's own procedure together, where the finger touched and left.
ce::LRESULT on_bar_tap(const Entry& entry, ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    EngineState& s = g_engine;
    if (++s.barTapCount != 2) {
        s.barTapCount = 0;
        return consume_or_pass(entry, hwnd, msg, wParam, lParam);
    }
    ce::POINT up = ClientPoint(lParam);
    if ((entry.slot.traits & kTraitTaskBar) && InRightSquare(entry.rect, up.x) && companion_claims(u"Tab", 1)) {
        s.barTapCount = 0;
        return consume_or_pass(entry, hwnd, msg, wParam, lParam);
    }
    if (s.taskSwitchDisabled) return PassOn(entry, hwnd, msg, wParam, lParam);
    ce::POINT p = ScreenPoint(entry, lParam);
    auto pack = [&](int x, int y) {
        return ce::MAKELPARAM(static_cast<ce::WORD>(x - entry.rect.left), static_cast<ce::WORD>(y - entry.rect.top));
    };
    ce::CallWindowProc(entry.slot.previous, hwnd, ce::WM_LBUTTONDOWN, ce::MK_LBUTTON, pack(s.strokeStartX, s.strokeStartY));
    ce::CallWindowProc(entry.slot.previous, hwnd, ce::WM_LBUTTONUP, 0, pack(p.x, p.y));
    s.barTapCount = 0;
    return 0;
}

// Consumes a stroke's release. A window that took the capture at the press
// (a button) waits for this release to let it go; without it the capture
// would swallow the program's next tap, so it is given up here, on the
// window's own thread.
ce::LRESULT consume_stroke_release(ce::HWND hwnd) {
    if (ce::GetCapture() == hwnd) ce::ReleaseCapture();
    return 0;
}

ce::LRESULT on_button_up(const Entry& entry, ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    EngineState& s = g_engine;
    unsigned traits = entry.slot.traits;
    if (hwnd != s.strokeWindow) return PassOn(entry, hwnd, msg, wParam, lParam);
    if (s.barsOnly && !(traits & kTraitBar)) return PassOn(entry, hwnd, msg, wParam, lParam);
    ce::POINT p = ScreenPoint(entry, lParam);
    Stroke stroke = ClassifyStroke(s.strokeStartX, s.strokeStartY, p.x, p.y);
    if (stroke == Stroke::Tap) {
        if (traits & kTraitMenuBar) return on_bar_tap(entry, hwnd, msg, wParam, lParam);
        return PassOn(entry, hwnd, msg, wParam, lParam);
    }
    if ((traits & kTraitTaskBar) && InRightSquare(entry.rect, s.strokeDownClientX) && companion_claims(u"Gesture", 1)) {
        s.barTapCount = 0;
        return consume_stroke_release(hwnd);
    }
    if (s.taskSwitchDisabled) return PassOn(entry, hwnd, msg, wParam, lParam);
    const char16_t* program = s.gestureProgram[DirectionOf(stroke)];
    if (program[0] != 0)
        StartProgram(program);
    else
        SwitchTask(FallbackMode(stroke, s.rightHanded));
    s.barTapCount = 0;
    return consume_stroke_release(hwnd);
}

// The focused list view among a window's direct children, or null.
ce::HWND focused_list_child(ce::HWND window) {
    ce::HWND focus = ce::GetFocus();
    for (ce::HWND child = ce::GetWindow(window, ce::GW_CHILD); child != nullptr;
         child = ce::GetWindow(child, ce::GW_HWNDNEXT)) {
        char16_t name[kEntryChars];
        if (ce::GetClassName(child, name, kEntryChars) > 0 && EqualIgnoringCase(name, u"SysListView32") &&
            child == focus)
            return child;
    }
    return nullptr;
}

void start_companion_options() {
    std::u16string folder = CompanionPath();
    if (folder.empty()) return;
    ExecuteQuietly(folder + u"\\Rovask Option.Exe", nullptr);
    ce::Sleep(kCompanionWaitMs);
    g_engine.companionWindow = ce::FindWindow(kCompanionClass, nullptr);
}

// The engine menu's commands, and 10502 from elsewhere. Every command goes
// on to the window's own procedure as well, which ignores what it does not know.
ce::LRESULT on_command(const Entry& entry, ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    EngineState& s = g_engine;
    if (ce::HIWORD(wParam) != 0 || lParam != 0) return PassOn(entry, hwnd, msg, wParam, lParam);
    switch (ce::LOWORD(wParam)) {
        case IDM_TOGGLE_TASKSWITCH:
            s.taskSwitchDisabled = !s.taskSwitchDisabled;
            WriteToggleFile();
            break;
        case IDM_TOGGLE_SCROLLING:
            s.scrollDisabled = !s.scrollDisabled;
            WriteToggleFile();
            break;
        case IDM_ENABLE_ALL:
            s.taskSwitchDisabled = false;
            s.scrollDisabled = false;
            WriteToggleFile();
            break;
        case IDM_DISABLE_ALL:
            s.taskSwitchDisabled = true;
            s.scrollDisabled = true;
            WriteToggleFile();
            break;
        case IDM_ENGINE_OPTIONS:
            StartProgram(u"Options.Exe");
            break;
        case IDM_COMPANION_OPTIONS:
            start_companion_options();
            break;
        case IDM_TOGGLE_HOLDSELECT:
            if (s.taskSwitchDisabled) break;
            if (ce::HWND list = focused_list_child(hwnd)) {
                int slot = FindAttachSlot(list);
                if (slot >= 0) {
                    // ScrollProc reads the flag on the list's thread meanwhile.
                    bool was = s.holdSelect[slot].load();
                    while (!s.holdSelect[slot].compare_exchange_weak(was, !was)) {
                    }
                }
            }
            break;
        default:
            break;
    }
    return PassOn(entry, hwnd, msg, wParam, lParam);
}

}  // namespace

bool InLeftSquare(const ce::RECT& bar, int x) { return x < bar.bottom - bar.top; }
bool InRightSquare(const ce::RECT& bar, int x) { return x > (bar.right - bar.left) - (bar.bottom - bar.top); }

Stroke ClassifyStroke(int startX, int startY, int endX, int endY) {
    int dx = endX - startX, dy = endY - startY;
    if (std::abs(dx) < kStrokeThresholdPx && std::abs(dy) < kStrokeThresholdPx) return Stroke::Tap;
    if (endX >= kCoordinateLimit || endY >= kCoordinateLimit || startX >= kCoordinateLimit ||
        startY >= kCoordinateLimit)
        return Stroke::Tap;
    if (std::abs(dx) > std::abs(dy)) return dx > 0 ? Stroke::Forward : Stroke::Backward;
    return dy > 0 ? Stroke::Downward : Stroke::Upward;  // ties are vertical
}

SwitchMode FallbackMode(Stroke direction, bool rightHanded) {
    switch (direction) {
        case Stroke::Forward: return rightHanded ? SwitchMode::Next : SwitchMode::Last;
        case Stroke::Backward: return rightHanded ? SwitchMode::Last : SwitchMode::Next;
        default: return SwitchMode::Next;
    }
}

GestureDirection DirectionOf(Stroke direction) {
    switch (direction) {
        case Stroke::Forward: return kForward;
        case Stroke::Backward: return kBackward;
        case Stroke::Downward: return kDownward;
        default: return kUpward;
    }
}

ce::LRESULT GestureProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    Entry entry;
    ce::LRESULT result = 0;
    if (!EnterProcedure(false, OneOf(msg, kPlacedMessages), hwnd, msg, wParam, lParam, &entry, &result))
        return result;
    switch (msg) {
        case ce::WM_LBUTTONDOWN: return on_button_down(entry, hwnd, msg, wParam, lParam);
        case ce::WM_LBUTTONUP: return on_button_up(entry, hwnd, msg, wParam, lParam);
        case ce::WM_COMMAND: return on_command(entry, hwnd, msg, wParam, lParam);
        default: return PassOn(entry, hwnd, msg, wParam, lParam);
    }
}

}  // namespace zemrick
