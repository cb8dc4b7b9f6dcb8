// The task switch, program starts, registry numbers, the engine menu and the
// switches' state file.
#include "engine/Gestures.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/Text.h"
#include "platform/api/files.h"
#include "platform/api/menus.h"
#include "platform/api/shell.h"
#include "platform/api/text.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace zemrick {

namespace {

constexpr int kCompanionPathChars = 256;        // "RovaskPath" is read into this many characters
// 256 bytes are 128 two-byte characters, half of the buffer. The other half keeps its initial
// zeros, so a stored string without a terminator still ends inside the buffer.
constexpr ce::DWORD kCompanionPathBytes = 256;  // of which at most this many bytes are read

bool hidden_title(const char16_t* title) {
    const EngineState& s = g_engine;
    for (int i = 0; i < s.hiddenCount; ++i)
        if (EqualIgnoringCase(title, s.hiddenList[i])) return true;
    return false;
}

// A program's main window the user can switch to: visible, neither the task
// bar nor the desktop, unowned, no pop-up, titled, and its title not hidden.
bool switch_candidate(ce::HWND window, ce::HWND taskBar, ce::HWND desktop) {
    if (!ce::IsWindowVisible(window) || window == taskBar || window == desktop) return false;
    if (ce::GetWindow(window, ce::GW_OWNER) != nullptr) return false;
    if (static_cast<ce::DWORD>(ce::GetWindowLong(window, ce::GWL_STYLE)) & ce::WS_POPUP) return false;
    // A title longer than 259 characters arrives cut, and the hidden list is compared with the cut
    // form.
    char16_t title[kTitleChars] = {};
    if (ce::GetWindowText(window, title, kTitleChars) <= 0 || title[0] == 0) return false;
    return !hidden_title(title);
}

}  // namespace

// Walks the top-level windows from the top of the z-order down. With candidates A, B, C in that
// order, Next takes B, because A is normally the program in front, and Last takes C. With A alone,
// both take A.
void SwitchTask(SwitchMode mode) {
    ce::HWND taskBar = ce::FindWindow(u"HHTaskBar", nullptr);
    if (taskBar == nullptr) return;
    ce::HWND desktop = ce::GetDesktopWindow();
    ce::HWND first = nullptr, chosen = nullptr;
    int examined = 0;
    // The count covers every window looked at, not just candidates, since a skipped window also
    // passes through the increment. It ends the walk even if the z-order changes underneath it.
    for (ce::HWND w = ce::GetWindow(taskBar, ce::GW_HWNDFIRST); w != nullptr && examined < kSwitchWalkLimit;
         w = ce::GetWindow(w, ce::GW_HWNDNEXT), ++examined) {
        if (!switch_candidate(w, taskBar, desktop)) continue;
        if (mode == SwitchMode::Last) {
            // Each further candidate replaces the one before, so this mode has to walk to the end.
            chosen = w;
        } else if (first == nullptr) {
            first = w;
        } else {
            chosen = w;
            break;
        }
    }
    if (chosen == nullptr) chosen = first;  // only one candidate: that one
    if (chosen == nullptr) return;
    ce::SetForegroundWindow(chosen);
    ce::ShowWindow(chosen, ce::SW_SHOW);
}

void StartProgram(const char16_t* fileName) {
    // A full path in the setting is appended to the folder just the same:
    // the engine starts only programs from its own folder.
    std::u16string path = std::u16string(g_engine.programFolder) + fileName;
    // The longest int, -2147483648, takes 11 characters and a terminator, so 16 are enough.
    char parameters[16];
    std::snprintf(parameters, sizeof parameters, "%d", g_engine.launchParameter);
    std::u16string wide(parameters, parameters + std::strlen(parameters));
    ExecuteQuietly(path, wide.c_str());
}

// The number is cleared before anything can fail, so a shorter value leaves the upper bytes zero:
// a single stored byte 5 reads as 5. A value longer than 4 bytes fails the query and gives 0 and
// false.
bool ReadDwordValue(ce::HKEY root, const char16_t* keyPath, const char16_t* valueName, ce::DWORD* value) {
    *value = 0;
    ce::HKEY key = nullptr;
    if (ce::RegOpenKeyEx(root, keyPath, 0, ce::KEY_READ, &key) != ce::ERROR_SUCCESS) return false;
    ce::DWORD size = sizeof(ce::DWORD);
    ce::DWORD type = 0;
    ce::LONG read = ce::RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<ce::BYTE*>(value), &size);
    ce::RegCloseKey(key);
    // A failed query may have touched the output, so it is cleared again for callers that ignore
    // the result.
    if (read != ce::ERROR_SUCCESS) *value = 0;
    return read == ce::ERROR_SUCCESS;
}

