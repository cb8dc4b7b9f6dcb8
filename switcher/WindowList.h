// The running programs the switcher offers: one entry per visible top-level
// window of a user program, topmost first, with its program's icon.
#pragma once

#include <memory>
#include <vector>

#include "platform/api/gdi.h"
#include "platform/api/toolhelp.h"
#include "platform/api/window.h"

namespace pivrane {

constexpr int kTitleUnits = 64;    // title and class buffers: 63 characters and the NUL
constexpr int kPathUnits = 260;

struct WindowEntry {
    ce::HWND window;
    ce::DWORD processId;
    ce::WCHAR title[kTitleUnits];
    ce::WCHAR className[kTitleUnits];
    ce::WCHAR programPath[kPathUnits];  // empty when the process could not be asked
    ce::HICON icon;                     // the shell's large icon of the program; may be null
};

// Frees the entries' icons with the block.
struct WindowEntryBlockDeleter {
    int count = 0;
    void operator()(WindowEntry* block) const;
};
using WindowEntryBlock = std::unique_ptr<WindowEntry[], WindowEntryBlockDeleter>;

// Owns one tool-help snapshot; entries of process id 0 are passed over.
class CProcessSnapshot {
public:
    CProcessSnapshot() = default;
    ~CProcessSnapshot() { Close(); }
    CProcessSnapshot(const CProcessSnapshot&) = delete;
    CProcessSnapshot& operator=(const CProcessSnapshot&) = delete;

    // Takes a new snapshot (closing any previous one); true when it is valid.
    bool Take(ce::DWORD flags, ce::DWORD processId);
    bool First(ce::PROCESSENTRY32* entry);
    bool Next(ce::PROCESSENTRY32* entry);
    void Close();

private:
    bool SkipIdle(bool found, ce::PROCESSENTRY32* entry);
    ce::HANDLE snapshot_ = kInvalid;
    static inline const ce::HANDLE kInvalid = reinterpret_cast<ce::HANDLE>(-1);
};

// The lists of one BuildWindowList run.
struct WindowListState {
    ce::HWND ownWindow = nullptr;
    std::vector<WindowEntry> working;
    std::vector<ce::DWORD> skippedProcesses;
};

// Fills the skipped-process set with the processes of kSkippedProcessNames.
void CollectSkippedProcesses(std::vector<ce::DWORD>& skipped);
// Whether the window is one to list; when it is, its title, class name and
// process id are handed back.
bool AcceptWindow(const WindowListState& state, ce::HWND window, ce::WCHAR (&title)[kTitleUnits],
                  ce::WCHAR (&className)[kTitleUnits], ce::DWORD* processId);
// The enumeration's callback: merges the window into the working array or
// appends it; always goes on. param is the WindowListState.
ce::BOOL OnEnumWindow(ce::HWND window, ce::LPARAM param);
// The list, topmost first (ownWindow is never in it); null with count 0 when
// no window qualifies.
WindowEntryBlock BuildWindowList(ce::HWND ownWindow, int* count);

// Letter case is ignored in every name comparison of the list, as the
// platform's comparison pairs letters.
bool SameName(const ce::WCHAR* a, const ce::WCHAR* b);

}  // namespace pivrane
