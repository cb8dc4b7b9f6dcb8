// The attach table: how windows are attached and let go, how a re-scan builds
// a new table beside the one in use, and the entry steps of both procedures.
#include "engine/Attach.h"

#include <string>
#include <string_view>

#include "engine/Procedures.h"
#include "engine/Rescan.h"
#include "engine/Text.h"
#include "platform/api/modules.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace zemrick {

namespace {

constexpr int kChildList = 256;         // children collected per window
constexpr int kTopLevelLimit = 1024;    // top-level windows examined per scan
constexpr int kProgramsPerScan = 64;    // programs whose filter verdict a scan remembers
constexpr int kClassChars = 256;

struct ClassTraitRow {
    std::u16string_view name;  // ends in a zero, as a literal does
    unsigned traits;
};

// The scrollable controls get ScrollProc; every other window GestureProc.
// Class names are compared without regard to letter case.
constexpr ClassTraitRow kClassTable[] = {
    {u"SysListView32", kTraitScrollable | kTraitListView},
    {u"wce_SysListView32", kTraitScrollable},
    {u"SysTreeView32", kTraitScrollable},
    {u"wce_SysTreeView32", kTraitScrollable},
    {u"RICHEDIT50W", kTraitScrollable},
    {u"richink", kTraitScrollable},
    {u"PIEHTML", kTraitScrollable},
    {u"Webview", kTraitScrollable},
    {u"HHTaskBar", kTraitTaskBar | kTraitMenuBar | kTraitBar},
    {u"MS_SOFTKEY_CE_1.0", kTraitMenuBar | kTraitBar},
    {u"menu_worker", kTraitMenuBar | kTraitBar},
    {u"ToolbarWindow32", kTraitBar},
};

// Only these exact spellings scroll sideways while the finger moves.
constexpr const char16_t* kHtmlViewExact[] = {u"PIEHTML", u"Webview"};

bool same(const char16_t* a, const char16_t* b) {
    for (; *a != 0 && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

AttachTable& table_at(unsigned index) { return g_engine.tables[index & 1]; }

// Where a window's probe chain starts. Multiplying by 2^64 divided by the
// golden ratio spreads handles that follow one another over the whole index.
unsigned index_home(ce::HWND window) {
    const auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(window));
    return static_cast<unsigned>((h * 0x9E3779B97F4A7C15ull) >> (64 - kIndexBits));
}

// The lowest slot of a table that holds the window, or -1: the first slot
// along its probe chain that holds it (a slot cleared since it was entered
// holds no window and is passed by). Acquire loads: an entry is stored after
// its slot, so whoever sees the entry sees the slot whole.
int lowest_slot(const AttachTable& t, ce::HWND window) {
    unsigned at = index_home(window);
    for (unsigned probes = 0; probes < kIndexEntries; ++probes, at = (at + 1) & (kIndexEntries - 1)) {
        const unsigned entry = t.index[at].load(std::memory_order_acquire);
        if (entry == 0) return -1;
        if (t.slots[entry - 1].attachedWindow.load(std::memory_order_acquire) == window)
            return static_cast<int>(entry - 1);
    }
    return -1;
}

// Enters slot n of the table being built under its window: at the end of
// the window's probe chain, so that its earlier slots still come first.
void index_insert(AttachTable& t, ce::HWND window, unsigned n) {
    unsigned at = index_home(window);
    while (t.index[at].load(std::memory_order_relaxed) != 0) at = (at + 1) & (kIndexEntries - 1);
    t.index[at].store(static_cast<std::uint16_t>(n + 1), std::memory_order_release);
}

// Looks for a window in one table. The table's published slots never change
// within a generation; a table that a re-scan starts to reuse while the
// reader looks (its generation moves on) is read again, as the table now
// being built. Acquire loads throughout: they keep the second look at the
// generation after every read of the index and the slots.
bool read_slot_in(const AttachTable& t, ce::HWND window, SlotView* out) {
    for (;;) {
        unsigned generation = t.generation.load(std::memory_order_acquire);
        SlotView found;
        found.index = lowest_slot(t, window);
        if (found.index >= 0) {
            const AttachSlot& slot = t.slots[found.index];
            found.window = window;
            found.previous = slot.previousProc.load(std::memory_order_acquire);
            found.traits = slot.traits.load(std::memory_order_acquire);
        }
        if (t.generation.load(std::memory_order_acquire) != generation) continue;
        if (found.index < 0) return false;
        *out = found;
        return true;
    }
}

// Starts a new generation of a table, empty: readers still looking at the
// old one see the generation move on. The stores that follow are release
// stores, so whoever reads one of them also sees the new generation.
void new_generation(AttachTable& t) {
    t.generation.fetch_add(1, std::memory_order_relaxed);
    t.attachCount.store(0, std::memory_order_release);
    for (std::atomic<std::uint16_t>& entry : t.index) entry.store(0, std::memory_order_release);
}

// Gives every window of a table that still exists the procedure it had
// before, leaving the table as it is for messages still on their way.
void restore_procedures(const AttachTable& t, const AttachTable* keep) {
    unsigned count = t.attachCount.load(std::memory_order_relaxed);
    for (unsigned i = 0; i < count; ++i) {
        const AttachSlot& slot = t.slots[i];
        ce::HWND window = slot.attachedWindow.load(std::memory_order_relaxed);
        if (window == nullptr || (keep != nullptr && lowest_slot(*keep, window) >= 0) || !ce::IsWindow(window))
            continue;
        ce::SetWindowLong(window, ce::GWL_WNDPROC,
                          reinterpret_cast<ce::LONG_PTR>(slot.previousProc.load(std::memory_order_relaxed)));
    }
}

void clear_table(AttachTable& t) {
    new_generation(t);
    for (AttachSlot& slot : t.slots) {
        slot.attachedWindow.store(nullptr, std::memory_order_release);
        slot.previousProc.store(nullptr, std::memory_order_release);
        slot.traits.store(0, std::memory_order_release);
    }
}

// The thread that falls back to a window's own procedure, so that a chain
// leading back into the engine ends in the default instead of going round.
thread_local bool t_falling_back = false;

// A message for a window no table holds: it reaches the window's own
// procedure all the same (the engine has already let the window go).
ce::LRESULT pass_to_own_procedure(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    auto own = reinterpret_cast<ce::WNDPROC>(ce::GetWindowLong(hwnd, ce::GWL_WNDPROC));
    if (own == nullptr || own == ScrollProc || own == GestureProc || t_falling_back)
        return ce::DefWindowProc(hwnd, msg, wParam, lParam);
    t_falling_back = true;
    ce::LRESULT result = ce::CallWindowProc(own, hwnd, msg, wParam, lParam);
    t_falling_back = false;
    return result;
}

}  // namespace

struct ScanState {
    AttachTable* build = nullptr;
    const AttachTable* current = nullptr;
    struct Program {
        ce::DWORD id;
        bool passAll;
    };
    Program programs[kProgramsPerScan] = {};
    int programCount = 0;
    int topLevelSeen = 0;
};

namespace {

// The program filter: whether the first program-list entry found inside the
// path of the window's program file decides that the engine leaves it alone.
bool filter_passes_all(ScanState& scan, ce::HWND window) {
    const EngineState& s = g_engine;
    ce::DWORD pid = 0;
    ce::GetWindowThreadProcessId(window, &pid);
    for (int i = 0; i < scan.programCount; ++i)
        if (scan.programs[i].id == pid) return scan.programs[i].passAll;
    char16_t path[kPathChars] = {};
    if (ce::HANDLE process = ce::OpenProcess(0, ce::FALSE, pid)) {
        ce::GetModuleFileName(reinterpret_cast<ce::HMODULE>(process), path, kPathChars);
        ce::CloseHandle(process);
    }
    bool matched = false;
    for (int i = 0; i < s.appCount && !matched; ++i) matched = ContainsText(path, s.appList[i]);
    bool passAll = s.onlyMode ? !matched : matched;
    if (scan.programCount < kProgramsPerScan) scan.programs[scan.programCount++] = {pid, passAll};
    return passAll;
}

// Appends a slot to the table being built and publishes it: the slot
// first, then its index entry and the count.
void publish(AttachTable& t, unsigned n, ce::HWND window, ce::WNDPROC previous, unsigned traits) {
    AttachSlot& slot = t.slots[n];
    slot.attachedWindow.store(window, std::memory_order_release);
    slot.previousProc.store(previous, std::memory_order_release);
    slot.traits.store(traits, std::memory_order_release);
    index_insert(t, window, n);
    t.attachCount.store(n + 1, std::memory_order_release);
}

void record(ScanState& scan, ce::HWND window, ce::WNDPROC chosen, unsigned traits) {
    AttachTable& t = *scan.build;
    unsigned n = t.attachCount.load(std::memory_order_relaxed);
    if (lowest_slot(t, window) >= 0) return;  // recorded once a scan
    if (n >= kAttachSlots) return;            // a full table attaches nothing more
    int held = lowest_slot(*scan.current, window);
    if (held >= 0) {
        // Still attached from the last scan: it keeps what it had, so no
        // message ever finds it between two procedures.
        const AttachSlot& kept = scan.current->slots[held];
        publish(t, n, window, kept.previousProc.load(std::memory_order_relaxed),
                kept.traits.load(std::memory_order_relaxed));
        return;
    }
    // A window that carries the procedure already, with no record of what it
    // replaced, is left as it is.
    auto own = reinterpret_cast<ce::WNDPROC>(ce::GetWindowLong(window, ce::GWL_WNDPROC));
    if (own == nullptr || own == chosen) return;
    // Its slot is published before the procedure is replaced, so its first
    // message already finds it.
    if (filter_passes_all(scan, window)) traits |= kTraitPassAll;
    publish(t, n, window, own, traits);
    auto replaced = reinterpret_cast<ce::WNDPROC>(
        ce::SetWindowLong(window, ce::GWL_WNDPROC, reinterpret_cast<ce::LONG_PTR>(chosen)));
    if (replaced == nullptr) {
        // Nothing was replaced (the window went meanwhile): the slot holds
        // no window, and never a window without its previous procedure.
        t.slots[n].attachedWindow.store(nullptr, std::memory_order_release);
    } else if (replaced != own) {
        // Its program changed the procedure between the look and the
        // replacement: the one replaced is the one to pass messages to.
        t.slots[n].previousProc.store(replaced, std::memory_order_release);
    }
}

}  // namespace

unsigned ClassTraits(const char16_t* className) {
    unsigned traits = 0;
    // Letter case pairs are one character each, so names of other lengths
    // never compare equal and need no comparison.
    const std::size_t length = std::char_traits<char16_t>::length(className);
    for (const ClassTraitRow& row : kClassTable)
        if (row.name.size() == length && EqualIgnoringCase(className, row.name.data())) traits |= row.traits;
    for (const char16_t* exact : kHtmlViewExact)
        if (same(className, exact)) traits |= kTraitHtmlView;
    return traits;
}

void AttachWindow(ScanState& scan, ce::HWND window) {
    if (g_engine.rescanCancel) return;
    char16_t className[kClassChars] = {};
    ce::GetClassName(window, className, kClassChars);
    unsigned traits = ClassTraits(className);
    record(scan, window, (traits & kTraitScrollable) ? ScrollProc : GestureProc, traits);

    ce::HWND children[kChildList];
    int count = 0;
    for (ce::HWND c = ce::GetWindow(window, ce::GW_CHILD); c != nullptr && count < kChildList;
         c = ce::GetWindow(c, ce::GW_HWNDNEXT))
        children[count++] = c;
    for (int i = 0; i < count; ++i)
        if (ce::IsWindow(children[i]) && ce::IsWindowVisible(children[i])) AttachWindow(scan, children[i]);
}

void AttachAllWindows(ScanState& scan) {
    ce::HWND any = ce::GetDesktopWindow();
    ce::HWND w = any != nullptr ? ce::GetWindow(any, ce::GW_HWNDFIRST) : nullptr;
    for (; w != nullptr && scan.topLevelSeen < kTopLevelLimit; ++scan.topLevelSeen) {
        ce::HWND next = ce::GetWindow(w, ce::GW_HWNDNEXT);
        if (ce::IsWindow(w) && ce::IsWindowVisible(w)) AttachWindow(scan, w);
        w = next;
    }
}

void RescanWindows() {
    EngineState& s = g_engine;
    unsigned in_use = s.currentTable.load(std::memory_order_acquire);
    AttachTable& current = table_at(in_use);
    AttachTable& build = table_at(in_use + 1);
    new_generation(build);
    ScanState scan;
    scan.build = &build;
    scan.current = &current;
    AttachAllWindows(scan);
    // The number only grows, so a reader can tell that a switch-over came
    // while it looked, however many.
    s.currentTable.store(in_use + 1, std::memory_order_release);
    // The replaced table keeps answering for the windows it let go while
    // their messages are still on the way.
    restore_procedures(current, &build);
}

void DetachAllWindows() {
    EngineState& s = g_engine;
    AttachTable& current = table_at(s.currentTable.load(std::memory_order_acquire));
    restore_procedures(current, nullptr);
    clear_table(current);
    clear_table(table_at(s.currentTable.load(std::memory_order_acquire) + 1));
}

int FindAttachSlot(ce::HWND window) {
    SlotView view;
    const AttachTable& current = table_at(g_engine.currentTable.load(std::memory_order_acquire));
    return read_slot_in(current, window, &view) ? view.index : -1;
}

// The table in use first, then the other one: the table a running re-scan
// builds (a window it has just attached), or the one the last re-scan
// replaced (a window it let go). A switch-over while the reader looked can
// move a window into the table it searched first: it looks again.
bool ReadAttachSlot(ce::HWND window, SlotView* out) {
    for (;;) {
        unsigned in_use = g_engine.currentTable.load(std::memory_order_acquire);
        if (read_slot_in(table_at(in_use), window, out) || read_slot_in(table_at(in_use + 1), window, out))
            return true;
        if (g_engine.currentTable.load(std::memory_order_acquire) == in_use) return false;
    }
}

bool EnterProcedure(bool scrollProc, bool readRect, ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam,
                    ce::LPARAM lParam, Entry* entry, ce::LRESULT* result) {
    const EngineState& s = g_engine;
    if (readRect) ce::GetWindowRect(hwnd, &entry->rect);
    if (!ReadAttachSlot(hwnd, &entry->slot)) {
        *result = pass_to_own_procedure(hwnd, msg, wParam, lParam);
        return false;
    }
    if (msg == ce::WM_ACTIVATE) RequestRescan();
    if ((scrollProc && s.scrollDisabled) || (entry->slot.traits & kTraitPassAll)) {
        *result = PassOn(*entry, hwnd, msg, wParam, lParam);
        return false;
    }
    return true;
}

ce::LRESULT PassOn(const Entry& entry, ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    return ce::CallWindowProc(entry.slot.previous, hwnd, msg, wParam, lParam);
}

}  // namespace zemrick
