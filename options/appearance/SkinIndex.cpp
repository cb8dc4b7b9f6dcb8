/*
 * Finds the program's folder, reads the name = value index beneath it into fixed-size line buffers
 * and looks values up by name. Open and OpenText both cut their input into pieces of at most 255
 * bytes and leave it to StorePiece to decide which are kept. FindValue needs one of them to have
 * run successfully first. It also moves a cursor that the next lookup starts from, so a result can
 * depend on earlier lookups.
 */
#include "options/appearance/SkinIndex.h"

#include <cstring>

#include "options/appearance/Scale.h"
#include "options/shell/WideText.h"
#include "platform/api/files.h"
#include "platform/api/modules.h"

namespace zemrick {

namespace {

constexpr ce::DWORD kModuleNameChars = 256;

}  // namespace

bool GetProgramFolder(std::u16string& folder) {
    char16_t name[kModuleNameChars] = {};
    const ce::DWORD n = ce::GetModuleFileName(nullptr, name, kModuleNameChars);
    if (n == 0) return false;
    std::u16string_view path(name, n);
    const std::size_t slash = path.rfind(u'\\');
    if (slash == std::u16string_view::npos) return false;
    // The backslash is kept, so callers can append a relative path directly.
    folder.assign(path.substr(0, slash + 1));
    return true;
}

CSkinIndex::CSkinIndex() {
    SetScaleFromScreen();
    GetProgramFolder(programFolder_);
    indexPath_ = programFolder_ + u"interfaces\\Default.inf";
    Open();
}

// Opens nothing itself: until Open or OpenText succeeds, FindValue only sets the error text and
// returns an empty string.
CSkinIndex::CSkinIndex(std::u16string programFolder, std::u16string indexPath)
    : programFolder_(std::move(programFolder)), indexPath_(std::move(indexPath)) {}

void CSkinIndex::StorePiece(const char* piece) {
    // Only a piece that holds its line feed is a line: a last line without
    // one is dropped, as are lines past the limit.
    if (std::strchr(piece, '\n') == nullptr || lines_.size() >= kMaxLines) return;
    std::array<char, kLineBuffer>& line = lines_.emplace_back();
    // The zero fill and a copy of at most 255 bytes leave the last byte zero, so FindValue can
    // read the line as a terminated string.
    line.fill(0);
    std::strncpy(line.data(), piece, kLineBuffer - 1);
}

bool CSkinIndex::Open() {
    cursor_ = 0;
    lines_.clear();
    ce::FILE* file = ce::_wfopen(indexPath_.c_str(), u"rt");
    if (file == nullptr) return false;
    char piece[kLineBuffer];
    while (!ce::feof(file)) {
        std::memset(piece, 0, sizeof piece);
        if (ce::fgets(piece, kLineBuffer, file) == nullptr) break;
        StorePiece(piece);
    }
    ce::fclose(file);
    opened_ = true;
    return true;
}

void CSkinIndex::OpenText(std::string_view bytes) {
    cursor_ = 0;
    lines_.clear();
    char piece[kLineBuffer];
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::memset(piece, 0, sizeof piece);
        std::size_t n = 0;
        // Stops where fgets would. A 300-byte line gives a 255-byte piece without a line feed,
        // which StorePiece drops, and a 45-byte piece that is stored as a line of its own.
        while (pos < bytes.size() && n < kLineBuffer - 1) {
            const char c = bytes[pos++];
            piece[n++] = c;
            if (c == '\n') break;
        }
        StorePiece(piece);
    }
    opened_ = true;
}

std::u16string CSkinIndex::FindValue(std::u16string_view key) {
    if (!opened_) {
        lastError_ = u"Please call Open function";
        return u"";
    }
    const std::size_t count = lines_.size();
    for (std::size_t step = 0; step < count; ++step) {
        // After a match on the last line cursor_ equals count, and the remainder wraps it: with 3
        // lines and a match at index 2, the next search visits 0, 1, 2. Lines sharing a name are
        // thus returned in turn. An empty index never gets here, so count is not zero.
        const std::size_t i = (cursor_ + step) % count;
        const std::u16string line = WideFromBytes(lines_[i].data());
        const std::size_t equals = line.find(u'=');
        if (equals == std::u16string::npos || equals == 0) continue;
        const std::u16string_view whole(line);
        if (!EqualIgnoringCase(TrimWhiteSpace(whole.substr(0, equals)), key)) continue;
        cursor_ = i + 1;
        return std::u16string(TrimWhiteSpace(whole.substr(equals + 1)));
    }
    return u"";
}

std::u16string CSkinIndex::GetSkinPath(std::u16string_view key) {
    // Without a match this is the path of the interfaces folder, not an empty string.
    return programFolder_ + u"interfaces\\" + FindValue(key);
}

CSkinIndex& TheSkinIndex() {
    static CSkinIndex index;
    return index;
}

std::u16string GetSkinPath(std::u16string_view key) { return TheSkinIndex().GetSkinPath(key); }

}  // namespace zemrick
