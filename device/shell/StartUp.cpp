/*
 * Gathers the file names in the start-up folder first and launches them only after the search is
 * closed, so programs that change the folder cannot disturb the listing.
 */
#include "device/shell/StartUp.h"

#include <string>
#include <vector>

#include "platform/api/files.h"
#include "platform/api/shell.h"
#include "platform/api/text.h"
#include "platform/api/window.h"

namespace device {

namespace {
// Keeps its final backslash because names are appended directly: "a.lnk" becomes
// "\Windows\StartUp\a.lnk".
constexpr char16_t kStartUpFolder[] = u"\\Windows\\StartUp\\";
}

void start_startup_programs() {
    std::vector<std::u16string> entries;
    ce::WIN32_FIND_DATA found;
    const std::u16string pattern = std::u16string(kStartUpFolder) + u"*.*";
    ce::HANDLE find = ce::FindFirstFile(pattern.c_str(), &found);
    // A missing folder or one without matches ends here, with nothing started.
    if (find == ce::INVALID_HANDLE_VALUE) return;
    do {
        if (!(found.dwFileAttributes & ce::FILE_ATTRIBUTE_DIRECTORY)) entries.push_back(found.cFileName);
    } while (ce::FindNextFile(find, &found));
    ce::FindClose(find);
    for (const std::u16string& name : entries) {
        const std::u16string path = kStartUpFolder + name;
        ce::SHELLEXECUTEINFO info;
        // Suppresses the shell's error box, so a failed start is only logged and the loop goes on.
        info.fMask = ce::SEE_MASK_FLAG_NO_UI;
        info.lpFile = path.c_str();
        if (!ce::ShellExecuteEx(&info))
            ce::OutputDebugString((u"cannot start " + path + u" at boot").c_str());
    }
}

}  // namespace device
