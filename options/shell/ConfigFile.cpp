#include "options/shell/ConfigFile.h"

#include <algorithm>
#include <array>

#include "options/shell/WideText.h"
#include "platform/api/files.h"
#include "platform/api/text.h"

namespace zemrick {

namespace {

// A read of at most 255 bytes that stops after a line feed, as fgets with a
// buffer of 256 gives it: a longer physical line arrives as several lines.
constexpr int kLineBuffer = CConfigFile::kMaxLineBytes + 1;

constexpr std::array<std::u16string_view, 11> kKeys = {
    u"APP", u"ONLY", u"HIDDEN", u"HAND", u"TOUCHTAB", u"FORWARD",
    u"BACKWARD", u"UPWARD", u"DOWNWARD", u"TOUCHSCROLL", u"LOGFILE"};

bool IsKey(std::u16string_view key) {
    return std::any_of(kKeys.begin(), kKeys.end(), [&](std::u16string_view k) { return EqualIgnoringCase(k, key); });
}

// Runs of TABs shrink to one TAB.
std::u16string CollapseTabs(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (char16_t c : text)
        if (c != u'\t' || out.empty() || out.back() != u'\t') out += c;
    return out;
}

// The value as it is written: what the store reads back from the file.
// Writing the read-back form means that the engine, which keeps inner TAB
// runs and form feeds at the ends, reads the same text as the store.
std::u16string WrittenValue(std::u16string_view value) { return CollapseTabs(TrimWhiteSpace(value)); }

std::string LineBytes(std::u16string_view key, std::u16string_view value) {
    std::u16string line(key);
    line += u'\t';
    line += WrittenValue(value);
    line += u"\r\n";
    return ce::WideToAnsi(line);
}

bool SameKey(const ConfigEntry& e, std::u16string_view key) { return EqualIgnoringCase(e.key, key); }

}  // namespace

bool IsWritableEntry(std::u16string_view key, std::u16string_view value) {
    if (!IsKey(key)) return false;
    if (value.find_first_of(std::u16string_view(u"\r\n\0", 3)) != std::u16string_view::npos) return false;
    return LineBytes(key, value).size() <= CConfigFile::kMaxLineBytes;
}

std::size_t ValueRoom(std::u16string_view key) {
    const std::size_t used = ce::WideToAnsi(key).size() + 3;
    return used < CConfigFile::kMaxLineBytes ? CConfigFile::kMaxLineBytes - used : 0;
}

void CConfigFile::ReadLine(const char* bytes) {
    std::u16string line(TrimWhiteSpace(WideFromBytes(bytes)));
    if (line.empty() || line.front() == u'[') return;
    std::size_t tabs;
    while ((tabs = line.find(u"\t\t")) != std::u16string::npos) line.erase(tabs, 1);
    const std::size_t tab = line.find(u'\t');
    if (tab == std::u16string::npos) return;
    std::u16string_view whole(line);
    std::u16string_view key = TrimWhiteSpace(whole.substr(0, tab));
    std::u16string_view value = TrimWhiteSpace(whole.substr(tab + 1));
    if (!IsKey(key)) return;
    // A line just over the limit arrives as its first 255 bytes, which leaves
    // no room for the CR LF it is written back with: its value loses the
    // last bytes (two at most) so that the entry is kept and fits one line.
    const std::size_t room = ValueRoom(key);
    if (value.size() > room) value = TrimWhiteSpace(value.substr(0, room));
    entries_.push_back(ConfigEntry{std::u16string(key), std::u16string(value)});
}

void CConfigFile::Load(const std::u16string& path) {
    entries_.clear();
    path_ = path;
    ce::FILE* file = ce::_wfopen(path.c_str(), u"rb");
    if (file == nullptr) return;
    char line[kLineBuffer];
    while (ce::fgets(line, kLineBuffer, file) != nullptr) ReadLine(line);
    ce::fclose(file);
}

void CConfigFile::LoadText(std::string_view bytes) {
    entries_.clear();
    char line[kLineBuffer];
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t n = 0;
        while (pos < bytes.size() && n < kLineBuffer - 1) {
            const char c = bytes[pos++];
            line[n++] = c;
            if (c == '\n') break;
        }
        line[n] = 0;
        ReadLine(line);
    }
}

std::string CConfigFile::SaveText() const {
    std::string text;
    for (const ConfigEntry& e : entries_) {
        // Entries only get in through the reader, which cuts a value to fit
        // its line, and the setters, which refuse one that does not fit; a
        // line the engine could not read whole is never written.
        if (!IsWritableEntry(e.key, e.value)) continue;
        text += LineBytes(e.key, e.value);
    }
    return text;
}

bool CConfigFile::Save() const {
    if (path_.empty()) return false;
    const std::string text = SaveText();
    const std::u16string temp = path_ + u".new";
    ce::FILE* file = ce::_wfopen(temp.c_str(), u"wb");
    if (file == nullptr) return false;
    const bool written = text.empty() || ce::fwrite(text.data(), 1, text.size(), file) == text.size();
    const bool closed = ce::fclose(file) == 0;
    // The old file stays until the new one replaces it in one step; the
    // platform's replacement needs both files, so a first save moves the new
    // one into place instead.
    const bool replaced = written && closed &&
                          (ce::GetFileAttributes(path_.c_str()) != ce::INVALID_FILE_ATTRIBUTES
                               ? ce::DeleteAndRenameFile(path_.c_str(), temp.c_str())
                               : ce::MoveFile(temp.c_str(), path_.c_str()));
    if (!replaced) ce::DeleteFile(temp.c_str());
    return replaced;
}

std::u16string CConfigFile::GetValue(std::u16string_view key) const {
    for (const ConfigEntry& e : entries_)
        if (SameKey(e, key)) return e.value;
    return u"";
}

void CConfigFile::SetValue(std::u16string_view key, std::u16string_view value) {
    const bool none = EqualIgnoringCase(value, u"None");
    if (!none && !IsWritableEntry(key, value)) return;
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const ConfigEntry& e) { return SameKey(e, key); });
    if (it != entries_.end()) {
        if (none) entries_.erase(it);
        else it->value = value;
    } else if (!none) {
        entries_.push_back(ConfigEntry{std::u16string(key), std::u16string(value)});
    }
}

void CConfigFile::GetValues(std::u16string_view key, std::vector<std::u16string>& list) const {
    list.clear();
    for (const ConfigEntry& e : entries_)
        if (SameKey(e, key)) list.push_back(e.value);
}

void CConfigFile::SetValues(std::u16string_view key, const std::vector<std::u16string>& list) {
    std::erase_if(entries_, [&](const ConfigEntry& e) { return SameKey(e, key); });
    for (const std::u16string& value : list)
        if (IsWritableEntry(key, value)) entries_.push_back(ConfigEntry{std::u16string(key), value});
}

void CConfigFile::RemoveValue(std::u16string_view key, std::u16string_view value) {
    std::erase_if(entries_, [&](const ConfigEntry& e) { return SameKey(e, key) && EqualIgnoringCase(e.value, value); });
}

CConfigFile& TheConfigFile() {
    // Each process has its own copy of the module, so each run of the
    // program its own store.
    static CConfigFile store;
    return store;
}

}  // namespace zemrick
