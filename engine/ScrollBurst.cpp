#include "engine/ScrollBurst.h"

#include <cstdint>
#include <cstdlib>

#include "engine/EngineState.h"
#include "platform/api/controls.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace zemrick {

namespace {

struct Direction {
    ce::UINT message;
    int bar;
    ce::WPARAM towards;  // the finger moved down (right): the content follows it up (left)
    ce::WPARAM away;
};

// The content moves with the finger.
constexpr Direction kBurstDirections[] = {
    {ce::WM_VSCROLL, ce::SB_VERT, ce::SB_LINEUP, ce::SB_LINEDOWN},     // Axis::Vertical
    {ce::WM_HSCROLL, ce::SB_HORZ, ce::SB_LINELEFT, ce::SB_LINERIGHT},  // Axis::Horizontal
};

void* pack(Axis axis, unsigned number) {
    return reinterpret_cast<void*>((static_cast<std::uintptr_t>(number) << 1) | (axis == Axis::Horizontal ? 1 : 0));
}

}  // namespace

unsigned BurstSteps(int distance, ce::DWORD elapsedMs, Axis axis) {
    if (elapsedMs == 0) return 0;
    double factor = axis == Axis::Vertical ? kVerticalFlickFactor : kHorizontalFlickFactor;
    return static_cast<unsigned>(std::abs(distance) * factor / elapsedMs);
}

void StartBurst(Axis axis) {
    EngineState& s = g_engine;
    unsigned number = s.lastBurst.fetch_add(1) + 1;
    if (number == 0) number = s.lastBurst.fetch_add(1) + 1;  // 0 means no burst
    // The burst counts as running from here: a touch-down that comes before
    // its thread runs still stops it.
    s.burstRunning = number;
    ce::HANDLE thread = ce::CreateThread(nullptr, 0, ScrollBurstThread, pack(axis, number), 0, nullptr);
    if (thread == nullptr) {
        unsigned mine = number;
        s.burstRunning.compare_exchange_strong(mine, 0);
        return;
    }
    ce::CloseHandle(thread);
}

ce::DWORD ScrollBurstThread(void* param) {
    EngineState& s = g_engine;
    auto packed = reinterpret_cast<std::uintptr_t>(param);
    const Direction& d = kBurstDirections[packed & 1];
    auto mine = static_cast<unsigned>(packed >> 1);
    ce::HWND target = s.burstTarget;
    bool towards = (packed & 1) ? s.burstRight.load() : s.burstDown.load();
    int minimum = 0, maximum = 0;
    if (GetScrollRange(target, d.bar, &minimum, &maximum) && maximum != 0 && s.burstSteps != 0) {
        // No pause between steps: the burst goes as fast as the target
        // handles line steps, each on the target's own thread.
        for (unsigned i = 0; s.burstRunning == mine;) {
            ce::SendMessage(target, d.message, towards ? d.towards : d.away, 0);
            int position = GetScrollPosition(target, d.bar);
            if (position == minimum || position == maximum) break;
            if (++i >= s.burstSteps) break;
        }
    }
    if (s.burstRunning.compare_exchange_strong(mine, 0)) s.burstSteps = 0;
    return 0;
}

bool GetScrollRange(ce::HWND window, int bar, int* minimum, int* maximum) {
    ce::SCROLLINFO info;
    info.fMask = ce::SIF_RANGE;
    if (!ce::GetScrollInfo(window, bar, &info)) return false;
    *minimum = info.nMin;
    *maximum = info.nMax;
    return true;
}

int GetScrollPosition(ce::HWND window, int bar) {
    ce::SCROLLINFO info;
    info.fMask = ce::SIF_POS;
    return ce::GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

}  // namespace zemrick
