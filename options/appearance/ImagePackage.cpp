#include "options/appearance/ImagePackage.h"

#include <algorithm>
#include <new>

#include "platform/api/files.h"

namespace zemrick {

namespace {

constexpr std::size_t kEntryBytes = 24;
// The file's first bytes come with one read: the shipped package (some 40 KB)
// whole, so that its directory and pictures need no further read; larger
// packages read the rest where it lies.
constexpr std::size_t kHeadBytes = 64 * 1024;
// Entries read at once when the directory reaches past the head.
constexpr std::size_t kEntriesPerRead = 256;

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

struct PackageEntry {
    std::uint32_t alphaFlag;
    std::uint32_t pngOffset;
    std::uint32_t pngLength;
    std::uint32_t alphaOffset;
    std::uint32_t alphaLength;
    std::uint32_t id;
};

PackageEntry EntryAt(const std::uint8_t* p) {
    return PackageEntry{Le32(p), Le32(p + 4), Le32(p + 8), Le32(p + 12), Le32(p + 16), Le32(p + 20)};
}

// The open package: its head and its size.
struct PackageFile {
    ce::FILE* file = nullptr;
    const std::uint8_t* head = nullptr;
    std::size_t headLength = 0;
    std::uint64_t size = 0;

    ~PackageFile() {
        if (file != nullptr) ce::fclose(file);
    }

    // The length bytes at offset, which the caller checked against the
    // size: inside the head, or read into spare. Null when they cannot be
    // read or spare cannot hold them.
    const std::uint8_t* Bytes(std::uint64_t offset, std::size_t length, std::vector<std::uint8_t>& spare) {
        if (length == 0) return head;
        if (offset + length <= headLength) return head + offset;
        try {
            spare.resize(length);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        if (ce::fseek(file, static_cast<long>(offset), 0) != 0) return nullptr;
        if (length > 0 && ce::fread(spare.data(), 1, length, file) != length) return nullptr;
        return spare.data();
    }
};

// Opens the package and reads its head; a head shorter than asked for is
// the whole file, else the size comes from the end of the file.
bool OpenPackage(const std::u16string& path, PackagePicture* out, PackageFile* package) {
    package->file = ce::_wfopen(path.c_str(), u"rb");
    if (package->file == nullptr) return false;
    out->head.reset(new (std::nothrow) std::uint8_t[kHeadBytes]);
    if (out->head == nullptr) return false;
    package->head = out->head.get();
    package->headLength = ce::fread(out->head.get(), 1, kHeadBytes, package->file);
    if (package->headLength < kHeadBytes) {
        package->size = package->headLength;
        return true;
    }
    if (ce::fseek(package->file, 0, 2) != 0) return false;
    const long end = ce::ftell(package->file);
    if (end < 0) return false;
    package->size = static_cast<std::uint64_t>(end);
    return true;
}

// The first entry with the number, read one block of entries at a time.
bool FindEntry(PackageFile& package, std::uint32_t number, PackageEntry* found) {
    std::vector<std::uint8_t> spare;
    const std::uint8_t* countBytes = package.size >= 4 ? package.Bytes(0, 4, spare) : nullptr;
    if (countBytes == nullptr) return false;
    const std::uint64_t count = Le32(countBytes);
    if (count > (package.size - 4) / kEntryBytes) return false;  // more entries than the file can hold
    for (std::uint64_t first = 0; first < count; first += kEntriesPerRead) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(kEntriesPerRead, count - first));
        const std::uint8_t* entries = package.Bytes(4 + first * kEntryBytes, n * kEntryBytes, spare);
        if (entries == nullptr) return false;
        for (std::size_t i = 0; i < n; ++i) {
            *found = EntryAt(entries + i * kEntryBytes);
            if (found->id == number) return true;
        }
    }
    return false;
}

}  // namespace

bool ReadPackagePicture(const std::u16string& path, int number, PackagePicture* out) {
    PackageFile package;
    PackageEntry entry{};
    if (!OpenPackage(path, out, &package) || !FindEntry(package, static_cast<std::uint32_t>(number), &entry))
        return false;
    if (entry.pngLength == 0 || std::uint64_t{entry.pngOffset} + entry.pngLength > package.size) return false;
    out->png = package.Bytes(entry.pngOffset, entry.pngLength, out->pngBytes);
    out->pngLength = entry.pngLength;
    if (out->png == nullptr) return false;
    out->hasAlpha = (entry.alphaFlag & 0xFF) != 0;
    if (!out->hasAlpha) return true;
    if (std::uint64_t{entry.alphaOffset} + entry.alphaLength > package.size) return false;
    out->alpha = package.Bytes(entry.alphaOffset, entry.alphaLength, out->alphaBytes);
    out->alphaLength = entry.alphaLength;
    return out->alpha != nullptr;
}

}  // namespace zemrick
