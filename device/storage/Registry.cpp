/*
 * Keeps two trees of keys and values in memory and mirrors them in one text file. Callers hold
 * references made of a root, a path of folded names and a serial, which Resolve turns back into a
 * key under the registry's mutex. A change first asks the medium through Admit, then alters the
 * tree, then rewrites the file through SaveLocked. Loading runs the other way: Parser builds fresh
 * trees from the text, and they replace the current ones only when the whole text was accepted.
 * Serialise and Parser must agree on the format, so a change to one needs the matching change in
 * the other.
 */
#include "device/storage/Registry.h"

#include <fstream>
#include <sstream>

#include "device/storage/CaseFold.h"
#include "device/storage/Utf8.h"
#include "platform/api/registry.h"

namespace device {

using ce::BYTE;
using ce::DWORD;
using ce::LONG;
namespace stdfs = std::filesystem;

// A key owns its subkeys, so erasing one frees the whole tree below it. The map's folded names
// make lookups ignore case and give a steady order for enumeration and saving, while name keeps
// the spelling first given. The serial tells a key apart from a later one made at the same path.
struct Registry::Key {
    struct NamedValue {
        std::u16string name;
        RegValue value;
    };
    std::u16string name;
    std::uint64_t serial = 0;
    std::map<std::u16string, std::unique_ptr<Key>> subkeys;  // by folded name
    // Kept in the order of insertion, which is also the order EnumValue and the saved file follow.
    // Names are unique ignoring case: PutValue overwrites a match and Parser refuses a second one.
    std::vector<NamedValue> values;
};

namespace {

using Key = Registry::Key;

constexpr std::string_view kHeader = "POCKET DEVICE REGISTRY 1";
// The closing line is how Parser tells a complete file from one cut short between two lines.
constexpr std::string_view kEnd = "END";
constexpr std::size_t kMaxKeyNameChars = 255;
constexpr std::size_t kMaxValueNameChars = 16383;
// Deep enough for any real use and shallow enough that walking a key tree
// recursively can never exhaust the stack.
constexpr std::size_t kMaxKeyDepth = 512;

// The position in both tables is the RegistryRoot value and the index into roots_, so the order of
// the two must stay the same.
constexpr std::u16string_view kRootNames[] = {u"HKEY_CURRENT_USER", u"HKEY_LOCAL_MACHINE"};
constexpr std::u16string_view kRootShortNames[] = {u"HKCU", u"HKLM"};

LONG Code(DWORD error) { return static_cast<LONG>(error); }

bool ValidKeyName(std::u16string_view name) {
    // A name of 255 characters passes and one of 256 does not. Section lines carry names without
    // escapes, so control characters such as a newline would break the file, and a backslash would
    // read as a path separator.
    if (name.empty() || name.size() > kMaxKeyNameChars) return false;
    for (char16_t c : name) {
        if (c < 0x20 || c == 0x7F || c == u'\\') return false;
    }
    return ToUtf8(name).has_value();  // no lone surrogates, so the file can spell it
}

bool ValidValueName(std::u16string_view name) {
    // An empty name is allowed, as it names the key's default value. Other control characters and
    // lone surrogates may pass here because AppendQuoted can escape them.
    return name.size() <= kMaxValueNameChars && name.find(u'\0') == std::u16string_view::npos;
}

// Splits "A\B\C" into names; a trailing backslash is allowed, other empty
// names are not.
LONG SplitKeyPath(std::u16string_view path, std::vector<std::u16string>* names) {
    names->clear();
    // "A\B\" gives A and B, and a lone "\" gives no names at all, which callers take as the base
    // key itself. "\A" and "A\\B" fail on their empty name.
    if (!path.empty() && path.back() == u'\\') path.remove_suffix(1);
    if (path.empty()) return Code(ce::ERROR_SUCCESS);
    std::size_t start = 0;
    for (;;) {
        std::size_t end = path.find(u'\\', start);
        if (end == std::u16string_view::npos) end = path.size();
        const std::u16string_view name = path.substr(start, end - start);
        // Names found before the bad one stay in the list, so a caller must not use it after an
        // error.
        if (!ValidKeyName(name)) return Code(ce::ERROR_INVALID_PARAMETER);
        names->emplace_back(name);
        if (end == path.size()) return Code(ce::ERROR_SUCCESS);
        start = end + 1;
    }
}

std::optional<RegistryRoot> ParseRoot(std::u16string_view name) {
    for (int i = 0; i < 2; ++i) {
        if (EqualsNoCase(name, kRootNames[i]) || EqualsNoCase(name, kRootShortNames[i])) {
            return static_cast<RegistryRoot>(i);
        }
    }
    return std::nullopt;
}

// "HKCU\Software\X" -> the root and "Software\X".
bool ParseKeyPath(std::u16string_view path, RegistryRoot* root, std::u16string_view* rest) {
    // Without a backslash, find gives npos and substr takes the whole path, so "HKLM" yields the
    // root and an empty rest. The rest is a view into path and lives no longer than the caller's
    // text.
    const std::size_t slash = path.find(u'\\');
    const auto parsed = ParseRoot(path.substr(0, slash));
    if (!parsed) return false;
    *root = *parsed;
    *rest = slash == std::u16string_view::npos ? std::u16string_view() : path.substr(slash + 1);
    return true;
}

// The pointer goes into the key's vector, so adding or erasing a value there ends its use.
Key::NamedValue* FindValue(Key& key, std::u16string_view name) {
    for (auto& v : key.values) {
        if (EqualsNoCase(v.name, name)) return &v;
    }
    return nullptr;
}

void PutValue(Key& key, std::u16string_view name, const RegValue& value) {
    if (auto* existing = FindValue(key, name)) {
        // Overwriting keeps the value's place in the list and the spelling of its name; the new
        // spelling is dropped.
        existing->value = value;
    } else {
        key.values.push_back({std::u16string(name), value});
    }
}

std::unique_ptr<Key> NewKey(std::u16string_view name, std::uint64_t serial) {
    auto key = std::make_unique<Key>();
    key->name = name;
    key->serial = serial;
    return key;
}

// ---- writing ----------------------------------------------------------------

void AppendHex(std::string& out, std::uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    // Goes from the highest digit down: 0x1f with 4 digits uses shifts 12, 8, 4 and 0 and gives
    // "001f". Bits above the requested digits are dropped.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kDigits[(value >> shift) & 0xF];
}

// Writes text so that ParseQuoted reads back the same UTF-16 units and the value stays on one
// line, with quotes, backslashes and control characters escaped.
void AppendQuoted(std::string& out, std::u16string_view text) {
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
            case u'"': out += "\\\""; continue;
            case u'\\': out += "\\\\"; continue;
            case u'\n': out += "\\n"; continue;
            case u'\r': out += "\\r"; continue;
            case u'\t': out += "\\t"; continue;
            default: break;
        }
        const bool high = c >= 0xD800 && c <= 0xDBFF;
        const bool paired = high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (paired) {
            // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600. The extra step of i then passes over the low half.
            AppendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c < 0x20 || c == 0x7F || (c >= 0xD800 && c <= 0xDFFF)) {
            out += "\\u";
            AppendHex(out, c, 4);
        } else {
            AppendUtf8(out, c);
        }
    }
    out += '"';
}

