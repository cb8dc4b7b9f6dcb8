// Threads, events, waits, the device clock, processes and handles.
//
// All time is device time: in tests and scripted runs it is virtual and moves
// only when every device thread is blocked in a device call.
#pragma once

#include "platform/api/types.h"

namespace ce {

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 0x102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD STILL_ACTIVE = 0x103;
constexpr DWORD CREATE_SUSPENDED = 0x4;
// The exit code of a program that touched memory it may not: a call into the
// code of a module that is no longer loaded ends the caller's program so.
constexpr DWORD EXCEPTION_ACCESS_VIOLATION = 0xC0000005;

// Milliseconds of device time since the device booted.
DWORD GetTickCount();
// Blocks the calling thread; messages sent to it wait until it is back in a
// message call. Sleep(0) lets every other runnable thread run first; when no
// other thread can run, a millisecond of device time passes, so that a thread
// polling in a loop sees time move as on the platform.
void Sleep(DWORD ms);

// A date and time of day; wDayOfWeek counts from Sunday (0).
struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;  // 1 to 12
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

// The device's date and time of day: the clock as set at boot, moved on by
// device time (so a scripted run sees the same date on every run).
void GetLocalTime(SYSTEMTIME* time);
// Sets the device's date and time of day (wDayOfWeek is ignored) and tells
// every top-level window with WM_TIMECHANGE, topmost first, without waiting
// for them. FALSE with ERROR_INVALID_PARAMETER for a null time or a date or
// time that does not exist (years 1601 to 30827).
BOOL SetLocalTime(const SYSTEMTIME* time);

// Starts a device thread in the calling process. The handle is signalled when
// the thread ends; close it with CloseHandle.
HANDLE CreateThread(void* security, DWORD stackSize, LPTHREAD_START_ROUTINE start, void* param,
                    DWORD flags, DWORD* threadId);
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
HANDLE GetCurrentProcess();  // a pseudo handle that needs no closing
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode);
BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode);
// A handle to a running or ended process by id; close it with CloseHandle.
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD processId);
// Ends every thread of the process at once, without WM_DESTROY; its windows
// go, its modules count as unloaded and GetExitCodeProcess gives exitCode.
BOOL TerminateProcess(HANDLE process, UINT exitCode);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);

HANDLE CreateEvent(void* security, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Events, threads and processes can be waited for. Does not serve sent messages.
DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs);
BOOL CloseHandle(HANDLE handle);

}  // namespace ce
