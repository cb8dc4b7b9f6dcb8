// The setup-library interface: the entry points that the device's package
// installer looks up by name in a package's setup library and calls around
// installing and removing the package's files.
#pragma once

#include "platform/api/types.h"

namespace ce {

enum codeINSTALL_INIT { codeINSTALL_INIT_CONTINUE = 0, codeINSTALL_INIT_CANCEL = 1 };
enum codeINSTALL_EXIT { codeINSTALL_EXIT_DONE = 0, codeINSTALL_EXIT_UNINSTALL = 1 };
enum codeUNINSTALL_INIT { codeUNINSTALL_INIT_CONTINUE = 0, codeUNINSTALL_INIT_CANCEL = 1 };
enum codeUNINSTALL_EXIT { codeUNINSTALL_EXIT_DONE = 0 };

using INSTALL_INIT_PROC = codeINSTALL_INIT (*)(HWND parent, BOOL firstCall, BOOL previouslyInstalled,
                                               LPCWSTR installDir);
using INSTALL_EXIT_PROC = codeINSTALL_EXIT (*)(HWND parent, LPCWSTR installDir, WORD failedDirs,
                                               WORD failedFiles, WORD failedRegKeys,
                                               WORD failedRegValues, WORD failedShortcuts);
using UNINSTALL_INIT_PROC = codeUNINSTALL_INIT (*)(HWND parent, LPCWSTR installDir);
using UNINSTALL_EXIT_PROC = codeUNINSTALL_EXIT (*)(HWND parent);

}  // namespace ce
