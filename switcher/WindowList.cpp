/*
 * Builds the list of running windows that the switcher shows. BuildWindowList first collects the
 * ids of processes to skip, then lets EnumWindows hand each top-level window to OnEnumWindow,
 * which filters it through AcceptWindow and merges or appends it to the working vector. A
 * WindowListState on BuildWindowList's stack carries both lists through the callback, so nothing
 * outlives one run. Icons are looked up only after the enumeration, once the entries sit in the
 * block whose deleter will free them.
 */
#include "switcher/WindowList.h"

#include <algorithm>
#include <cstring>

#include "platform/api/modules.h"
#include "platform/api/shell.h"
#include "platform/api/text.h"
#include "platform/api/threads.h"

namespace pivrane {
namespace {

const ce::WCHAR* const kSkippedProcessNames[] = {u"shell32.exe"};
const ce::WCHAR* const kHiddenTitles[] = {u"Desktop", u"Pocket PC Emulation", u"CursorWindow", u"Phone",
                                          u"ActiveSync", u"Rovask Option"};
const ce::WCHAR* const kHiddenClasses[] = {u"menu_worker", u"HHTaskBar", u"MS_SIPBUTTON", u"ActiveSync",
                                           u"Explore", u"Static", u"Worker"};

constexpr ce::DWORD kFileAttributeNormal = 0x40;

// The array's length is deduced from the argument, so a name can be added to one of the lists
// above without a count to keep in step.
template <std::size_t N>
bool InList(const ce::WCHAR* name, const ce::WCHAR* const (&list)[N]) {
    return std::any_of(std::begin(list), std::end(list), [name](const ce::WCHAR* n) { return SameName(name, n); });
}

// Copies at most units - 1 characters and always terminates, so a 64-unit title keeps up to 63. A
// longer source is cut, not refused. units must be at least 1, because the NUL is written even
// when nothing is copied.
void CopyText(ce::WCHAR* to, const ce::WCHAR* from, std::size_t units) {
    std::size_t n = 0;
    while (n + 1 < units && from[n] != 0) {
        to[n] = from[n];
        ++n;
    }
    to[n] = 0;
}

}  // namespace

bool SameName(const ce::WCHAR* a, const ce::WCHAR* b) {
    // The -1 lengths tell CompareString that both strings end at their NUL. A failed comparison
    // returns 0, which counts as not equal.
    return ce::CompareString(ce::LOCALE_USER_DEFAULT, ce::NORM_IGNORECASE, a, -1, b, -1) == ce::CSTR_EQUAL;
}

// The block is a bare array, so the deleter carries the number of entries to walk. Entries without
// an icon hold null and are passed over.
void WindowEntryBlockDeleter::operator()(WindowEntry* block) const {
    for (int i = 0; i < count; ++i)
        if (block[i].icon != nullptr) ce::DestroyIcon(block[i].icon);
    delete[] block;
}

bool CProcessSnapshot::Take(ce::DWORD flags, ce::DWORD processId) {
    Close();
    snapshot_ = ce::CreateToolhelp32Snapshot(flags, processId);
    // Null and -1 are folded into one failure value, so the other methods test against kInvalid
    // alone.
    if (snapshot_ == nullptr) snapshot_ = kInvalid;
    return snapshot_ != kInvalid;
}

// Takes the result of the last First or Next step and keeps stepping while the entry has process
// id 0. It gives false once the snapshot runs out, so callers see only real ids.
bool CProcessSnapshot::SkipIdle(bool found, ce::PROCESSENTRY32* entry) {
    while (found && entry->th32ProcessID == 0) found = ce::Process32Next(snapshot_, entry) != 0;
    return found;
}

bool CProcessSnapshot::First(ce::PROCESSENTRY32* entry) {
    if (snapshot_ == kInvalid) return false;
    // Process32First requires the caller to set the structure's size beforehand and fails
    // otherwise.
    entry->dwSize = sizeof(ce::PROCESSENTRY32);
    return SkipIdle(ce::Process32First(snapshot_, entry) != 0, entry);
}

bool CProcessSnapshot::Next(ce::PROCESSENTRY32* entry) {
    if (snapshot_ == kInvalid) return false;
    return SkipIdle(ce::Process32Next(snapshot_, entry) != 0, entry);
}

// Resetting the handle makes a second call harmless, which matters because both Take and the
// destructor call this.
void CProcessSnapshot::Close() {
    if (snapshot_ != kInvalid) ce::CloseToolhelp32Snapshot(snapshot_);
    snapshot_ = kInvalid;
}

void CollectSkippedProcesses(std::vector<ce::DWORD>& skipped) {
    skipped.clear();
    CProcessSnapshot snapshot;
    if (!snapshot.Take(ce::TH32CS_SNAPPROCESS | ce::TH32CS_SNAPNOHEAPS, 0)) return;
    ce::PROCESSENTRY32 entry;
    for (bool more = snapshot.First(&entry); more; more = snapshot.Next(&entry)) {
        // Forces a terminator into the last unit, so the scan for backslashes below ends inside
        // the buffer.
        entry.szExeFile[std::size(entry.szExeFile) - 1] = 0;
        // Ends up behind the last backslash: "\Windows\shell32.exe" is compared as "shell32.exe",
        // and a name without a path is compared whole.
        const ce::WCHAR* name = entry.szExeFile;
        for (const ce::WCHAR* p = entry.szExeFile; *p != 0; ++p)
            if (*p == u'\\') name = p + 1;
        if (InList(name, kSkippedProcessNames)) skipped.push_back(entry.th32ProcessID);
    }
}

bool AcceptWindow(const WindowListState& state, ce::HWND window, ce::WCHAR (&title)[kTitleUnits],
                  ce::WCHAR (&className)[kTitleUnits], ce::DWORD* processId) {
    if (window == state.ownWindow) return false;
    if (!ce::IsWindowVisible(window)) return false;
    // Both buffers start empty, so a failed read looks like a missing title or class and the
    // window is turned down below.
    title[0] = 0;
    className[0] = 0;
    ce::GetWindowText(window, title, kTitleUnits);
    ce::DWORD pid = 0;
    ce::GetWindowThreadProcessId(window, &pid);
    ce::GetClassName(window, className, kTitleUnits);
    if (title[0] == 0) return false;
    // The window may have been hidden while it was being read.
    if (!ce::IsWindowVisible(window)) return false;
    bool skipped = std::find(state.skippedProcesses.begin(), state.skippedProcesses.end(), pid) !=
                   state.skippedProcesses.end();
    // A window of a skipped process is still listed if it has an OK button in its caption.
    if (skipped && !(static_cast<ce::DWORD>(ce::GetWindowLong(window, ce::GWL_EXSTYLE)) & ce::WS_EX_CAPTIONOKBTN))
        return false;
    if (InList(title, kSkippedProcessNames)) return false;
    if (InList(title, kHiddenTitles)) return false;
    if (className[0] == 0) return false;
    if (InList(className, kHiddenClasses)) return false;
    *processId = pid;
    return true;
}

ce::BOOL OnEnumWindow(ce::HWND window, ce::LPARAM param) {
    auto& state = *reinterpret_cast<WindowListState*>(param);
    ce::WCHAR title[kTitleUnits];
    ce::WCHAR className[kTitleUnits];
    ce::DWORD pid = 0;
    if (!AcceptWindow(state, window, title, className, &pid)) return ce::TRUE;
    // This branch must come before the class comparison below, which would drop a dialog for
    // differing from the entry it stands in for.
    if (SameName(className, u"Dialog")) {
        // A dialog stands in for the listed window of its title: choosing the
        // entry brings the dialog to the front, the icon stays the program's.
        for (WindowEntry& e : state.working) {
            if (!SameName(e.title, title)) continue;
            e.window = window;
            CopyText(e.className, className, kTitleUnits);
            e.processId = pid;
            return ce::TRUE;
        }
        // A dialog never gets an entry of its own.
        return ce::TRUE;
    }
    // A window sharing a listed title under another class is taken as a duplicate. Two windows
    // with the same title and the same class both get entries.
    for (const WindowEntry& e : state.working)
        if (SameName(e.title, title) && !SameName(e.className, className)) return ce::TRUE;
    WindowEntry entry{};
    CopyText(entry.title, title, kTitleUnits);
    CopyText(entry.className, className, kTitleUnits);
    entry.window = window;
    entry.processId = pid;
    // The process handle is passed where a module handle is expected, as Windows CE permits, to
    // get the program's path. If either call fails, programPath stays empty from the entry's zero
    // initialisation.
    if (ce::HANDLE process = ce::OpenProcess(0, ce::FALSE, pid)) {
        ce::WCHAR path[kPathUnits] = {};
        if (ce::GetModuleFileName(reinterpret_cast<ce::HMODULE>(process), path, kPathUnits) > 0 && path[0] != 0)
            CopyText(entry.programPath, path, kPathUnits);
        ce::CloseHandle(process);
    }
    state.working.push_back(entry);
    return ce::TRUE;
}

WindowEntryBlock BuildWindowList(ce::HWND ownWindow, int* count) {
    WindowListState state;
    state.ownWindow = ownWindow;
    CollectSkippedProcesses(state.skippedProcesses);
    ce::EnumWindows(&OnEnumWindow, reinterpret_cast<ce::LPARAM>(&state));
    int n = static_cast<int>(state.working.size());
    *count = n;
    if (n <= 0) return WindowEntryBlock(nullptr, WindowEntryBlockDeleter{0});
    // The trailing parentheses zero the entries, so every icon is null until it is looked up and
    // the deleter can run at any point of the loop.
    WindowEntryBlock block(new WindowEntry[static_cast<std::size_t>(n)](), WindowEntryBlockDeleter{n});
    for (int i = 0; i < n; ++i) {
        block[i] = state.working[static_cast<std::size_t>(i)];
        block[i].icon = nullptr;
        // No path, no program to ask about: the cell stays without an icon.
        if (block[i].programPath[0] == 0) continue;
        ce::SHFILEINFO info;
        // With SHGFI_USEFILEATTRIBUTES the shell goes by the path and the attributes given here
        // instead of reading the file's own. The returned icon belongs to the caller, and the
        // block's deleter destroys it.
        if (ce::SHGetFileInfo(block[i].programPath, kFileAttributeNormal, &info, sizeof info,
                              ce::SHGFI_ICON | ce::SHGFI_USEFILEATTRIBUTES) != 0)
            block[i].icon = info.hIcon;
    }
    return block;
}

}  // namespace pivrane