void AppendValue(std::string& out, const Key::NamedValue& v) {
    AppendQuoted(out, v.name);
    out += '=';
    const RegValue& value = v.value;
    // AsString answers only for bytes that a quoted string reproduces exactly. Whatever neither it
    // nor AsDword accepts is written as hex, so no bytes are lost.
    if (auto text = value.AsString()) {
        AppendQuoted(out, *text);
    } else if (auto number = value.AsDword()) {
        out += "dword:";
        AppendHex(out, *number, 8);
    } else {
        if (value.type == ce::REG_BINARY) {
            out += "hex:";
        } else {
            out += "hex(";
            std::string type;
            AppendHex(type, value.type, 8);
            // Drops leading zeros but keeps one digit: type 7 goes from "00000007" to "7". For
            // type 0 the search finds nothing, and the limit of size - 1 leaves a single "0".
            type.erase(0, std::min(type.find_first_not_of('0'), type.size() - 1));
            out += type + "):";
        }
        // A value without data writes nothing after the colon, which ParseBytes reads back as no
        // bytes.
        for (std::size_t i = 0; i < value.data.size(); ++i) {
            if (i > 0) out += ',';
            AppendHex(out, value.data[i], 2);
        }
    }
    out += '\n';
}

// Writes a section for every key that has values or is a leaf; keys that
// only lead to others are implied by their subkeys' sections.
void AppendKey(std::string& out, const std::string& path, const Key& key, bool is_root) {
    // An empty root needs no section, since Parser makes both roots itself. An empty leaf does
    // need one, or the key would be gone after the next load.
    if (!key.values.empty() || (key.subkeys.empty() && !is_root)) {
        out += "\n[" + path + "]\n";
        for (const auto& v : key.values) AppendValue(out, v);
    }
    for (const auto& [folded, sub] : key.subkeys) {
        // Dereferencing ToUtf8 relies on ValidKeyName having refused names without a UTF-8 form.
        // The recursion is bounded by kMaxKeyDepth, which both CreateIn and ParseSection enforce.
        AppendKey(out, path + "\\" + *ToUtf8(sub->name), *sub, false);
    }
}

// Reads the live trees, so the caller must hold the registry's mutex.
std::string Serialise(const std::unique_ptr<Key> (&roots)[2]) {
    std::string out(kHeader);
    out += '\n';
    for (int i = 0; i < 2; ++i) AppendKey(out, *ToUtf8(kRootNames[i]), *roots[i], true);
    out += '\n';
    out += kEnd;
    out += '\n';
    return out;
}

