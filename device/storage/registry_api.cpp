// The platform's registry calls on the attached registry.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

#include "device/core/HandleSpaces.h"
#include "device/storage/Registry.h"
#include "device/storage/Storage.h"
#include "platform/api/registry.h"

namespace device {
namespace {

// Key handles are numbers from a counter that never goes back, so a closed
// handle stays dead for the rest of the run.
std::mutex g_keys_mutex;
// Holds the keys opened through RegOpenKeyEx and RegCreateKeyEx until they are closed. The two
// predefined roots are never entered; KeyOf and RegCloseKey recognise them by value.
std::map<std::uintptr_t, RegistryKeyRef> g_keys;
std::uintptr_t g_next_key = kRegistryKeyHandles.begin;

// The registry calls return their error directly as a LONG instead of setting the last error.
constexpr ce::LONG Code(ce::DWORD error) { return static_cast<ce::LONG>(error); }

std::uintptr_t Number(ce::HKEY key) { return reinterpret_cast<std::uintptr_t>(key); }

// Turns a handle into a key reference. The reference is copied out under the lock, so a
// RegCloseKey on another thread afterwards does not disturb an operation that already has its
// copy.
bool KeyOf(ce::HKEY key, RegistryKeyRef* out) {
    if (key == ce::HKEY_CURRENT_USER) {
        *out = Registry::Root(RegistryRoot::CurrentUser);
        return true;
    }
    if (key == ce::HKEY_LOCAL_MACHINE) {
        *out = Registry::Root(RegistryRoot::LocalMachine);
        return true;
    }
    std::lock_guard lock(g_keys_mutex);
    auto it = g_keys.find(Number(key));
    if (it == g_keys.end()) return false;
    *out = it->second;
    return true;
}

// Takes g_keys_mutex itself, which is not recursive. Operations run by WithKey may call this
// because KeyOf has released the mutex by then.
ce::HKEY NewHandle(RegistryKeyRef ref) {
    std::lock_guard lock(g_keys_mutex);
    const std::uintptr_t handle = kRegistryKeyHandles.take(g_next_key);
    // Without a free number nothing is stored, and the reference is dropped on return.
    if (handle == 0) return nullptr;
    g_keys.emplace(handle, std::move(ref));
    return reinterpret_cast<ce::HKEY>(handle);
}

// Building a string_view from a null pointer is undefined, so a null name or subkey is passed on
// as an empty view.
std::u16string_view View(const char16_t* text) { return text == nullptr ? std::u16string_view() : std::u16string_view(text); }

// Runs a registry operation on the attached registry and an open key.
template <typename Operation>
ce::LONG WithKey(ce::HKEY key, Operation operation) {
    StorageLease storage;
    // Storage is checked before the handle, so with no registry attached even an invalid handle
    // answers ERROR_NOT_SUPPORTED. The lease lasts until the operation returns.
    if (storage.registry() == nullptr) return Code(ce::ERROR_NOT_SUPPORTED);
    RegistryKeyRef ref;
    if (!KeyOf(key, &ref)) return Code(ce::ERROR_INVALID_HANDLE);
    return operation(*storage.registry(), ref);
}

}  // namespace

namespace detail {

void CloseAllRegistryHandles() {
    std::lock_guard lock(g_keys_mutex);
    // The roots keep working after this, since they are not in the table. The counter is not
    // reset, so an old handle cannot come to mean a new key.
    g_keys.clear();
}

}  // namespace detail
}  // namespace device

