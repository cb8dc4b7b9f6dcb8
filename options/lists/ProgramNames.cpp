/*
 * Turns paths and shortcut command lines into bare program names. A shortcut's raw target is read
 * into a fixed buffer and trimmed, and the program name is then cut from the trimmed text. The
 * functions that return views borrow the caller's characters, so the text passed in must outlive
 * the result.
 */
#include "options/lists/ProgramNames.h"

#include <array>

#include "options/shell/WideText.h"
#include "platform/api/files.h"
#include "platform/api/shell.h"
#include "platform/api/text.h"

namespace zemrick {

namespace {

bool IsTargetPadding(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'"'; }

}  // namespace

std::u16string_view FileNameOf(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

bool LessIgnoringCase(std::u16string_view a, std::u16string_view b) {
    return CompareIgnoringCase(a, b) == ce::CSTR_LESS_THAN;
}

std::u16string_view TrimTarget(std::u16string_view target) {
    while (!target.empty() && IsTargetPadding(target.front())) target.remove_prefix(1);
    while (!target.empty() && IsTargetPadding(target.back())) target.remove_suffix(1);
    return target;
}

std::u16string ShortcutTarget(const std::u16string& shortcutPath) {
    // The reader's answer is not checked: a shortcut that cannot be read
    // leaves the zeroed buffer empty. The last character stays zero whatever
    // the reader does.
    std::array<char16_t, ce::MAX_PATH> buffer{};
    ce::SHGetShortcutTarget(shortcutPath.c_str(), buffer.data(), static_cast<int>(buffer.size()));
    buffer.back() = u'\0';
    // The trimmed view points into buffer, so it is copied out before the buffer goes.
    return std::u16string(TrimTarget(buffer.data()));
}

std::optional<std::u16string> ProgramNameOfTarget(std::u16string_view target) {
    const std::u16string_view name = FileNameOf(target);
    // For \Apps\run.exe" -x the name text is run.exe" -x; the ".exe" is found at 3, and the first
    // 3 + 4 characters give run.exe.
    const std::size_t exe = name.rfind(u".exe");
    if (exe == std::u16string_view::npos) return std::nullopt;
    return std::u16string(name.substr(0, exe + 4));
}

}  // namespace zemrick
