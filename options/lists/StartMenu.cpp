/*
 * Finds the program shortcuts below a folder and prepares their paths for display. The scan walks
 * the tree depth first, and the whole recursion appends to the one list the caller passed in.
 * Sorting and shortening to a display name are separate steps that work on the full paths.
 */
#include "options/lists/StartMenu.h"

#include <algorithm>
#include <array>

#include "options/lists/ProgramNames.h"
#include "platform/api/files.h"
#include "platform/api/menus.h"
#include "platform/api/shell.h"

namespace zemrick {

namespace {

constexpr char16_t kPattern[] = u"\\*.*";
// Characters a path may have: the platform's limit less the terminating zero.
constexpr std::size_t kMaxPathChars = ce::MAX_PATH - 1;

}  // namespace

void ScanStartMenu(const std::u16string& folder, std::vector<std::u16string>& list) {
    // A tree deeper than the path limit ends here: its pattern could not be
    // named, so the folder is passed over like one that cannot be listed.
    const std::u16string pattern = folder + kPattern;
    // The pattern adds 4 characters, so with a limit of 259 a folder path may have at most 255.
    if (pattern.size() > kMaxPathChars) return;
    ce::WIN32_FIND_DATA entry;
    ce::HANDLE find = ce::FindFirstFile(pattern.c_str(), &entry);
    if (find == ce::INVALID_HANDLE_VALUE) return;
    do {
        entry.cFileName[ce::MAX_PATH - 1] = u'\0';
        const std::u16string name = entry.cFileName;
        // Following "." or ".." would send the recursion back into this folder or its parent.
        if (name == u"." || name == u"..") continue;
        const std::u16string path = folder + u"\\" + name;
        if (entry.dwFileAttributes & ce::FILE_ATTRIBUTE_DIRECTORY) {
            ScanStartMenu(path, list);
        } else if (Contains(name, u".lnk") && path.size() <= kMaxPathChars && Contains(ShortcutTarget(path), u".exe")) {
            list.push_back(path);
        }
    } while (ce::FindNextFile(find, &entry));
    // The error code is read before FindClose, which could replace it.
    if (ce::GetLastError() != ce::ERROR_NO_MORE_FILES)
        ce::MessageBox(nullptr, u"Error while retriving application list from Start Menu.", u"Zemrick", ce::MB_OK);
    ce::FindClose(find);
}

std::u16string ShortcutDisplayName(const std::u16string& shortcutPath) {
    std::u16string name = shortcutPath;
    // The search resumes where the text was cut, so "a.lnk.lnk" becomes "a".
    for (std::size_t at = name.find(u".lnk"); at != std::u16string::npos; at = name.find(u".lnk", at))
        name.erase(at, 4);
    return std::u16string(FileNameOf(name));
}

void SortByFileName(std::vector<std::u16string>& paths) {
    std::sort(paths.begin(), paths.end(), [](const std::u16string& a, const std::u16string& b) {
        // Equal names give false both ways, as std::sort requires; their order among themselves is
        // not fixed.
        return LessIgnoringCase(FileNameOf(a), FileNameOf(b));
    });
}

std::u16string StartMenuFolder() {
    std::array<char16_t, ce::MAX_PATH> buffer{};
    if (!ce::SHGetSpecialFolderPath(nullptr, buffer.data(), ce::CSIDL_STARTMENU, ce::TRUE)) return u"";
    buffer.back() = u'\0';
    return buffer.data();
}

}  // namespace zemrick
