// Tool-help snapshots of the running processes and of a process's modules.
#include <link.h>

#include <algorithm>

#include "device/core/Faults.h"
#include "device/core/Programs.h"
#include "platform/api/toolhelp.h"

using namespace device;

namespace {

// One walk serves processes and modules: the member pointers choose which list and which cursor of
// the snapshot to use. The cursor lives in the snapshot object, not with the caller, so everyone
// using the same snapshot advances the same position.
template <class Entry>
ce::BOOL next_entry(ce::HANDLE snapshot, Entry* entry, bool first,
                    std::vector<Entry> KernelObject::*list, std::size_t KernelObject::*cursor) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    auto obj = dev.object_of(snapshot, self);
    // The caller must fill in dwSize before the call. A larger value passes, but only an Entry is
    // written.
    if (obj == nullptr || obj->kind != KernelObject::Kind::Snapshot || entry == nullptr ||
        entry->dwSize < sizeof(Entry)) {
        self->last_error = ce::ERROR_INVALID_PARAMETER;
        return ce::FALSE;
    }
    std::size_t& at = (*obj).*cursor;
    const std::vector<Entry>& entries = (*obj).*list;
    if (first) at = 0;
    // The cursor stays at the end, so further calls fail the same way until a First call rewinds
    // it. A list the snapshot was not asked for is empty and ends here at once.
    if (at >= entries.size()) {
        self->last_error = ce::ERROR_NO_MORE_FILES;
        return ce::FALSE;
    }
    *entry = entries[at++];
    return ce::TRUE;
}

// Cuts the text to N - 1 units so that the terminator always fits; for an array of 260 that is 259
// units.
template <std::size_t N>
void copy_text(ce::WCHAR (&out)[N], const std::u16string& text) {
    std::size_t n = std::min(text.size(), N - 1);
    std::copy_n(text.data(), n, out);
    out[n] = 0;
}

// The loaded range of the host object whose code holds an address: for the
// device's own programs, the object their main function lies in.
struct Holder {
    // The address to look for; begin and end are filled in once its object is found.
    std::uintptr_t at;
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

// Called by dl_iterate_phdr for each loaded object; a nonzero answer stops the walk. The range
// runs from the lowest to the highest loadable segment, gaps included: segments 0x1000-0x3000 and
// 0x5000-0x6000 give 0x1000-0x6000. The address itself must lie inside a segment, so one in a gap
// does not match.
int find_holder(dl_phdr_info* info, std::size_t, void* data) {
    auto* h = static_cast<Holder*>(data);
    std::uintptr_t begin = UINTPTR_MAX, end = 0;
    bool holds = false;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const auto& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_LOAD) continue;
        std::uintptr_t from = info->dlpi_addr + ph.p_vaddr, to = from + ph.p_memsz;
        begin = std::min(begin, from);
        end = std::max(end, to);
        holds = holds || (h->at >= from && h->at < to);
    }
    if (!holds) return 0;
    h->begin = begin;
    h->end = end;
    return 1;
}

// Asks image_range first and falls back to the host object holding the main function. The answer
// is false when that function is null or no loaded object holds it.
bool program_range(const ProgramImage& image, std::uintptr_t* begin, std::uintptr_t* end) {
    if (image_range(image, begin, end)) return true;
    Holder h{reinterpret_cast<std::uintptr_t>(image.main)};
    if (h.at == 0 || dl_iterate_phdr(find_holder, &h) == 0) return false;
    *begin = h.begin;
    *end = h.end;
    return true;
}

ce::MODULEENTRY32 module_entry(const Process& p, ce::HMODULE handle, const std::u16string& path,
                               const ProgramImage& image, int references, DWORD id) {
    ce::MODULEENTRY32 e;
    e.th32ModuleID = id;
    e.th32ProcessID = p.id;
    e.GlblcntUsage = static_cast<DWORD>(references);
    e.ProccntUsage = static_cast<DWORD>(references);
    std::uintptr_t begin = 0, end = 0;
    // Without a range the entry is still listed, with base and size left as MODULEENTRY32
    // initialises them.
    if (program_range(image, &begin, &end)) {
        e.modBaseAddr = reinterpret_cast<ce::BYTE*>(begin);
        e.modBaseSize = static_cast<DWORD>(end - begin);
    }
    e.hModule = handle;
    copy_text(e.szModule, file_name_of(path));
    copy_text(e.szExePath, path);
    return e;
}

}  // namespace

namespace ce {

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    // Other flags are ignored when one of these two is present and refused when they come alone.
    if (!(flags & (TH32CS_SNAPPROCESS | TH32CS_SNAPMODULE))) {
        self->last_error = ERROR_NOT_SUPPORTED;
        // Failure is the handle value -1, as in the platform's own call, so callers must not test
        // for null.
        return reinterpret_cast<HANDLE>(-1);
    }
    Lock lk(dev.mu);
    auto obj = std::make_shared<KernelObject>(KernelObject::Kind::Snapshot);
    if (flags & TH32CS_SNAPMODULE) {
        // The process ID matters only for modules, where 0 means the caller's own process; the
        // process list below covers every running one.
        Process* p = processId == 0 ? self->process : dev.find_process(processId);
        if (p == nullptr || p->ended) {
            self->last_error = ERROR_INVALID_PARAMETER;
            return reinterpret_cast<HANDLE>(-1);
        }
        // The program itself comes first with ID 1. Libraries take the next IDs from the list's
        // size, so the first library gets 1 + 1 = 2.
        obj->modules.push_back(module_entry(*p, p->instance, p->path, p->image, 1, 1));
        for (const Library& lib : dev.libraries)
            if (lib.process_id == p->id && lib.references > 0)
                obj->modules.push_back(module_entry(*p, lib.handle, lib.path, lib.image, lib.references,
                                                    static_cast<DWORD>(obj->modules.size() + 1)));
    }
    if (flags & TH32CS_SNAPPROCESS) {
        for (auto& p : dev.processes) {
            // An ended process can still be in the device's list, so it is skipped here.
            if (p->ended) continue;
            PROCESSENTRY32 e;
            e.th32ProcessID = p->id;
            e.cntThreads = static_cast<DWORD>(p->threads.size());
            e.cntUsage = 1;
            copy_text(e.szExeFile, file_name_of(p->path));
            obj->entries.push_back(e);
        }
    }
    // Everything was copied under one hold of mu, so a later walk shows that single moment even if
    // processes have since started or ended.
    return dev.add_handle(std::move(obj));
}

BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry) {
    return next_entry(snapshot, entry, true, &KernelObject::entries, &KernelObject::cursor);
}
BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry) {
    return next_entry(snapshot, entry, false, &KernelObject::entries, &KernelObject::cursor);
}
BOOL Module32First(HANDLE snapshot, MODULEENTRY32* entry) {
    return next_entry(snapshot, entry, true, &KernelObject::modules, &KernelObject::module_cursor);
}
BOOL Module32Next(HANDLE snapshot, MODULEENTRY32* entry) {
    return next_entry(snapshot, entry, false, &KernelObject::modules, &KernelObject::module_cursor);
}
BOOL CloseToolhelp32Snapshot(HANDLE snapshot) { return CloseHandle(snapshot); }

}  // namespace ce
