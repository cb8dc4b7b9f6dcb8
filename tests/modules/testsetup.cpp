// A setup library that reports each installer call and whether the
// package's program file is in place at that moment.
#include <string>

#include "platform/api/files.h"
#include "platform/api/setup.h"
#include "platform/api/text.h"
#include "platform/api/window.h"

namespace {

// The leading backslash makes this a full path from the device's root, so the check does not
// depend on the directory the installer was given.
const char16_t* kProgram = u"\\Program Files\\Test Package\\TestProg.exe";

// Looks the file up afresh on each call, so every line tells the state at that moment. 0xFFFFFFFF
// is what a failed attribute query returns, so any failure counts as absent.
void report(const std::string& call) {
    bool present = ce::GetFileAttributes(kProgram) != 0xFFFFFFFF;
    ce::OutputDebugString(ce::AnsiToWide(call + (present ? " files present" : " files absent")).c_str());
}

}  // namespace

extern "C" ce::codeINSTALL_INIT Install_Init(ce::HWND, ce::BOOL first, ce::BOOL previously, ce::LPCWSTR dir) {
    // The two flags print as numbers, and the directory is narrowed here because report widens the
    // whole line again.
    report("Install_Init first=" + std::to_string(first) + " previously=" + std::to_string(previously) +
           " dir=" + ce::WideToAnsi(dir));
    return ce::codeINSTALL_INIT_CONTINUE;
}

extern "C" ce::codeINSTALL_EXIT Install_Exit(ce::HWND, ce::LPCWSTR dir, ce::WORD, ce::WORD failedFiles, ce::WORD,
                                             ce::WORD, ce::WORD) {
    // Of the counts passed in, only the failed files are reported, and they do not change the
    // result.
    report("Install_Exit dir=" + ce::WideToAnsi(dir) + " failed=" + std::to_string(failedFiles));
    return ce::codeINSTALL_EXIT_DONE;
}

extern "C" ce::codeUNINSTALL_INIT Uninstall_Init(ce::HWND, ce::LPCWSTR dir) {
    report("Uninstall_Init dir=" + ce::WideToAnsi(dir));
    return ce::codeUNINSTALL_INIT_CONTINUE;
}

extern "C" ce::codeUNINSTALL_EXIT Uninstall_Exit(ce::HWND) {
    report("Uninstall_Exit");
    return ce::codeUNINSTALL_EXIT_DONE;
}
