// The engine program: start-up, the hidden control window, the companion
// handshake and the orderly stop.
#include "engine/Engine.h"

#include <cstring>

#include "engine/Attach.h"
#include "engine/Companion.h"
#include "engine/EngineSettings.h"
#include "engine/Rescan.h"
#include "engine/ScrollBurst.h"
#include "platform/api/gdi.h"
#include "platform/api/modules.h"
#include "platform/api/text.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace zemrick {

EngineState g_engine;

namespace {

// A restarted engine finds the old one's control window while the old
// process is still ending; it waits this long for it to go before it
// concludes that an engine is running and leaves.
constexpr ce::DWORD kPredecessorWaitMs = 1000;
constexpr ce::DWORD kPredecessorPollMs = 50;
// The stop waits this long for burst threads to leave; only a program that
// does not answer a line step for so long keeps one, and that thread sends
// no further step once it is answered.
constexpr ce::DWORD kBurstEndWaitMs = 1000;

bool another_engine_stays() {
    for (ce::DWORD waited = 0; ce::FindWindow(kControlClass, nullptr) != nullptr; waited += kPredecessorPollMs) {
        if (waited >= kPredecessorWaitMs) return true;
        ce::Sleep(kPredecessorPollMs);
    }
    return false;
}

void stop_and_quit() {
    EngineState& s = g_engine;
    if (s.active) ShutdownEngine();
    if (s.companionWindow != nullptr) {
        ce::PostMessage(s.companionWindow, WM_ENGINE_BYE, 0, 0);
        s.companionWindow = nullptr;
    }
    ce::PostQuitMessage(0);
}

}  // namespace

ce::LRESULT ControlWndProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    switch (msg) {
        case ce::WM_COMMAND:
            if (ce::LOWORD(wParam) != kStopCommand) break;
            stop_and_quit();
            return 0;
        case WM_COMPANION_HWND:
            g_engine.companionWindow = reinterpret_cast<ce::HWND>(lParam);
            return 0;
        case ce::WM_DESTROY:
            stop_and_quit();
            return 0;
        case ce::WM_PAINT: {
            ce::PAINTSTRUCT ps;
            ce::BeginPaint(hwnd, &ps);
            ce::EndPaint(hwnd, &ps);
            return 0;
        }
        default:
            break;
    }
    return ce::DefWindowProc(hwnd, msg, wParam, lParam);
}

bool EngineInit(ce::HINSTANCE instance) {
    EngineState& s = g_engine;
    if (another_engine_stays()) return false;
    s.instance = instance;
    ce::WNDCLASS wc;
    wc.lpfnWndProc = ControlWndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kControlClass;
    if (ce::RegisterClass(&wc) == 0) return false;
    ce::HWND control = ce::CreateWindowEx(0, kControlClass, u"", 0, 0, 0, 0, 0, nullptr, nullptr, instance, nullptr);
    if (control == nullptr) return false;
    ce::ShowWindow(control, ce::SW_HIDE);

    char16_t path[kPathChars];
    ce::DWORD n = ce::GetModuleFileName(nullptr, path, kPathChars);
    s.programFolder[0] = 0;
    for (ce::DWORD i = n; i > 0; --i) {
        if (path[i - 1] != u'\\') continue;
        std::memcpy(s.programFolder, path, i * sizeof(char16_t));
        s.programFolder[i] = 0;
        break;
    }

    // The companion hears of the engine before any window is attached.
    s.companionWindow = ce::FindWindow(kCompanionClass, nullptr);
    if (s.companionWindow != nullptr) ce::SendMessage(s.companionWindow, WM_ENGINE_HELLO, 0, 0);

    std::u16string settings = std::u16string(s.programFolder) + u"Zemrick.Cfg";
    char settings_path[kPathChars];
    bool fits = settings.size() < kPathChars;
    if (fits)
        ce::WideCharToMultiByte(ce::CP_ACP, 0, settings.c_str(), -1, settings_path, kPathChars, nullptr, nullptr);
    LoadEngineSettings(control, fits ? settings_path : nullptr);
    return true;
}

void ShutdownEngine() {
    EngineState& s = g_engine;
    ce::SetCursor(ce::LoadCursor(nullptr, ce::IDC_WAIT));
    EndRescans();
    if (s.rescanThread != nullptr) {
        ce::CloseHandle(s.rescanThread);
        s.rescanThread = nullptr;
    }
    ce::SetCursor(nullptr);
    DetachAllWindows();
    // A burst thread runs the engine's code in another program: it must be
    // gone before the engine is.
    EndBursts(kBurstEndWaitMs);
    s.active = false;
    if (s.logFile != nullptr) {
        ce::fclose(s.logFile);
        s.logFile = nullptr;
    }
}

}  // namespace zemrick
