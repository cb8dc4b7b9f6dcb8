// Windows-1252 <-> UTF-16, and the letter-case rules of device names.
#include <algorithm>

#include "device/core/LetterCase.h"
#include "device/core/Programs.h"
#include "platform/api/text.h"

namespace {

// Bytes 0x80-0x9F of Windows-1252; 0 marks the five undefined bytes, which
// map to the C1 control of the same number.
constexpr char16_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t byte_to_wide(unsigned char b) {
    // Outside 0x80-0x9F the byte's value is the code unit, so 0xE9 gives U+00E9. Inside, 0x80
    // gives U+20AC, while 0x81, whose entry is 0, stays U+0081.
    if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0) return kHigh[b - 0x80];
    return b;
}

// Returns -1 when the character has no byte in the code page.
int wide_to_byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    // A C1 control has a byte only where the table leaves that byte undefined: U+0081 gives 0x81,
    // but U+0080 gives -1, because byte 0x80 already belongs to U+20AC.
    if (c >= 0x80 && c < 0xA0) return kHigh[c - 0x80] == 0 ? c : -1;
    // Here c is above 0xFF, so it cannot match a 0 entry. U+2022 is found at index 21 and gives
    // 0x95.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return 0x80 + i;
    return -1;
}

}  // namespace

namespace ce {

// Converts as Windows-1252 whatever code page and flags are passed. One byte becomes one code
// unit, so the needed size is known before any conversion.
int MultiByteToWideChar(UINT, DWORD, const char* bytes, int byteCount, LPWSTR wide, int wideCount) {
    if (bytes == nullptr) return 0;
    // A negative count means terminated text, and the terminator is counted and converted: "abc"
    // gives 4 with -1, but 3 with a count of 3, and then no terminator is written.
    std::size_t n = byteCount < 0 ? std::char_traits<char>::length(bytes) + 1
                                  : static_cast<std::size_t>(byteCount);
    // A zero count asks for the size only, so the output pointer may be null.
    if (wideCount == 0) return static_cast<int>(n);
    // A buffer that is too small is refused before the first write; the text is not cut to fit.
    if (wide == nullptr || static_cast<std::size_t>(wideCount) < n) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (std::size_t i = 0; i < n; ++i) wide[i] = byte_to_wide(static_cast<unsigned char>(bytes[i]));
    return static_cast<int>(n);
}

int WideCharToMultiByte(UINT, DWORD, LPCWSTR wide, int wideCount, char* bytes, int byteCount,
                        const char* defaultChar, BOOL* usedDefault) {
    if (wide == nullptr) return 0;
    std::size_t n = wideCount < 0 ? std::char_traits<char16_t>::length(wide) + 1
                                  : static_cast<std::size_t>(wideCount);
    // Cleared before the early returns below, so the caller's flag is defined there too. A size
    // query leaves it FALSE even for text that would need the default character.
    if (usedDefault != nullptr) *usedDefault = FALSE;
    if (byteCount == 0) return static_cast<int>(n);
    if (bytes == nullptr || static_cast<std::size_t>(byteCount) < n) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    char fallback = defaultChar != nullptr ? *defaultChar : '?';
    for (std::size_t i = 0; i < n; ++i) {
        int b = wide_to_byte(wide[i]);
        if (b < 0 && usedDefault != nullptr) *usedDefault = TRUE;
        bytes[i] = b < 0 ? fallback : static_cast<char>(b);
    }
    return static_cast<int>(n);
}

std::u16string AnsiToWide(std::string_view bytes) {
    std::u16string out(bytes.size(), u'\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        out[i] = byte_to_wide(static_cast<unsigned char>(bytes[i]));
    return out;
}

// Unlike WideCharToMultiByte, the replacement is fixed and the loss is not reported. A surrogate
// pair is two units and so becomes two question marks.
std::string WideToAnsi(std::u16string_view text) {
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        int b = wide_to_byte(text[i]);
        out[i] = b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

}  // namespace ce

namespace device {

char16_t FoldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
    if (c < 0xC0) return c;
    // Latin-1 capitals À..Þ except the multiplication sign.
    if (c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
    // These small letters do not lie 0x20 above their capitals. Other letters past Latin-1, such
    // as Greek, come back unchanged and so compare by exact case.
    switch (c) {
        case 0x0152: return 0x0153;  // Œ
        case 0x0160: return 0x0161;  // Š
        case 0x0178: return 0x00FF;  // Ÿ
        case 0x017D: return 0x017E;  // Ž
        default: return c;
    }
}

bool equal_ignore_case(const std::u16string& a, const std::u16string& b) {
    // The size test must come first: std::equal reads as many units from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

std::u16string to_lower(std::u16string s) {
    for (char16_t& c : s) c = FoldCase(c);
    return s;
}

std::u16string file_name_of(const std::u16string& path) {
    auto pos = path.rfind(u'\\');
    // A path ending in a backslash gives an empty name.
    return pos == std::u16string::npos ? path : path.substr(pos + 1);
}

std::string narrow(const std::u16string& s) { return ce::WideToAnsi(s); }

}  // namespace device
