// Library modules and module file names.
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>

#include "device/core/Faults.h"
#include "device/core/Programs.h"
#include "platform/api/modules.h"
#include "platform/api/text.h"

using namespace device;

namespace device {

namespace {

// Ties a device path to a function that hands out a resource table and its length. The device's
// own programs have no shared library to search for a table, so LoadResourceData and
// find_builtin_resource go by the path instead.
struct BuiltinResources {
    std::u16string path;
    ce::MODULE_RESOURCES_PROC resources;
};

// The list is built on the first call, so a static initialiser in another source file can register
// before this file's own statics are set up.
std::vector<BuiltinResources>& builtin_resources() {
    static std::vector<BuiltinResources> list;
    return list;
}

}  // namespace

// The constant result lets a static initialiser store something. Registration takes no lock and
// push_back may move the elements, so it has to be over before threads start looking resources up.
bool register_builtin_resources(const std::u16string& path, ce::MODULE_RESOURCES_PROC resources) {
    builtin_resources().push_back(BuiltinResources{path, resources});
    return true;
}

// A path match without the wanted type and id does not end the search. If a path is registered
// twice, the later table is still tried.
const void* find_builtin_resource(const std::u16string& path, ce::UINT type, ce::UINT id) {
    for (auto& b : builtin_resources()) {
        if (!equal_ignore_case(b.path, path)) continue;
        ce::DWORD count = 0;
        const ce::RESOURCE_ENTRY* entries = b.resources(&count);
        for (ce::DWORD i = 0; i < count; ++i)
            if (entries[i].type == type && entries[i].id == id) return entries[i].data;
    }
    return nullptr;
}

// Unloads every module copy once no device thread is left to run its code.
void unload_modules(Device& dev) {
    // Clearing the handle makes a second pass skip dlclose, and clearing host_copy stops
    // module_of_proc from matching the unloaded file.
    auto unload = [](ProgramImage& image) {
        if (image.library != nullptr) dlclose(image.library);
        image.library = nullptr;
        image.host_copy.clear();
    };
    for (auto& p : dev.processes) unload(p->image);
    for (auto& lib : dev.libraries) unload(lib.image);
}

}  // namespace device

namespace ce {

// A live copy with the same path in the same process gains a reference and keeps its handle.
// Otherwise a new image is loaded and listed under a new handle. Paths are compared as given,
// apart from letter case, so two spellings of one file make two entries.
HMODULE LoadLibrary(LPCWSTR path) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    if (path == nullptr || path[0] == 0) {
        self->last_error = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    DWORD pid = self->process != nullptr ? self->process->id : 0;
    {
        // The lock ends with this block because load_program has to be called without mu held.
        // Entries whose count fell to zero are passed over, so loading a freed library again gives
        // a new handle.
        Lock lk(dev.mu);
        for (auto& lib : dev.libraries) {
            if (lib.process_id == pid && lib.references > 0 && equal_ignore_case(lib.path, path)) {
                ++lib.references;
                return lib.handle;
            }
        }
    }
    ProgramImage image;
    DWORD error = ERROR_FILE_NOT_FOUND;
    if (!load_program(path, &image, &error)) {
        self->last_error = error;
        return nullptr;
    }
    if (image.library == nullptr) {  // one of the device's own programs: no exports
        self->last_error = ERROR_BAD_EXE_FORMAT;
        return nullptr;
    }
    Lock lk(dev.mu);
    // The handle counter is shared by the whole device, so it is advanced under the lock. A null
    // result means that no handle could be taken.
    auto handle = reinterpret_cast<HMODULE>(kLibraryHandles.take(dev.next_library_handle));
    if (handle == nullptr) {
        self->last_error = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    dev.libraries.push_back(Library{handle, pid, path, std::move(image)});
    return handle;
}

// Accepts a library handle or a process's instance handle. Freed libraries, ended processes and
// the device's own programs all leave library null and end in ERROR_INVALID_HANDLE, which takes
// precedence over a null name.
void* GetProcAddress(HMODULE module, LPCWSTR name) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    void* library = nullptr;
    {
        Lock lk(dev.mu);
        for (auto& lib : dev.libraries)
            if (lib.handle == module && lib.references > 0) library = lib.image.library;
        for (auto& p : dev.processes)
            if (p->instance == module && !p->ended) library = p->image.library;
    }
    if (library == nullptr || name == nullptr) {
        self->last_error = library == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    void* entry = dlsym(library, WideToAnsi(name).c_str());
    if (entry == nullptr) self->last_error = ERROR_PROC_NOT_FOUND;
    return entry;
}

// The last reference retires the image but leaves the entry in place with a count of zero, so a
// further call with the same handle fails. A process's instance handle is not in this list and is
// refused.
BOOL FreeLibrary(HMODULE module) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    for (auto& lib : dev.libraries) {
        if (lib.handle == module && lib.references > 0) {
            if (--lib.references == 0) retire_image(dev, lib.image);
            return TRUE;
        }
    }
    self->last_error = ERROR_INVALID_HANDLE;
    return FALSE;
}

// Looks in turn at the caller's own program (null module), process instances, libraries and
// finally kernel handles to a process. The first match wins. Ended processes and freed libraries
// that are still listed keep answering with their path.
DWORD GetModuleFileName(HMODULE module, LPWSTR buffer, DWORD size) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    std::u16string path;
    bool found = false;
    {
        Lock lk(dev.mu);
        if (module == nullptr) {
            found = self->process != nullptr;
            if (found) path = self->process->path;
        }
        for (auto& p : dev.processes)
            if (!found && p->instance == module) path = p->path, found = true;
        for (auto& lib : dev.libraries)
            if (!found && lib.handle == module) path = lib.path, found = true;
        if (!found) {
            auto obj = dev.object_of(reinterpret_cast<HANDLE>(module), self);
            if (obj != nullptr && obj->kind == KernelObject::Kind::Process)
                path = obj->process->path, found = true;
        }
    }
    if (!found || buffer == nullptr || size == 0) {
        self->last_error = found ? ERROR_INSUFFICIENT_BUFFER : ERROR_INVALID_HANDLE;
        return 0;
    }
    // A zero size was refused above, so size - 1 cannot wrap. For the 14 characters of
    // "\Windows\a.exe" and size 10, n is 9: "\Windows\" is copied, the zero goes to buffer[9], and
    // 9 is returned with ERROR_INSUFFICIENT_BUFFER. Size 15 fits the whole path.
    DWORD n = static_cast<DWORD>(std::min<std::size_t>(path.size(), size - 1));
    std::copy_n(path.data(), n, buffer);
    buffer[n] = 0;
    if (n < path.size()) self->last_error = ERROR_INSUFFICIENT_BUFFER;
    return n;
}

