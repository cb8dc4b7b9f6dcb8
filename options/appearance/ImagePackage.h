// Reading one picture out of the image package file: the directory of
// numbered entries and the PNG stream and compressed alpha plane an entry
// points at. A package is outside input: every count, offset and length is
// checked against the file before anything is read or allocated for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zemrick {

// One picture's bytes. The pointers lead into the buffers the object owns
// and stay valid as long as it lives.
struct PackagePicture {
    const std::uint8_t* png = nullptr;
    std::size_t pngLength = 0;
    bool hasAlpha = false;  // the entry's alpha flag
    const std::uint8_t* alpha = nullptr;
    std::size_t alphaLength = 0;

    std::unique_ptr<std::uint8_t[]> head;  // the file's first bytes, read at once
    std::vector<std::uint8_t> pngBytes;    // the PNG stream when it lies past the head
    std::vector<std::uint8_t> alphaBytes;  // the alpha plane when it lies past the head
};

// Reads picture number from the package at path: the first entry with that
// number. False when the file cannot be opened, the number is not in the
// directory, or the directory or the entry reaches past the end of the file.
bool ReadPackagePicture(const std::u16string& path, int number, PackagePicture* out);

}  // namespace zemrick
