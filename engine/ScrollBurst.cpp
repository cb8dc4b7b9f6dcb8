#include "engine/ScrollBurst.h"

#include <cstdlib>
#include <memory>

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

// What a burst thread is given. StartBurst learns the thread started before
// it only once the new thread exists, so the new one reads `predecessor`
// after `known` is set.
struct BurstStart {
    Axis axis;
    unsigned number;
    ce::HANDLE known;        // manual-reset: `predecessor` is filled in
    ce::HANDLE predecessor;  // the burst thread started before this one, or null
};

// Gives up a burst that never ran: its state goes, unless a newer burst holds it.
void abandon(BurstStart* start) {
    unsigned mine = start->number;
    g_engine.burstRunning.compare_exchange_strong(mine, 0);
    if (start->known != nullptr) ce::CloseHandle(start->known);
    delete start;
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
    auto* start = new BurstStart{axis, number, ce::CreateEvent(nullptr, ce::TRUE, ce::FALSE, nullptr), nullptr};
    ce::HANDLE thread =
        start->known != nullptr ? ce::CreateThread(nullptr, 0, ScrollBurstThread, start, 0, nullptr) : nullptr;
    if (thread == nullptr) {
        abandon(start);
        return;
    }
    start->predecessor = s.burstThread.exchange(thread);
    ce::SetEvent(start->known);
}

ce::DWORD ScrollBurstThread(void* param) {
    EngineState& s = g_engine;
    // Freed here, also when the device ends the thread with its program.
    std::unique_ptr<BurstStart> start(static_cast<BurstStart*>(param));
    const Direction& d = kBurstDirections[start->axis == Axis::Horizontal ? 1 : 0];
    unsigned mine = start->number;
    ce::HWND target = s.burstTarget;
    bool towards = start->axis == Axis::Horizontal ? s.burstRight.load() : s.burstDown.load();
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
    // This thread leaves only after the one started before it (which a newer
    // burst has stopped, so it is at most finishing a step): whoever waits
    // for the latest burst thread waits for them all.
    ce::WaitForSingleObject(start->known, ce::INFINITE);
    ce::CloseHandle(start->known);
    if (start->predecessor != nullptr) {
        ce::WaitForSingleObject(start->predecessor, ce::INFINITE);
        ce::CloseHandle(start->predecessor);
    }
    return 0;
}

bool WaitForBurstThreads(ce::DWORD timeoutMs) {
    ce::HANDLE latest = g_engine.burstThread.exchange(nullptr);
    if (latest == nullptr) return true;
    bool ended = ce::WaitForSingleObject(latest, timeoutMs) == ce::WAIT_OBJECT_0;
    ce::CloseHandle(latest);
    return ended;
}

bool EndBursts(ce::DWORD timeoutMs) {
    EngineState& s = g_engine;
    s.burstRunning = 0;
    s.burstSteps = 0;
    return WaitForBurstThreads(timeoutMs);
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
