/*
 * Turns the text of a package manifest into a Manifest, or into one error message that names the
 * offending line. ParseManifest walks the text line by line, splits each into an entry word and
 * its rest, and lets the helpers check the rest before anything is stored. Paths are checked as
 * bytes first and only then widened and given backslashes. Parsing stops at the first error, so a
 * caller gets a complete manifest or none. Entries may come in any order, which is why relative
 * shortcut targets are completed after the last line.
 */
#include "device/installer/Manifest.h"

#include <cctype>

#include "platform/api/text.h"

namespace device {
namespace {

constexpr std::size_t kMaxLineBytes = 1024;
constexpr std::size_t kMaxEntries = 4096;

// Sizes are compared first, so b[i] stays in range. The casts matter because std::tolower is
// undefined for a negative char.
bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A path inside the package or the folder: relative, no empty, "." or ".."
// parts, no drive or host syntax.
bool relative_path_ok(std::string_view p) {
    if (p.empty() || p.front() == '\\' || p.front() == '/' || p.find(':') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // The bound is <= so that a trailing separator is caught: for "a\" the last round starts at 2,
    // sees an empty part and refuses it.
    while (start <= p.size()) {
        std::size_t end = p.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = p.size();
        std::string_view part = p.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Exactly one leading backslash: the remainder must itself pass as relative, which refuses a lone
// "\" and a path starting with "\\".
bool device_path_ok(std::string_view p) {
    return p.size() > 1 && p.front() == '\\' && relative_path_ok(p.substr(1));
}

// The installer's parent_of splits at backslashes only, so a forward slash left in a path would
// hide a folder from it.
std::u16string backslashes(std::string_view p) {
    std::u16string out = ce::AnsiToWide(p);
    for (char16_t& c : out)
        if (c == u'/') c = u'\\';
    return out;
}

// Reads a double-quoted text with the escapes \\ and \"; advances pos.
bool quoted(std::string_view line, std::size_t& pos, std::string& out) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    if (pos >= line.size() || line[pos] != '"') return false;
    ++pos;
    while (pos < line.size()) {
        char c = line[pos++];
        if (c == '"') return true;
        // A backslash before any other character stays as it is, so both a\b and a\\b in the text
        // yield a\b.
        if (c == '\\' && pos < line.size() && (line[pos] == '"' || line[pos] == '\\')) c = line[pos++];
        out += c;
    }
    return false;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Returns an empty string on success. The value is appended only at the very end, so a refused
// line adds nothing to m.
std::string parse_value(std::string_view rest, Manifest& m) {
    // KEY "NAME" dword N | KEY "NAME" string "TEXT"
    std::size_t q = rest.find('"');
    if (q == std::string_view::npos) return "reg needs KEY \"NAME\" dword N|string \"TEXT\"";
    // The key is everything before the first quote, so it may contain spaces.
    std::string_view key = trim(rest.substr(0, q));
    if (key.empty() || !(key.rfind("HKCU\\", 0) == 0 || key.rfind("HKLM\\", 0) == 0 ||
                         key.rfind("HKEY_CURRENT_USER\\", 0) == 0 || key.rfind("HKEY_LOCAL_MACHINE\\", 0) == 0))
        return "reg needs a key under HKCU or HKLM";
    std::size_t pos = q;
    std::string name;
    if (!quoted(rest, pos, name)) return "reg needs the value name in double quotes";
    std::string_view tail = trim(rest.substr(pos));
    ManifestValue v{ce::AnsiToWide(key), ce::AnsiToWide(name), {}};
    if (tail.rfind("dword ", 0) == 0) {
        std::string_view digits = trim(tail.substr(6));
        // Ten digits are enough for 4294967295, and even 9999999999 fits in n, so the sum cannot
        // wrap before the range check refuses it.
        if (digits.empty() || digits.size() > 10) return "reg dword needs a number";
        unsigned long long n = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return "reg dword needs a number";
            n = n * 10 + static_cast<unsigned>(c - '0');
        }
        if (n > 0xFFFFFFFFull) return "reg dword number is too large";
        v.value = RegValue::Dword(static_cast<ce::DWORD>(n));
    } else if (tail.rfind("string", 0) == 0) {
        std::size_t p = 6;
        std::string text;
        if (!quoted(tail, p, text) || !trim(tail.substr(p)).empty()) return "reg string needs its text in double quotes";
        v.value = RegValue::String(ce::AnsiToWide(text));
    } else {
        return "reg needs dword N or string \"TEXT\"";
    }
    m.values.push_back(std::move(v));
    return "";
}

}  // namespace

std::variant<Manifest, std::string> ParseManifest(std::string_view text) {
    Manifest m;
    int line_no = 0;
    std::size_t pos = 0;
    std::size_t entries = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++line_no;
        auto fail = [&](const std::string& what) { return "line " + std::to_string(line_no) + ": " + what; };
        // Measured before trimming, so blanks and a carriage return count: 1024 bytes pass, 1025
        // do not.
        if (line.size() > kMaxLineBytes) return fail("longer than " + std::to_string(kMaxLineBytes) + " bytes");
        if (line.find('\0') != std::string_view::npos) return fail("a NUL byte");
        line = trim(line);
        if (line.empty() || line.front() == '#') continue;
        if (++entries > kMaxEntries) return fail("too many entries");
        std::size_t space = line.find(' ');
        std::string_view word = line.substr(0, space);
        // A word standing alone gets an empty rest, which each kind of entry below refuses.
        std::string_view rest = space == std::string_view::npos ? std::string_view() : trim(line.substr(space + 1));
        if (iequals(word, "package")) {
            if (!m.name.empty()) return fail("a second package line");
            // The installer appends this name to its record folder to form file names, so a
            // separator in it would lead elsewhere.
            if (rest.empty() || rest.find_first_of("\\/:\"") != std::string_view::npos)
                return fail("package needs a plain name");
            m.name = ce::AnsiToWide(rest);
        } else if (iequals(word, "folder")) {
            if (!m.folder.empty()) return fail("a second folder line");
            // The prefix is 15 characters long, and the size test demands at least one more. As
            // ".." parts are refused, the folder cannot climb back out.
            if (!device_path_ok(rest) || !(rest.size() > 15 && iequals(rest.substr(0, 15), "\\Program Files\\")))
                return fail("folder must be a folder under \\Program Files");
            m.folder = backslashes(rest);
        } else if (iequals(word, "setup")) {
            if (!m.setup.empty()) return fail("a second setup line");
            if (!relative_path_ok(rest)) return fail("setup needs a path inside the package");
            m.setup = backslashes(rest);
        } else if (iequals(word, "file")) {
            if (!relative_path_ok(rest)) return fail("file needs a path inside the package");
            m.files.push_back(backslashes(rest));
        } else if (iequals(word, "shortcut")) {
            // The shortcut's path ends in ".lnk"; the target follows it.
            std::size_t lnk = rest.find(".lnk ");
            if (lnk == std::string_view::npos) return fail("shortcut needs PATH.lnk TARGET");
            // Adding 4 keeps ".lnk" and adding 5 skips the space too: "\Windows\My App.lnk
            // bin\app.exe" gives "\Windows\My App.lnk" and "bin\app.exe".
            std::string_view path = rest.substr(0, lnk + 4);
            std::string_view target = trim(rest.substr(lnk + 5));
            if (!device_path_ok(path)) return fail("shortcut path must be a device path");
            if (!device_path_ok(target) && !relative_path_ok(target))
                return fail("shortcut target must be a path under the folder or a device path");
            m.shortcuts.push_back(ManifestShortcut{backslashes(path), backslashes(target)});
        } else if (iequals(word, "reg")) {
            if (std::string e = parse_value(rest, m); !e.empty()) return fail(e);
        } else {
            return fail("unknown entry '" + std::string(word) + "'");
        }
    }
    if (m.name.empty()) return std::string("no package line");
    if (m.folder.empty()) return std::string("no folder line");
    // Both path checks refuse an empty target, so front() is valid. With folder "\Program
    // Files\Demo", "bin\app.exe" becomes "\Program Files\Demo\bin\app.exe"; a device path is left
    // alone.
    for (ManifestShortcut& s : m.shortcuts)
        if (s.target.front() != u'\\') s.target = m.folder + u"\\" + s.target;
    return m;
}

}  // namespace device
