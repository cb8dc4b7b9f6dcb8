/*
 * Finds the engine by its window class, asks it to quit with a command message and launches it
 * through the shell; no handle or state is kept between calls.
 */
#include "options/shell/EngineControl.h"

#include <string>

#include "options/appearance/SkinIndex.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace zemrick {

namespace {

constexpr char16_t kEngineClass[] = u"TOVARINOSTRELLE";
constexpr ce::WPARAM kStopCommand = 1;
constexpr ce::DWORD kSettleMs = 100;

}  // namespace

bool EngineRunning() { return ce::FindWindow(kEngineClass, nullptr) != nullptr; }

void StopEngine() {
    ce::HWND engine = ce::FindWindow(kEngineClass, nullptr);
    if (engine == nullptr) return;
    ce::SendMessage(engine, ce::WM_COMMAND, kStopCommand, 0);
    ce::Sleep(kSettleMs);
}

void StartEngine() {
    std::u16string path;
    GetProgramFolder(path);
    path += u"Zemrick.exe";
    ce::SHELLEXECUTEINFO info;
    info.lpVerb = u"open";
    // The record borrows path's buffer, so path must stay alive and unchanged until ShellExecuteEx
    // returns.
    info.lpFile = path.c_str();
    info.nShow = ce::SW_SHOW;
    ce::ShellExecuteEx(&info);
    ce::Sleep(kSettleMs);
}

}  // namespace zemrick
