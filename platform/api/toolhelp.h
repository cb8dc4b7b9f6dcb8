// Tool-help snapshots of the running processes.
#pragma once

#include "platform/api/types.h"

namespace ce {

constexpr DWORD TH32CS_SNAPPROCESS = 0x00000002;
constexpr DWORD TH32CS_SNAPMODULE = 0x00000008;
constexpr DWORD TH32CS_SNAPNOHEAPS = 0x40000000;

struct PROCESSENTRY32 {
    DWORD dwSize = sizeof(PROCESSENTRY32);
    DWORD cntUsage = 0;
    DWORD th32ProcessID = 0;
    DWORD th32DefaultHeapID = 0;
    DWORD th32ModuleID = 0;
    DWORD cntThreads = 0;
    DWORD th32ParentProcessID = 0;
    LONG pcPriClassBase = 0;
    DWORD dwFlags = 0;
    WCHAR szExeFile[260] = {};  // the program file's name, e.g. "Zemrick.exe"
    DWORD th32MemoryBase = 0;
    DWORD th32AccessKey = 0;
};

// One module (the program file or a library) loaded into a process.
struct MODULEENTRY32 {
    DWORD dwSize = sizeof(MODULEENTRY32);
    DWORD th32ModuleID = 0;
    DWORD th32ProcessID = 0;
    DWORD GlblcntUsage = 0;
    DWORD ProccntUsage = 0;   // references the process holds
    BYTE* modBaseAddr = nullptr;
    DWORD modBaseSize = 0;
    HMODULE hModule = nullptr;
    WCHAR szModule[256] = {};   // the file name, e.g. "Setup.dll"
    WCHAR szExePath[260] = {};  // the full device path
    DWORD dwFlags = 0;
};

// A snapshot of the processes running now (TH32CS_SNAPPROCESS) and of the
// modules of one process (TH32CS_SNAPMODULE; processId 0: the caller's); -1
// when that process is not running. Close it with CloseToolhelp32Snapshot.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry);  // FALSE, ERROR_NO_MORE_FILES at the end
BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry);
BOOL Module32First(HANDLE snapshot, MODULEENTRY32* entry);  // FALSE, ERROR_NO_MORE_FILES at the end
BOOL Module32Next(HANDLE snapshot, MODULEENTRY32* entry);
BOOL CloseToolhelp32Snapshot(HANDLE snapshot);

}  // namespace ce