// ---- reading ----------------------------------------------------------------

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHexNumber(std::string_view digits, std::uint32_t* value) {
    // Eight digits fill 32 bits exactly, so the shift below cannot push out a digit. After a bad
    // digit *value holds what was read so far and must not be used.
    if (digits.empty() || digits.size() > 8) return false;
    *value = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0) return false;
        *value = (*value << 4) | static_cast<std::uint32_t>(d);
    }
    return true;
}

// Reads the text line by line into trees of its own: the header first, then sections with their
// values, then END. The live registry is not touched, so a bad file costs nothing but the error
// message. The state is not reset between calls, so one Parser serves one text.
class Parser {
public:
    explicit Parser(std::uint64_t* next_serial) : next_serial_(next_serial) {
        roots_[0] = NewKey(kRootNames[0], 1);
        roots_[1] = NewKey(kRootNames[1], 2);
    }

    // "" on success.
    std::string Parse(std::string_view text) {
        // Skips a UTF-8 byte order mark, which some editors put in front and which would keep the
        // first line from matching the header.
        if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        std::size_t pos = 0;
        while (pos < text.size()) {
            std::size_t end = text.find('\n', pos);
            // A last line without a newline runs to the end of the text; pos then lands past the
            // size and ends the loop.
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(pos, end - pos);
            pos = end + 1;
            ++line_number_;
            // Accepts files with CRLF line ends.
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (!ParseLine(line)) return "line " + std::to_string(line_number_) + ": " + error_;
        }
        // The header is checked before END, so a text of nothing but blank and comment lines is
        // reported as empty, not as truncated.
        if (!seen_header_) return "empty file (no \"" + std::string(kHeader) + "\" line)";
        if (!ended_) return "truncated file: no END line after line " + std::to_string(line_number_);
        return "";
    }

    std::unique_ptr<Key> roots_[2];

private:
    bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    bool ParseLine(std::string_view line) {
        const bool blank = line.find_first_not_of(" \t") == std::string_view::npos;
        // Blank lines may follow END, but a comment may not. Testing for blank first also keeps
        // line.front() below from being used on an empty line.
        if (ended_) return blank || Fail("text after the END line");
        if (blank || line.front() == ';') return true;
        if (!seen_header_) {
            // The comparison is exact, so spaces around the header make it fail.
            if (line != kHeader) return Fail("not a device registry file (the first line must be \"" + std::string(kHeader) + "\")");
            seen_header_ = true;
            return true;
        }
        if (line == kEnd) {
            ended_ = true;
            return true;
        }
        if (line.front() == '[') return ParseSection(line);
        if (line.front() == '"') return ParseValue(line);
        return Fail("expected a [key], a \"value\"= line or END");
    }

    bool ParseSection(std::string_view line) {
        if (line.back() != ']' || line.size() < 2) return Fail("a key line must end with ']'");
        const auto path = FromUtf8(line.substr(1, line.size() - 2));
        if (!path) return Fail("key path is not UTF-8");
        const std::size_t slash = path->find(u'\\');
        const auto root = ParseRoot(std::u16string_view(*path).substr(0, slash));
        if (!root) return Fail("a key path must start with HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE");
        std::vector<std::u16string> names;
        if (slash != std::u16string::npos) {
            const std::u16string_view rest = std::u16string_view(*path).substr(slash + 1);
            // Stricter than SplitKeyPath, which would quietly drop one trailing backslash:
            // "[HKLM\]" and "[HKLM\A\]" are refused here.
            if (rest.empty() || rest.back() == u'\\' || SplitKeyPath(rest, &names) != 0) return Fail("bad key name in the key path");
        }
        if (names.size() > kMaxKeyDepth) return Fail("key path too deep");
        Key* key = roots_[static_cast<int>(*root)].get();
        for (const auto& name : names) {
            // "[HKCU\A\B]" makes A as well as B when they are missing, which is what lets
            // AppendKey leave out keys that only lead to others. A section that appears twice goes
            // on filling the same key, and the first spelling of a name stays.
            auto& slot = key->subkeys[FoldCase(name)];
            if (!slot) slot = NewKey(name, (*next_serial_)++);
            key = slot.get();
        }
        // The value lines that follow go into this key. The pointer holds while more keys are
        // added, because each Key is a heap object owned by its map slot.
        current_ = key;
        return true;
    }

