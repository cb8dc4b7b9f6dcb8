// The device registry: two roots, keys with subkeys, named values.
//
// Key and value names ignore letter case and keep the spelling they were
// created with. Every change is on the device's storage when the call returns.
// Functions return an error code (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ...)
// and do not touch the last error. Any device thread may call them. A closed
// or unknown key handle gives ERROR_INVALID_HANDLE; a handle to a key that
// was deleted since gives ERROR_KEY_DELETED. With no device storage attached
// they return ERROR_NOT_SUPPORTED.
#pragma once

#include <cstdint>

#include "platform/api/types.h"

namespace ce {

struct HKEY__;
using HKEY = HKEY__*;

inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002));

constexpr DWORD ERROR_KEY_DELETED = 1018;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

// Access rights: accepted and not enforced, as on the device.
constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004;
constexpr DWORD KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr DWORD KEY_NOTIFY = 0x0010;
constexpr DWORD KEY_READ = 0x00020019;
constexpr DWORD KEY_WRITE = 0x00020006;
constexpr DWORD KEY_ALL_ACCESS = 0x000F003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens an existing subkey (a path of names separated by backslashes; null or
// empty opens hKey itself again). ERROR_FILE_NOT_FOUND when it is missing.
LONG RegOpenKeyEx(HKEY hKey, LPCWSTR subKey, DWORD options, DWORD access, HKEY* result);
// Opens a subkey, making it and any missing keys above it; *disposition
// (optional) says REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY. Names may
// not hold control characters (ERROR_INVALID_PARAMETER).
LONG RegCreateKeyEx(HKEY hKey, LPCWSTR subKey, DWORD reserved, LPWSTR cls, DWORD options,
                    DWORD access, void* security, HKEY* result, DWORD* disposition);
// Reads a value (null or empty name: the key's default value). With data null
// only *dataSize is set; a buffer smaller than the value gives ERROR_MORE_DATA
// with the size needed in *dataSize and the buffer untouched. REG_SZ data is
// UTF-16 with its terminating zero, counted in the size in bytes.
LONG RegQueryValueEx(HKEY hKey, LPCWSTR name, DWORD* reserved, DWORD* type, BYTE* data,
                     DWORD* dataSize);
// Writes a value, replacing any of that name. REG_DWORD needs size 4; REG_SZ
// keeps the text up to its first zero (or size / 2 characters) and stores it
// with a terminating zero.
LONG RegSetValueEx(HKEY hKey, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD size);
// Removes a value; ERROR_FILE_NOT_FOUND when there is none of that name.
LONG RegDeleteValue(HKEY hKey, LPCWSTR name);
// Removes a subkey with all its subkeys and values.
LONG RegDeleteKey(HKEY hKey, LPCWSTR subKey);
// The name of subkey number index (subkeys sorted by name, case ignored).
// *nameLen: the buffer's size in characters on entry, the name's length
// without its zero on return; ERROR_MORE_DATA when it does not fit,
// ERROR_NO_MORE_ITEMS past the last subkey. Keys have no class: a class
// buffer receives "" and the last-write time is not kept.
LONG RegEnumKeyEx(HKEY hKey, DWORD index, LPWSTR name, DWORD* nameLen, DWORD* reserved,
                  LPWSTR cls, DWORD* clsLen, void* lastWriteTime);
// Closes a key handle; closing a root is allowed and does nothing.
LONG RegCloseKey(HKEY hKey);

}  // namespace ce
