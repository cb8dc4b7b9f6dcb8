// Library modules and module file names.
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>

#include "device/core/Programs.h"
#include "platform/api/modules.h"
#include "platform/api/text.h"

using namespace device;

namespace device {

// Unloads every module copy once no device thread is left to run its code.
void unload_modules(Device& dev) {
    auto unload = [](ProgramImage& image) {
        if (image.library != nullptr) dlclose(image.library);
        if (!image.host_copy.empty()) std::remove(image.host_copy.c_str());
        image.library = nullptr;
        image.host_copy.clear();
    };
    for (auto& p : dev.processes) unload(p->image);
    for (auto& lib : dev.libraries) unload(lib.image);
}

}  // namespace device

namespace ce {

HMODULE LoadLibrary(LPCWSTR path) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    if (path == nullptr || path[0] == 0) {
        self->last_error = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    DWORD pid = self->process != nullptr ? self->process->id : 0;
    {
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
    auto handle = reinterpret_cast<HMODULE>(dev.next_library_handle);
    dev.next_library_handle += 0x10000;
    dev.libraries.push_back(Library{handle, pid, path, std::move(image)});
    return handle;
}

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

BOOL FreeLibrary(HMODULE module) {
    Device& dev = Device::get();
    DeviceThread* self = require_self();
    Lock lk(dev.mu);
    for (auto& lib : dev.libraries) {
        if (lib.handle == module && lib.references > 0) {
            --lib.references;
            return TRUE;
        }
    }
    self->last_error = ERROR_INVALID_HANDLE;
    return FALSE;
}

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
    DWORD n = static_cast<DWORD>(std::min<std::size_t>(path.size(), size - 1));
    std::copy_n(path.data(), n, buffer);
    buffer[n] = 0;
    if (n < path.size()) self->last_error = ERROR_INSUFFICIENT_BUFFER;
    return n;
}

HMODULE GetModuleHandle(LPCWSTR name) {
    DeviceThread* self = require_self();
    if (name == nullptr && self->process != nullptr) return self->process->instance;
    self->last_error = ERROR_FILE_NOT_FOUND;
    return nullptr;
}

}  // namespace ce