    bool ParseValue(std::string_view line) {
        if (current_ == nullptr) return Fail("a value before the first [key] line");
        std::size_t pos = 0;
        std::u16string name;
        // ParseLine has seen the quote at the start of the line, so position 0 is the opening
        // quote ParseQuoted expects.
        if (!ParseQuoted(line, &pos, &name)) return false;
        if (!ValidValueName(name)) return Fail("bad value name");
        if (pos >= line.size() || line[pos] != '=') return Fail("expected '=' after the value name");
        ++pos;
        const std::string_view data = line.substr(pos);
        RegValue value;
        if (!data.empty() && data.front() == '"') {
            std::u16string text;
            if (!ParseQuoted(line, &pos, &text)) return false;
            if (pos != line.size()) return Fail("text after the closing quote");
            if (text.find(u'\0') != std::u16string::npos) return Fail("a zero character inside a string value");
            value = RegValue::String(text);
        } else if (data.starts_with("dword:")) {
            std::uint32_t number;
            // 14 is the 6 characters of "dword:" plus 8 digits. The length is checked here because
            // ParseHexNumber would also take fewer digits.
            if (data.size() != 14 || !ParseHexNumber(data.substr(6), &number)) return Fail("dword: needs exactly 8 hex digits");
            value = RegValue::Dword(number);
        } else if (data.starts_with("hex:")) {
            if (!ParseBytes(data.substr(4), &value.data)) return false;
            value.type = ce::REG_BINARY;
        } else if (data.starts_with("hex(")) {
            // In "hex(7):61,00" the closing mark is found at 5, so the type is the one character
            // at 4 and the bytes start at 7.
            const std::size_t close = data.find("):");
            std::uint32_t type;
            if (close == std::string_view::npos || !ParseHexNumber(data.substr(4, close - 4), &type)) return Fail("bad hex(TYPE): prefix");
            std::vector<BYTE> bytes;
            if (!ParseBytes(data.substr(close + 2), &bytes)) return false;
            // Goes through the same conversion as SetValue, so a REG_DWORD that is not 4 bytes
            // long is refused and a REG_SZ is brought to its usual form.
            auto converted = RegValue::FromBytes(type, bytes.data(), bytes.size());
            if (!converted) return Fail("the bytes do not fit the value type");
            value = std::move(*converted);
        } else {
            return Fail("expected a \"string\", dword:, hex: or hex(TYPE): value");
        }
        // The comparison ignores case, so "Name" and "NAME" in one key clash. A second line is an
        // error here, where PutValue would overwrite.
        if (FindValue(*current_, name) != nullptr) return Fail("value set twice in one key");
        current_->values.push_back({std::move(name), std::move(value)});
        return true;
    }

    bool ParseBytes(std::string_view list, std::vector<BYTE>* out) {
        out->clear();
        if (list.empty()) return true;
        // A step of 3 covers two digits and a comma. "0a,ff" reads 0a at 0 and ff at 3, where 3 +
        // 2 equals the length and ends the loop. A trailing comma, as in "0a,", fails because no
        // pair follows it.
        for (std::size_t i = 0;; i += 3) {
            if (i + 2 > list.size()) return Fail("hex bytes must be pairs of digits separated by ','");
            const int hi = HexDigit(list[i]);
            const int lo = HexDigit(list[i + 1]);
            if (hi < 0 || lo < 0) return Fail("bad hex digit");
            out->push_back(static_cast<BYTE>(hi * 16 + lo));
            if (i + 2 == list.size()) return true;
            if (list[i + 2] != ',') return Fail("hex bytes must be separated by ','");
        }
    }

    // Reads a quoted string starting at *pos (on the opening quote) and
    // leaves *pos after the closing one.
    bool ParseQuoted(std::string_view line, std::size_t* pos, std::u16string* out) {
        out->clear();
        std::string raw;  // a run of plain UTF-8 bytes
        // Plain bytes are gathered and converted as a run, because one character may take several
        // UTF-8 bytes and cannot be converted byte by byte.
        auto flush = [&]() {
            const auto wide = FromUtf8(raw);
            if (!wide) return Fail("string is not UTF-8");
            *out += *wide;
            raw.clear();
            return true;
        };
        std::size_t i = *pos + 1;
        for (;;) {
            if (i >= line.size()) return Fail("string without its closing quote");
            const char c = line[i];
            if (c == '"') {
                *pos = i + 1;
                return flush();
            }
            if (c == '\\') {
                // The text before the escape must be added first, or the escaped character would
                // land ahead of it.
                if (!flush()) return false;
                if (i + 1 >= line.size()) return Fail("string without its closing quote");
                const char e = line[i + 1];
                i += 2;
                switch (e) {
                    case '\\': *out += u'\\'; break;
                    case '"': *out += u'"'; break;
                    case 'n': *out += u'\n'; break;
                    case 'r': *out += u'\r'; break;
                    case 't': *out += u'\t'; break;
                    case 'u': {
                        std::uint32_t unit;
                        // Takes exactly 4 digits and adds one UTF-16 unit as it is, without
                        // pairing surrogates, which is how a lone one gets through a save and a
                        // load.
                        if (i + 4 > line.size() || !ParseHexNumber(line.substr(i, 4), &unit)) return Fail("\\u needs 4 hex digits");
                        *out += static_cast<char16_t>(unit);
                        i += 4;
                        break;
                    }
                    default: return Fail(std::string("unknown escape \\") + e);
                }
                continue;
            }
            // The cast matters where char is signed: bytes from 0x80 up would be negative there
            // and be taken for control characters. A raw tab is accepted although AppendQuoted
            // writes it as \t.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return Fail("control character inside a string");
            raw += c;
            ++i;
        }
    }

    // Belongs to the caller, who decides after the parse whether the serials handed out here
    // count.
    std::uint64_t* next_serial_;
    Key* current_ = nullptr;
    bool seen_header_ = false;
    bool ended_ = false;
    int line_number_ = 0;
    std::string error_;
};

}  // namespace

