// The settings application's store of the settings file "Zemrick.cfg": the
// ordered key/value lines that the engine reads when it starts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zemrick {

struct ConfigEntry {
    std::u16string key;
    std::u16string value;
};

class CConfigFile {
public:
    // A line of the file, its CR LF included, never holds more bytes than this;
    // both readers read no more per line.
    static constexpr std::size_t kMaxLineBytes = 255;

    // Empties the store, remembers path as its file and reads the file when
    // it opens; a missing file leaves the store empty.
    void Load(const std::u16string& path);
    // Reads settings text from memory exactly as Load reads a file.
    void LoadText(std::string_view bytes);
    // Writes every entry, in store order, to the remembered file; true when
    // the file holds them now. The new content is written beside the file
    // and then put in its place in one step, so the old file or the new one
    // is there, whole, whenever the writing stops (a full store, a power
    // cut); a failure leaves the old file as it was and nothing beside it.
    bool Save() const;
    // The bytes Save writes.
    std::string SaveText() const;

    // The value of the first entry of key (letter case ignored), or "".
    std::u16string GetValue(std::u16string_view key) const;
    // Changes the first entry of key in place, or appends one; "None"
    // removes the first entry instead. A value that cannot be written as one
    // line (a CR, LF or NUL in it, or a line longer than kMaxLineBytes) is
    // refused and the store stays as it was.
    void SetValue(std::u16string_view key, std::u16string_view value);
    // Every value of key, in store order.
    void GetValues(std::u16string_view key, std::vector<std::u16string>& list) const;
    // Removes every entry of key, then appends one entry per element of list
    // at the end; elements that cannot be written as one line are left out.
    void SetValues(std::u16string_view key, const std::vector<std::u16string>& list);
    // Removes every entry of key whose value equals value (letter case
    // ignored); every other entry keeps its place.
    void RemoveValue(std::u16string_view key, std::u16string_view value);

    const std::vector<ConfigEntry>& Entries() const { return entries_; }
    const std::u16string& Path() const { return path_; }

private:
    void ReadLine(const char* line);

    std::vector<ConfigEntry> entries_;
    std::u16string path_;
};

// The settings application's one store, which every page shares.
CConfigFile& TheConfigFile();

// Whether the line that key and value make can be written to the settings
// file and read back whole: a key of the file's eleven, a value without CR,
// LF or NUL, at most CConfigFile::kMaxLineBytes bytes with its CR LF.
bool IsWritableEntry(std::u16string_view key, std::u16string_view value);
// The most characters a value of key can have so that its line fits: the
// line's bytes less the key, the TAB and the CR LF. Each character is one
// byte of the device's code page.
std::size_t ValueRoom(std::u16string_view key);

}  // namespace zemrick
