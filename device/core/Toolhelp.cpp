// Tool-help process snapshots.
#include <algorithm>

#include "device/core/Programs.h"
#include "platform/api/toolhelp.h"

using namespace device;

namespace {

ce::BOOL next_entry(ce::HANDLE snapshot, ce::PROCESSENTRY32* entry, bool first) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    auto obj = dev.object_of(snapshot, self);
    if (obj == nullptr || obj->kind != KernelObject::Kind::Snapshot || entry == nullptr ||
        entry->dwSize < sizeof(ce::PROCESSENTRY32)) {
        self->last_error = ce::ERROR_INVALID_PARAMETER;
        return ce::FALSE;
    }
    if (first) obj->cursor = 0;
    if (obj->cursor >= obj->entries.size()) {
        self->last_error = ce::ERROR_NO_MORE_FILES;
        return ce::FALSE;
    }
    *entry = obj->entries[obj->cursor++];
    return ce::TRUE;
}

}  // namespace

namespace ce {

HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    if (!(flags & TH32CS_SNAPPROCESS)) {
        self->last_error = ERROR_NOT_SUPPORTED;
        return reinterpret_cast<HANDLE>(-1);
    }
    Lock lk(dev.mu);
    auto obj = std::make_shared<KernelObject>(KernelObject::Kind::Snapshot);
    for (auto& p : dev.processes) {
        if (p->ended) continue;
        PROCESSENTRY32 e;
        e.th32ProcessID = p->id;
        e.cntThreads = static_cast<DWORD>(p->threads.size());
        e.cntUsage = 1;
        std::u16string name = file_name_of(p->path);
        std::size_t n = std::min<std::size_t>(name.size(), 259);
        std::copy_n(name.data(), n, e.szExeFile);
        e.szExeFile[n] = 0;
        obj->entries.push_back(e);
    }
    return dev.add_handle(std::move(obj));
}

BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry) { return next_entry(snapshot, entry, true); }
BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry) { return next_entry(snapshot, entry, false); }
BOOL CloseToolhelp32Snapshot(HANDLE snapshot) { return CloseHandle(snapshot); }

}  // namespace ce