// ---- RegValue -----------------------------------------------------------------

RegValue RegValue::Dword(DWORD number) {
    // Stores the low byte first: 0x12345678 becomes 78 56 34 12. AsDword reads the bytes in the
    // same order.
    return RegValue{ce::REG_DWORD,
                    {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8), static_cast<BYTE>(number >> 16),
                     static_cast<BYTE>(number >> 24)}};
}

RegValue RegValue::String(std::u16string_view text) {
    // Cuts the text at its first zero character; without one, find gives npos and the whole text
    // stays.
    text = text.substr(0, text.find(u'\0'));
    RegValue value{ce::REG_SZ, {}};
    // Two bytes for each unit plus the closing zero: "Hi" becomes 48 00 69 00 00 00, 6 bytes.
    value.data.reserve((text.size() + 1) * 2);
    for (char16_t c : text) {
        value.data.push_back(static_cast<BYTE>(c & 0xFF));
        value.data.push_back(static_cast<BYTE>(c >> 8));
    }
    value.data.push_back(0);
    value.data.push_back(0);
    return value;
}

std::optional<RegValue> RegValue::FromBytes(DWORD type, const BYTE* bytes, std::size_t size) {
    // A null pointer is accepted together with a size of 0 and then stands for no data.
    if (bytes == nullptr && size > 0) return std::nullopt;
    if (type == ce::REG_DWORD) {
        if (size != 4) return std::nullopt;
        return Dword(static_cast<DWORD>(bytes[0]) | (static_cast<DWORD>(bytes[1]) << 8) |
                     (static_cast<DWORD>(bytes[2]) << 16) | (static_cast<DWORD>(bytes[3]) << 24));
    }
    if (type == ce::REG_SZ) {
        std::u16string text;
        // Reads whole units up to the first zero, so an odd last byte is dropped, and String adds
        // the closing zero if it was missing. The bytes 48 00 69 give "H", stored as 48 00 00 00.
        for (std::size_t i = 0; i + 1 < size; i += 2) {
            const char16_t c = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
            if (c == 0) break;
            text += c;
        }
        return String(text);
    }
    // Other types keep their bytes exactly as given, with no check of their form.
    return RegValue{type, std::vector<BYTE>(bytes, bytes + size)};
}

std::optional<DWORD> RegValue::AsDword() const {
    if (type != ce::REG_DWORD || data.size() != 4) return std::nullopt;
    return static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) | (static_cast<DWORD>(data[2]) << 16) |
           (static_cast<DWORD>(data[3]) << 24);
}

std::optional<std::u16string> RegValue::AsString() const {
    // Accepts just the form that String makes: whole units, one closing zero and none before it.
    // FromBytes repairs other forms, while this refuses them, so that AppendValue does not write a
    // text that differs from the stored bytes.
    if (type != ce::REG_SZ || data.size() < 2 || data.size() % 2 != 0) return std::nullopt;
    std::u16string text;
    // The bound i + 2 leaves out the last unit, which is checked as the terminator after the loop.
    for (std::size_t i = 0; i + 2 < data.size(); i += 2) {
        const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (c == 0) return std::nullopt;
        text += c;
    }
    if (data[data.size() - 2] != 0 || data.back() != 0) return std::nullopt;
    return text;
}

// ---- Registry -----------------------------------------------------------------

Registry::Registry() {
    // The serials 1 and 2 must match those that Root puts in its references, or Resolve would find
    // no root key.
    roots_[0] = NewKey(kRootNames[0], 1);
    roots_[1] = NewKey(kRootNames[1], 2);
}

// Defined here because the unique_ptrs need the complete Key type to delete the trees.
Registry::~Registry() = default;

stdfs::path Registry::FileIn(const stdfs::path& state_dir) { return state_dir / "registry.txt"; }

RegistryKeyRef Registry::Root(RegistryRoot root) {
    // Needs no lock, as the roots keep their serials through every load. References to a root
    // therefore go on working after a load, while those to other keys do not.
    return RegistryKeyRef{root, {}, root == RegistryRoot::CurrentUser ? 1u : 2u};
}

std::string Registry::Load(const stdfs::path& host_file) {
    std::error_code ec;
    // Looks at the entry itself without following a symbolic link, so a link is refused below as
    // not a regular file.
    const auto status = stdfs::symlink_status(host_file, ec);
    // A missing file is a fresh start, not an error: both roots are emptied and the path is kept
    // for later saves. The file itself appears with the first change that is saved.
    if (status.type() == stdfs::file_type::not_found) {
        std::lock_guard lock(mutex_);
        roots_[0] = NewKey(kRootNames[0], 1);
        roots_[1] = NewKey(kRootNames[1], 2);
        file_ = host_file;
        return "";
    }
    if (status.type() != stdfs::file_type::regular) return host_file.string() + ": not a regular file";
    std::ifstream in(host_file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) return host_file.string() + ": cannot be read";
    // LoadFromText takes the mutex itself, so this function locks it only afterwards. A failed
    // load returns before file_ is set and leaves the earlier save path in place.
    std::string error = LoadFromText(text.str());
    if (!error.empty()) return host_file.string() + ": " + error;
    std::lock_guard lock(mutex_);
    file_ = host_file;
    return "";
}

