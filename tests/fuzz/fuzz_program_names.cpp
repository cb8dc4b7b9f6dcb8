// Shortcut targets and file names come from the device's files: whatever
// they hold, the pickers' rules must give names that keep their promises.
// The input is UTF-16 text; a zero character splits it into path parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "options/lists/FileTreeCtrl.h"
#include "options/lists/ProgramNames.h"
#include "options/lists/StartMenu.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));

    // A program name is a file name that ends with ".exe" and lies in the target.
    const std::u16string_view target = zemrick::TrimTarget(text);
    if (const std::optional<std::u16string> name = zemrick::ProgramNameOfTarget(target)) {
        if (name->size() < 4 || name->compare(name->size() - 4, 4, u".exe") != 0) std::abort();
        if (name->find(u'\\') != std::u16string::npos || target.find(*name) == std::u16string_view::npos) std::abort();
    }
    // A display name is a file name.
    if (zemrick::ShortcutDisplayName(text).find(u'\\') != std::u16string::npos) std::abort();
    (void)zemrick::PassesFilter(text, u".exe");

    // Paths of tree items: one backslash in front, and a folder's at the end.
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(u'\0', start)) != std::u16string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    parts.push_back(text.substr(start));
    const std::u16string folder = zemrick::FolderPathOfTexts(parts);
    if (folder.empty() || folder.front() != u'\\' || folder.back() != u'\\') std::abort();
    const std::u16string selected = zemrick::SelectedPathOfTexts(parts);
    if (selected.size() < parts.back().size()) std::abort();
    std::vector<std::u16string> sorted = parts;
    zemrick::SortByFileName(sorted);
    if (sorted.size() != parts.size()) std::abort();
    return 0;
}
