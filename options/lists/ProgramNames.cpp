#include "options/lists/ProgramNames.h"

#include <algorithm>
#include <array>

#include "platform/api/files.h"
#include "platform/api/shell.h"

namespace zemrick {

namespace {

bool IsTargetPadding(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'"'; }

char16_t Fold(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<char16_t>(c + 32);
    return c;
}

}  // namespace

std::u16string_view FileNameOf(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'\\');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

bool LessIgnoringCase(std::u16string_view a, std::u16string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = Fold(a[i]), y = Fold(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

std::u16string LowerCase(std::u16string_view text) {
    std::u16string lower(text);
    for (char16_t& c : lower) c = Fold(c);
    return lower;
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
    return std::u16string(TrimTarget(buffer.data()));
}

std::optional<std::u16string> ProgramNameOfTarget(std::u16string_view target) {
    const std::u16string_view name = FileNameOf(target);
    const std::size_t exe = name.rfind(u".exe");
    if (exe == std::u16string_view::npos) return std::nullopt;
    return std::u16string(name.substr(0, exe + 4));
}

}  // namespace zemrick