std::string Registry::LoadFromText(std::string_view text) {
    std::lock_guard lock(mutex_);
    // Parser counts on a copy, so a failed parse leaves the trees and the counter as they were. On
    // success the counter moves on, and the loaded keys have serials that no earlier reference
    // carries.
    std::uint64_t serial = next_serial_;
    Parser parser(&serial);
    std::string error = parser.Parse(text);
    if (!error.empty()) return error;
    roots_[0] = std::move(parser.roots_[0]);
    roots_[1] = std::move(parser.roots_[1]);
    next_serial_ = serial;
    return "";
}

std::string Registry::SaveToText() const {
    std::lock_guard lock(mutex_);
    return Serialise(roots_);
}

void Registry::SetMedium(std::shared_ptr<Medium> medium) {
    std::lock_guard lock(mutex_);
    medium_ = std::move(medium);
}

LONG Registry::Admit(bool needs_room) const {
    // Without a medium, changes are let through. Callers hold the mutex and ask before they touch
    // the tree, so a refused change leaves the keys as they were.
    return Code(medium_ ? medium_->Begin(needs_room) : ce::ERROR_SUCCESS);
}

LONG Registry::SaveLocked() {
    // The caller holds the mutex. With no file set, the registry lives in memory alone and saving
    // succeeds without doing anything.
    if (file_.empty()) return Code(ce::ERROR_SUCCESS);
    const std::string text = Serialise(roots_);
    // A new file beside the old one, then a rename: a crash leaves either the
    // old registry or the new one, never half of one.
    stdfs::path temp = file_;
    // Appends to the full name, "registry.txt" becoming "registry.txt.tmp", so the new file lies
    // in the same folder and the rename stays within one file system.
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushing brings a failed write to light before the stream is checked. The inner block
        // then closes the file ahead of the rename.
        out.flush();
        if (!out) return Code(ce::ERROR_ACCESS_DENIED);
    }
    std::error_code ec;
    stdfs::rename(temp, file_, ec);
    return Code(ec ? ce::ERROR_ACCESS_DENIED : ce::ERROR_SUCCESS);
}

namespace {

// The key a reference names, or null when it is gone.
Key* Resolve(const std::unique_ptr<Key> (&roots)[2], const RegistryKeyRef& ref) {
    // Walks the stored path of folded names from the root. The caller holds the mutex and must not
    // keep the pointer after releasing it.
    Key* key = roots[static_cast<int>(ref.root)].get();
    for (const auto& folded : ref.path) {
        auto it = key->subkeys.find(folded);
        if (it == key->subkeys.end()) return nullptr;
        key = it->second.get();
    }
    // If A\B had serial 7, was deleted and made again with serial 9, an old reference still finds
    // the path but not the serial and gets null. Checking the last key is enough, since remaking a
    // parent also remakes what lies below it.
    return key->serial == ref.serial ? key : nullptr;
}

LONG CreateIn(const std::unique_ptr<Key> (&roots)[2], std::uint64_t* next_serial, const RegistryKeyRef& base,
              std::u16string_view sub_key, RegistryKeyRef* out, bool* made) {
    Key* key = Resolve(roots, base);
    if (key == nullptr) return Code(ce::ERROR_KEY_DELETED);
    std::vector<std::u16string> names;
    // The whole path is checked before the first key is made, so a bad name near its end leaves no
    // half-made path behind.
    if (LONG e = SplitKeyPath(sub_key, &names)) return e;
    // Counts the depth from the root: a base 510 deep with 3 more names makes 513 and is refused.
    if (base.path.size() + names.size() > kMaxKeyDepth) return Code(ce::ERROR_INVALID_PARAMETER);
    RegistryKeyRef result{base.root, base.path, 0};
    *made = false;
    for (const auto& name : names) {
        const std::u16string folded = FoldCase(name);
        // The lookup inserts an empty slot for a missing name, which must be filled at once
        // because the rest of the code takes subkeys to be non-null.
        auto& slot = key->subkeys[folded];
        if (!slot) {
            slot = NewKey(name, (*next_serial)++);
            *made = true;
        }
        key = slot.get();
        result.path.push_back(folded);
    }
    result.serial = key->serial;
    *out = std::move(result);
    return Code(ce::ERROR_SUCCESS);
}

// The key that sub_key names under base; null when it is missing, and
// *would_make tells whether creating it would make a key (a path that is
// wrong makes none: CreateIn reports it).
Key* FindKey(const std::unique_ptr<Key> (&roots)[2], const RegistryKeyRef& base, std::u16string_view sub_key,
             bool* would_make) {
    *would_make = false;
    Key* key = Resolve(roots, base);
    std::vector<std::u16string> names;
    if (key == nullptr || SplitKeyPath(sub_key, &names) != 0) return nullptr;
    for (const auto& name : names) {
        auto it = key->subkeys.find(FoldCase(name));
        // One missing name settles the answer, as what follows it would have to be made too.
        if (it == key->subkeys.end()) {
            *would_make = true;
            return nullptr;
        }
        key = it->second.get();
    }
    return key;
}

// Whether putting value under name in key needs room: a new value, or more bytes.
bool Grows(Key* key, std::u16string_view name, const RegValue& value) {
    // No key means there is nothing to measure. The caller then learns of a deleted key from
    // PutIn, or has already counted a missing one through would_make.
    if (key == nullptr) return false;
    const auto* existing = FindValue(*key, name);
    // Compares data sizes alone: replacing the 6 bytes of "Hi" with a 4-byte DWORD needs no room,
    // so it can go through on a full store.
    return existing == nullptr || value.data.size() > existing->value.data.size();
}

LONG PutIn(const std::unique_ptr<Key> (&roots)[2], const RegistryKeyRef& ref, std::u16string_view name,
           const RegValue& value) {
    Key* key = Resolve(roots, ref);
    if (key == nullptr) return Code(ce::ERROR_KEY_DELETED);
    if (!ValidValueName(name)) return Code(ce::ERROR_INVALID_PARAMETER);
    // Brings the value to the form the file can reproduce, so a string handed over without its
    // closing zero is stored with one.
    const auto normalised = RegValue::FromBytes(value.type, value.data.data(), value.data.size());
    if (!normalised) return Code(ce::ERROR_INVALID_PARAMETER);
    PutValue(*key, name, *normalised);
    return Code(ce::ERROR_SUCCESS);
}

}  // namespace