// A module with a library supplies its table through its exported ModuleResources function, and
// one without is looked up by path among the registered tables. The result points at the table's
// own data, not at a copy. A missing module, table or entry gives the same ERROR_FILE_NOT_FOUND.
const void* LoadResourceData(HINSTANCE instance, UINT type, UINT id, DWORD* size) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    MODULE_RESOURCES_PROC table = nullptr;
    {
        Lock lk(dev.mu);
        const ProgramImage* image = nullptr;
        std::u16string path;
        for (auto& p : dev.processes)
            if (p->instance == instance) image = &p->image, path = p->path;
        for (auto& lib : dev.libraries)
            if (lib.handle == instance) image = &lib.image, path = lib.path;
        if (image != nullptr && image->library != nullptr)
            table = reinterpret_cast<MODULE_RESOURCES_PROC>(dlsym(image->library, "ModuleResources"));
        else if (image != nullptr)
            for (auto& b : builtin_resources())
                if (equal_ignore_case(b.path, path)) table = b.resources;
    }
    if (table != nullptr) {
        DWORD count = 0;
        const RESOURCE_ENTRY* entries = table(&count);
        for (DWORD i = 0; i < count; ++i) {
            if (entries[i].type != type || entries[i].id != id) continue;
            if (size != nullptr) *size = entries[i].size;
            return entries[i].data;
        }
    }
    self->last_error = ERROR_FILE_NOT_FOUND;
    return nullptr;
}

// The resource must be zero-terminated UTF-16, because its length is found by scanning for the
// zero. With maxCount 5, "Notepad" is cut to "Note" and 4 is returned.
int LoadString(HINSTANCE instance, UINT id, LPWSTR buffer, int maxCount) {
    auto text = static_cast<LPCWSTR>(LoadResourceData(instance, RT_STRING, id, nullptr));
    if (text == nullptr || buffer == nullptr || maxCount <= 0) return 0;
    std::u16string_view s(text);
    int n = static_cast<int>(std::min<std::size_t>(s.size(), static_cast<std::size_t>(maxCount - 1)));
    std::copy_n(s.data(), n, buffer);
    buffer[n] = 0;
    return n;
}

// Only a null name is answered, with the caller's own program. Any name fails, even that of a
// library already loaded.
HMODULE GetModuleHandle(LPCWSTR name) {
    DeviceThread* self = require_self();
    if (name == nullptr && self->process != nullptr) return self->process->instance;
    self->last_error = ERROR_FILE_NOT_FOUND;
    return nullptr;
}

}  // namespace ce