void ShowEngineMenu(ce::HWND bar, ce::POINT touch) {
    const EngineState& s = g_engine;
    ce::HMENU menu = ce::CreatePopupMenu();
    if (menu == nullptr) return;
    // Each label offers the opposite of the present state. With task switching off and scrolling
    // on, the menu shows Enable Pivrane, Disable Scrolling and Enable All; Disable All appears
    // only when both are on.
    bool taskSwitchOff = s.taskSwitchDisabled, scrollOff = s.scrollDisabled;
    ce::AppendMenu(menu, ce::MF_STRING, IDM_TOGGLE_TASKSWITCH, taskSwitchOff ? u"Enable Pivrane" : u"Disable Pivrane");
    ce::AppendMenu(menu, ce::MF_STRING, IDM_TOGGLE_SCROLLING, scrollOff ? u"Enable Scrolling" : u"Disable Scrolling");
    if (taskSwitchOff || scrollOff)
        ce::AppendMenu(menu, ce::MF_STRING, IDM_ENABLE_ALL, u"Enable All");
    else
        ce::AppendMenu(menu, ce::MF_STRING, IDM_DISABLE_ALL, u"Disable All");
    ce::AppendMenu(menu, ce::MF_SEPARATOR, IDM_SEPARATOR, nullptr);
    ce::AppendMenu(menu, ce::MF_STRING, IDM_ENGINE_OPTIONS, u"Zemrick Option");
    if (CompanionPath()[0] != 0) ce::AppendMenu(menu, ce::MF_STRING, IDM_COMPANION_OPTIONS, u"Rovask Option");
    ce::RECT rect{};
    ce::GetWindowRect(bar, &rect);
    // The touch is relative to the bar and the menu wants screen pixels: a bar at (0, 294) touched
    // at (20, 10) opens it at (20, 304). Without a return-command flag, the choice reaches the bar
    // as WM_COMMAND.
    ce::TrackPopupMenu(menu, 0, rect.left + touch.x, rect.top + touch.y, 0, bar, nullptr);
    ce::DestroyMenu(menu);
}

void WriteToggleFile() {
    const EngineState& s = g_engine;
    ce::FILE* file = ce::_wfopen(kToggleFileNew, u"wb");
    if (file == nullptr) return;
    // The task switch comes first, then scrolling, and 1 means disabled: with only scrolling off
    // the bytes are 0, 1.
    unsigned char bytes[2] = {static_cast<unsigned char>(s.taskSwitchDisabled ? 1 : 0),
                              static_cast<unsigned char>(s.scrollDisabled ? 1 : 0)};
    bool whole = ce::fwrite(bytes, 1, sizeof bytes, file) == sizeof bytes;
    // Buffered bytes may reach the store only on closing, so a failed close counts as a failed
    // write. The close stands first in the condition so that it also runs after a short write.
    whole = ce::fclose(file) == 0 && whole;
    // The platform replaces only a file that exists; the first one moves in.
    if (whole) {
        // The two calls take their names in opposite order: the replacing call wants the target
        // first, the move wants the source first.
        whole = ce::GetFileAttributes(kToggleFile) != ce::INVALID_FILE_ATTRIBUTES
                    ? ce::DeleteAndRenameFile(kToggleFile, kToggleFileNew)
                    : ce::MoveFile(kToggleFileNew, kToggleFile);
    }
    if (!whole) ce::DeleteFile(kToggleFileNew);
}

std::u16string CompanionPath() {
    char16_t path[kCompanionPathChars] = {};
    ce::HKEY key = nullptr;
    if (ce::RegOpenKeyEx(ce::HKEY_CURRENT_USER, kCompanionKey, 0, ce::KEY_READ, &key) != ce::ERROR_SUCCESS) return u"";
    ce::DWORD size = kCompanionPathBytes;
    ce::DWORD type = 0;
    ce::LONG read = ce::RegQueryValueEx(key, u"RovaskPath", nullptr, &type, reinterpret_cast<ce::BYTE*>(path), &size);
    ce::RegCloseKey(key);
    // A path too long for the byte limit fails the query, so it counts as not set and is never
    // returned cut short.
    if (read != ce::ERROR_SUCCESS || type != ce::REG_SZ) return u"";
    path[kCompanionPathChars - 1] = 0;
    return path;
}

void ExecuteQuietly(const std::u16string& path, const char16_t* parameters) {
    ce::SHELLEXECUTEINFO info;
    info.fMask = ce::SEE_MASK_FLAG_NO_UI | ce::SEE_MASK_NOCLOSEPROCESS;
    info.lpFile = path.c_str();
    info.lpParameters = parameters;
    info.nShow = 0;
    // The mask above asks the shell for the process handle, which makes this function its owner.
    // It can be null even on success, when no new process was started.
    if (ce::ShellExecuteEx(&info) && info.hProcess != nullptr) ce::CloseHandle(info.hProcess);
}

}  // namespace zemrick