LONG Registry::OpenKey(const RegistryKeyRef& base, std::u16string_view sub_key, RegistryKeyRef* out) const {
    std::lock_guard lock(mutex_);
    Key* key = Resolve(roots_, base);
    if (key == nullptr) return Code(ce::ERROR_KEY_DELETED);
    std::vector<std::u16string> names;
    // An empty sub_key gives no names and opens the base key again. On an error *out stays
    // untouched, as it is assigned last.
    if (LONG e = SplitKeyPath(sub_key, &names)) return e;
    RegistryKeyRef result{base.root, base.path, 0};
    for (const auto& name : names) {
        const std::u16string folded = FoldCase(name);
        auto it = key->subkeys.find(folded);
        if (it == key->subkeys.end()) return Code(ce::ERROR_FILE_NOT_FOUND);
        key = it->second.get();
        result.path.push_back(folded);
    }
    result.serial = key->serial;
    *out = std::move(result);
    return Code(ce::ERROR_SUCCESS);
}

LONG Registry::CreateKey(const RegistryKeyRef& base, std::u16string_view sub_key, RegistryKeyRef* out, bool* created) {
    std::lock_guard lock(mutex_);
    bool would_make = false;
    // A trial walk for the sake of would_make; the returned key is not needed. It must come before
    // CreateIn, which alters the tree.
    FindKey(roots_, base, sub_key, &would_make);
    if (LONG e = Admit(would_make)) return e;
    bool made = false;
    if (LONG e = CreateIn(roots_, &next_serial_, base, sub_key, out, &made)) return e;
    if (created != nullptr) *created = made;
    // Opening a key that already exists changes nothing, so the file is not rewritten.
    return made ? SaveLocked() : Code(ce::ERROR_SUCCESS);
}

LONG Registry::DeleteKey(const RegistryKeyRef& base, std::u16string_view sub_key) {
    std::lock_guard lock(mutex_);
    // A deletion needs no room, so a full store does not stop it, but lost power does.
    if (LONG e = Admit(false)) return e;
    Key* key = Resolve(roots_, base);
    if (key == nullptr) return Code(ce::ERROR_KEY_DELETED);
    std::vector<std::u16string> names;
    if (LONG e = SplitKeyPath(sub_key, &names)) return e;
    // An empty path would mean the base key itself, which cannot be deleted through its own
    // reference.
    if (names.empty()) return Code(ce::ERROR_INVALID_PARAMETER);
    // Stops one name short, leaving key at the parent of the one to delete. For "A\B\C" it walks A
    // and B, and the erase takes C.
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        auto it = key->subkeys.find(FoldCase(names[i]));
        if (it == key->subkeys.end()) return Code(ce::ERROR_FILE_NOT_FOUND);
        key = it->second.get();
    }
    // As on the device, a key goes with everything below it.
    if (key->subkeys.erase(FoldCase(names.back())) == 0) return Code(ce::ERROR_FILE_NOT_FOUND);
    return SaveLocked();
}

