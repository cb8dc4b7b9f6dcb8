// PNG files of surfaces: screenshots out, pictures and test references in.
#pragma once

#include <optional>
#include <string>

#include "device/gdi/AlphaPlane.h"
#include "device/gdi/Surface.h"

namespace device::gdi {

// An 8-bit RGB PNG written band by band, so that a large picture (a contact
// sheet) never has to be in memory whole: its size is given first, then its
// rows in order, from surfaces as wide as the picture. One thread.
class PngStream {
public:
    PngStream(const std::string& host_path, int width, int height);
    ~PngStream();
    PngStream(const PngStream&) = delete;
    PngStream& operator=(const PngStream&) = delete;

    // Appends the first `rows` rows of band; false (and nothing more is
    // written) when the band is narrower than the picture, the rows would
    // pass its height, or the file cannot be written.
    bool add(const Surface& band, int rows);
    // Ends the file: false when anything failed or fewer rows came than its height.
    bool finish();

private:
    struct State;
    State* state_;
};

// Writes the surface as an 8-bit RGB PNG at a host path. False when the
// surface is empty or the file cannot be written.
bool WritePng(const Surface& surface, const std::string& host_path);

// The surface as the bytes of an 8-bit RGB PNG file; empty when the
// surface is empty or libpng fails.
std::string EncodePng(const Surface& surface);

// Reads any PNG into a surface; its transparency, if `alpha` is given, goes
// there (opaque throughout for an image without any). Nothing when the file
// is missing, not a PNG, or larger than a surface may be.
std::optional<Surface> ReadPng(const std::string& host_path, AlphaPlane* alpha = nullptr);

}  // namespace device::gdi
