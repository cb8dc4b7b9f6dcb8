// The shell's execute operation.
#pragma once

#include "platform/api/types.h"

namespace ce {

constexpr DWORD SEE_MASK_NOCLOSEPROCESS = 0x00000040;
constexpr DWORD SEE_MASK_FLAG_NO_UI = 0x00000400;

struct SHELLEXECUTEINFO {
    DWORD cbSize = sizeof(SHELLEXECUTEINFO);
    DWORD fMask = 0;
    HWND hwnd = nullptr;
    LPCWSTR lpVerb = nullptr;
    LPCWSTR lpFile = nullptr;
    LPCWSTR lpParameters = nullptr;
    LPCWSTR lpDirectory = nullptr;
    int nShow = 0;
    HINSTANCE hInstApp = nullptr;
    HANDLE hProcess = nullptr;
};

// Starts the program at lpFile (a device path; a bare name is looked for in
// lpDirectory, then "\Windows") with lpParameters as its command line. With
// SEE_MASK_NOCLOSEPROCESS hProcess receives a handle the caller must close.
// Fails with ERROR_FILE_NOT_FOUND when there is no such program.
BOOL ShellExecuteEx(SHELLEXECUTEINFO* info);

}  // namespace ce
