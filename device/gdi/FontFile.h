// One font file read into memory, from which fonts open their own FreeType
// faces. Faces are opened and closed under one lock, as FreeType requires of
// a shared library instance; each face is then used by its font alone.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct FT_FaceRec_;

namespace device::gdi {

class FontFile {
public:
    // Null when the file is missing or FreeType cannot read it.
    static std::shared_ptr<const FontFile> load(const std::string& path);

    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    const std::string& path() const { return path_; }
    // A new face over the file's bytes, or null; the caller closes it with close_face.
    FT_FaceRec_* open_face() const;
    void close_face(FT_FaceRec_* face) const;

    struct Library;

private:
    FontFile(std::shared_ptr<Library> library, std::string path, std::vector<unsigned char> bytes);

    std::shared_ptr<Library> library_;
    std::string path_;
    std::vector<unsigned char> bytes_;
};

}  // namespace device::gdi
