/*
 * Reads a font file whole into memory and opens FreeType faces over those bytes. Every file holds
 * a share of one FreeType instance, whose mutex serialises opening and closing faces across files.
 * Each face reads the bytes in place, so it must be closed before its file is destroyed.
 */
#include "device/gdi/FontFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>

namespace device::gdi {

// The FreeType instance, shared by every font file and released with the last.
struct FontFile::Library {
    FT_Library handle = nullptr;
    std::mutex mutex;

    Library() {
        if (FT_Init_FreeType(&handle) != 0) handle = nullptr;
    }
    ~Library() {
        if (handle != nullptr) FT_Done_FreeType(handle);
    }
};

namespace {

// The weak pointer lets the instance go with its last file; the next load then makes a new one.
// The lock keeps two threads from making one each.
std::shared_ptr<FontFile::Library> shared_library() {
    static std::mutex mutex;
    static std::weak_ptr<FontFile::Library> current;
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<FontFile::Library> library = current.lock();
    if (!library) {
        library = std::make_shared<FontFile::Library>();
        current = library;
    }
    return library;
}

}  // namespace

std::shared_ptr<const FontFile> FontFile::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return nullptr;
    std::shared_ptr<Library> library = shared_library();
    // No file keeps an instance that failed to start, so a later load can try anew.
    if (library->handle == nullptr) return nullptr;
    std::shared_ptr<const FontFile> file(new FontFile(std::move(library), path, std::move(bytes)));
    // A trial face, so that load rejects data FreeType cannot open.
    FT_Face probe = file->open_face();
    if (probe == nullptr) return nullptr;
    file->close_face(probe);
    return file;
}

FontFile::FontFile(std::shared_ptr<Library> library, std::string path, std::vector<unsigned char> bytes)
    : library_(std::move(library)), path_(std::move(path)), bytes_(std::move(bytes)) {}

FontFile::~FontFile() = default;

FT_FaceRec_* FontFile::open_face() const {
    std::lock_guard<std::mutex> lock(library_->mutex);
    FT_Face face = nullptr;
    // Index 0 takes the first face in the file.
    if (FT_New_Memory_Face(library_->handle, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &face) != 0) {
        return nullptr;
    }
    return face;
}

void FontFile::close_face(FT_FaceRec_* face) const {
    if (face == nullptr) return;
    std::lock_guard<std::mutex> lock(library_->mutex);
    FT_Done_Face(face);
}

}  // namespace device::gdi
