/*
 * Turns shortcut bytes into a command line and back, and cuts a command line into program path and
 * arguments. ParseShortcut leaves quotes in its result, and SplitCommandLine is the step that
 * removes them. Nothing is shared between calls.
 */
#include "device/storage/Shortcut.h"

#include "platform/api/text.h"

namespace device {

namespace {

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view TrimBlanks(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<std::u16string> ParseShortcut(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size() && (bytes[pos] == ' ' || bytes[pos] == '\t')) ++pos;
    const std::size_t digits = pos;
    while (pos < bytes.size() && bytes[pos] >= '0' && bytes[pos] <= '9') ++pos;
    // Digits must be followed directly by '#', so "22 #x" is refused as well as "#x" and "22".
    if (pos == digits || pos >= bytes.size() || bytes[pos] != '#') return std::nullopt;
    std::string_view command = bytes.substr(pos + 1);
    // The command ends at the line end; a zero byte ends it as it would end
    // the platform's C string.
    command = command.substr(0, command.find_first_of(std::string_view("\r\n\0", 3)));
    while (!command.empty() && (command.back() == ' ' || command.back() == '\t')) command.remove_suffix(1);
    // Trailing blanks are already gone, so an all-blank command is empty here and is refused.
    if (command.find_first_not_of(" \t") == std::string_view::npos) return std::nullopt;
    return ce::AnsiToWide(command);
}

std::string WriteShortcut(std::u16string_view command) {
    const std::string text = ce::WideToAnsi(command);
    // The count is taken after conversion, so it gives 8-bit bytes, not UTF-16 units.
    return std::to_string(text.size()) + "#" + text;
}

CommandLine SplitCommandLine(std::u16string_view command) {
    command = TrimBlanks(command);
    CommandLine out;
    if (!command.empty() && command.front() == u'"') {
        // The search starts past the opening quote. For "\a b.exe" -x the closing quote is at 9,
        // so the target is the 8 characters between.
        const std::size_t close = command.find(u'"', 1);
        if (close == std::u16string_view::npos) {
            out.target = command.substr(1);  // no closing quote: the rest is the path
            return out;
        }
        out.target = command.substr(1, close - 1);
        out.arguments = TrimBlanks(command.substr(close + 1));
        return out;
    }
    std::size_t end = 0;
    while (end < command.size() && !IsBlank(command[end])) ++end;
    out.target = command.substr(0, end);
    // With no blank, end equals the size and the arguments are empty.
    out.arguments = TrimBlanks(command.substr(end));
    return out;
}

}  // namespace device