namespace ce {

using device::Code;
using device::Registry;
using device::RegistryKeyRef;

LONG RegOpenKeyEx(HKEY hKey, LPCWSTR subKey, DWORD /*options*/, DWORD /*access*/, HKEY* result) {
    if (result == nullptr) return Code(ERROR_INVALID_PARAMETER);
    return device::WithKey(hKey, [&](Registry& registry, const RegistryKeyRef& base) {
        RegistryKeyRef opened;
        // An error returns before result is written, so the caller's variable keeps its old value.
        if (LONG e = registry.OpenKey(base, device::View(subKey), &opened)) return e;
        *result = device::NewHandle(std::move(opened));
        return Code(ERROR_SUCCESS);
    });
}

LONG RegCreateKeyEx(HKEY hKey, LPCWSTR subKey, DWORD /*reserved*/, LPWSTR /*cls*/, DWORD /*options*/,
                    DWORD /*access*/, void* /*security*/, HKEY* result, DWORD* disposition) {
    if (result == nullptr) return Code(ERROR_INVALID_PARAMETER);
    return device::WithKey(hKey, [&](Registry& registry, const RegistryKeyRef& base) {
        RegistryKeyRef opened;
        bool created = false;
        if (LONG e = registry.CreateKey(base, device::View(subKey), &opened, &created)) return e;
        *result = device::NewHandle(std::move(opened));
        // The disposition is optional; created is what CreateKey reported, the only sign whether
        // the key was there before.
        if (disposition != nullptr) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
        return Code(ERROR_SUCCESS);
    });
}

LONG RegQueryValueEx(HKEY hKey, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* dataSize) {
    // A buffer without a size is refused, since its capacity would be unknown. A size without a
    // buffer is allowed and asks how much room is needed.
    if (reserved != nullptr || (data != nullptr && dataSize == nullptr)) return Code(ERROR_INVALID_PARAMETER);
    return device::WithKey(hKey, [&](Registry& registry, const RegistryKeyRef& key) {
        device::RegValue value;
        if (LONG e = registry.QueryValue(key, device::View(name), &value)) return e;
        // Written before the size check, so the caller learns the type even when the buffer is too
        // small.
        if (type != nullptr) *type = value.type;
        if (dataSize == nullptr) return Code(ERROR_SUCCESS);
        const DWORD size = static_cast<DWORD>(value.data.size());
        // A value of 8 bytes with room for 4 copies nothing, sets dataSize to 8 and returns
        // ERROR_MORE_DATA. With a null buffer the same 8 comes back with success.
        if (data != nullptr && *dataSize < size) {
            *dataSize = size;
            return Code(ERROR_MORE_DATA);
        }
        *dataSize = size;
        // An empty value skips the copy, as its data pointer may be null and memcpy does not allow
        // that even for zero bytes.
        if (data != nullptr && size > 0) std::memcpy(data, value.data.data(), size);
        return Code(ERROR_SUCCESS);
    });
}

LONG RegSetValueEx(HKEY hKey, LPCWSTR name, DWORD /*reserved*/, DWORD type, const BYTE* data, DWORD size) {
    // The bytes are checked before the key is looked up, so unusable data is reported as
    // ERROR_INVALID_PARAMETER even when the handle is bad too.
    const auto value = device::RegValue::FromBytes(type, data, size);
    if (!value) return Code(ERROR_INVALID_PARAMETER);
    return device::WithKey(hKey, [&](Registry& registry, const RegistryKeyRef& key) {
        return registry.SetValue(key, device::View(name), *value);
    });
}

LONG RegDeleteValue(HKEY hKey, LPCWSTR name) {
    return device::WithKey(hKey, [&](Registry& registry, const RegistryKeyRef& key) {
        return registry.DeleteValue(key, device::View(name));
    });
}

LONG RegDeleteKey(HKEY hKey, LPCWSTR subKey) {
    return device::WithKey(hKey, [&](Registry& registry, const RegistryKeyRef& key) {
        return registry.DeleteKey(key, device::View(subKey));
    });
}

LONG RegEnumKeyEx(HKEY hKey, DWORD index, LPWSTR name, DWORD* nameLen, DWORD* /*reserved*/, LPWSTR cls,
                  DWORD* clsLen, void* /*lastWriteTime*/) {
    if (name == nullptr || nameLen == nullptr) return Code(ERROR_INVALID_PARAMETER);
    return device::WithKey(hKey, [&](Registry& registry, const RegistryKeyRef& key) {
        std::u16string sub;
        if (LONG e = registry.EnumKey(key, index, &sub)) return e;
        // Equality is too small as well, because the closing zero needs a place. For "Apps", a
        // nameLen of 4 fails and comes back as 5; a nameLen of 5 succeeds and comes back as 4, the
        // length without the zero.
        if (*nameLen <= sub.size()) {
            *nameLen = static_cast<DWORD>(sub.size() + 1);
            return Code(ERROR_MORE_DATA);
        }
        std::copy(sub.begin(), sub.end(), name);
        name[sub.size()] = u'\0';
        *nameLen = static_cast<DWORD>(sub.size());
        // The class is reported as empty. The terminator is written only if the caller's buffer
        // has room for it, and the capacity must be tested before clsLen is overwritten with 0.
        if (cls != nullptr && clsLen != nullptr && *clsLen > 0) cls[0] = u'\0';
        if (clsLen != nullptr) *clsLen = 0;
        return Code(ERROR_SUCCESS);
    });
}

LONG RegCloseKey(HKEY hKey) {
    // The roots have no table entry to erase, so closing them succeeds and leaves them usable.
    if (hKey == HKEY_CURRENT_USER || hKey == HKEY_LOCAL_MACHINE) return Code(ERROR_SUCCESS);
    std::lock_guard lock(device::g_keys_mutex);
    // erase removes the entry once, so a second close of the same handle answers
    // ERROR_INVALID_HANDLE. No lease is taken, so handles can be closed with no registry attached.
    return device::g_keys.erase(device::Number(hKey)) == 1 ? Code(ERROR_SUCCESS) : Code(ERROR_INVALID_HANDLE);
}

}  // namespace ce
