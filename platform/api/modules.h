// Program and library modules.
#pragma once

#include "platform/api/types.h"

namespace ce {

constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_PROC_NOT_FOUND = 127;

// Loads a library module from a device path for the calling process; each
// process that loads it gets its own copy of its data.
HMODULE LoadLibrary(LPCWSTR path);
// The address of an exported entry point, looked up by name; null with
// ERROR_PROC_NOT_FOUND when the module has none of that name.
void* GetProcAddress(HMODULE module, LPCWSTR name);
// Releases the caller's hold on the module. Its code stays mapped until the
// device shuts down, so that no window procedure is left pointing nowhere.
BOOL FreeLibrary(HMODULE module);
// The device path of a module's file: null names the calling process's own
// program, a process handle (OpenProcess) that process's program, an
// instance or library handle that module. Returns the length copied; a
// buffer too small receives the truncated path and ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileName(HMODULE module, LPWSTR buffer, DWORD size);
// The calling process's instance handle (null name), or 0.
HMODULE GetModuleHandle(LPCWSTR name);

}  // namespace ce