LONG Registry::QueryValue(const RegistryKeyRef& ref, std::u16string_view name, RegValue* out) const {
    std::lock_guard lock(mutex_);
    Key* key = Resolve(roots_, ref);
    if (key == nullptr) return Code(ce::ERROR_KEY_DELETED);
    // Values are matched ignoring case, and the caller gets a copy that later changes to the key
    // do not affect.
    const auto* v = FindValue(*key, name);
    if (v == nullptr) return Code(ce::ERROR_FILE_NOT_FOUND);
    *out = v->value;
    return Code(ce::ERROR_SUCCESS);
}

LONG Registry::SetValue(const RegistryKeyRef& ref, std::u16string_view name, const RegValue& value) {
    std::lock_guard lock(mutex_);
    // Resolve may give null here. Grows then answers false, and PutIn reports the deleted key once
    // the medium has agreed.
    if (LONG e = Admit(Grows(Resolve(roots_, ref), name, value))) return e;
    if (LONG e = PutIn(roots_, ref, name, value)) return e;
    return SaveLocked();
}

LONG Registry::DeleteValue(const RegistryKeyRef& ref, std::u16string_view name) {
    std::lock_guard lock(mutex_);
    if (LONG e = Admit(false)) return e;
    Key* key = Resolve(roots_, ref);
    if (key == nullptr) return Code(ce::ERROR_KEY_DELETED);
    for (auto it = key->values.begin(); it != key->values.end(); ++it) {
        if (EqualsNoCase(it->name, name)) {
            // Erasing ends the iterator's use, so the function returns at once. Names are unique
            // in a key, so there is no second match to look for.
            key->values.erase(it);
            return SaveLocked();
        }
    }
    return Code(ce::ERROR_FILE_NOT_FOUND);
}

LONG Registry::EnumKey(const RegistryKeyRef& ref, DWORD index, std::u16string* name) const {
    std::lock_guard lock(mutex_);
    Key* key = Resolve(roots_, ref);
    if (key == nullptr) return Code(ce::ERROR_KEY_DELETED);
    // Indexes run from 0 in the order of folded names and shift when keys come or go between
    // calls. With A, B and C, deleting A after index 0 makes index 1 give C and pass over B, so
    // delete from the end or ask for index 0 again.
    if (index >= key->subkeys.size()) return Code(ce::ERROR_NO_MORE_ITEMS);
    auto it = key->subkeys.begin();
    std::advance(it, index);
    *name = it->second->name;
    return Code(ce::ERROR_SUCCESS);
}

LONG Registry::EnumValue(const RegistryKeyRef& ref, DWORD index, std::u16string* name, RegValue* value) const {
    std::lock_guard lock(mutex_);
    Key* key = Resolve(roots_, ref);
    if (key == nullptr) return Code(ce::ERROR_KEY_DELETED);
    // The order is that in which the values were first set; overwriting one does not move it,
    // while deleting one moves the later ones down by one.
    if (index >= key->values.size()) return Code(ce::ERROR_NO_MORE_ITEMS);
    *name = key->values[index].name;
    *value = key->values[index].value;
    return Code(ce::ERROR_SUCCESS);
}

LONG Registry::SetValue(std::u16string_view key_path, std::u16string_view name, const RegValue& value) {
    RegistryRoot root;
    std::u16string_view rest;
    if (!ParseKeyPath(key_path, &root, &rest)) return Code(ce::ERROR_INVALID_PARAMETER);
    // One change and one save: the key and its value appear together.
    std::lock_guard lock(mutex_);
    bool would_make = false;
    Key* existing = FindKey(roots_, Root(root), rest, &would_make);
    // Room is needed when a key must be made or the value grows. Both are asked as one step, so a
    // full store refuses before either the key or the value appears.
    if (LONG e = Admit(would_make || Grows(existing, name, value))) return e;
    RegistryKeyRef ref;
    bool made = false;
    if (LONG e = CreateIn(roots_, &next_serial_, Root(root), rest, &ref, &made)) return e;
    if (LONG e = PutIn(roots_, ref, name, value)) return e;
    return SaveLocked();
}

std::optional<RegValue> Registry::GetValue(std::u16string_view key_path, std::u16string_view name) const {
    RegistryRoot root;
    std::u16string_view rest;
    RegistryKeyRef ref;
    RegValue value;
    // The two calls take the lock separately. If the key is deleted between them, QueryValue sees
    // the wrong serial or no key and the result is nullopt, as for a bad path or a missing value.
    if (!ParseKeyPath(key_path, &root, &rest) || OpenKey(Root(root), rest, &ref) != 0 || QueryValue(ref, name, &value) != 0) {
        return std::nullopt;
    }
    return value;
}

LONG Registry::DeleteValue(std::u16string_view key_path, std::u16string_view name) {
    RegistryRoot root;
    std::u16string_view rest;
    if (!ParseKeyPath(key_path, &root, &rest)) return Code(ce::ERROR_INVALID_PARAMETER);
    RegistryKeyRef ref;
    // Opens without creating, so a missing key gives ERROR_FILE_NOT_FOUND, just as a missing value
    // does. The other overload locks again and checks the reference anew.
    if (LONG e = OpenKey(Root(root), rest, &ref)) return e;
    return DeleteValue(ref, name);
}

}  // namespace device
