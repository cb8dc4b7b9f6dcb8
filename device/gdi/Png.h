// PNG files of surfaces: screenshots out, pictures and test references in.
#pragma once

#include <optional>
#include <string>

#include "device/gdi/AlphaPlane.h"
#include "device/gdi/Surface.h"

namespace device::gdi {

// Writes the surface as an 8-bit RGB PNG at a host path. False when the
// surface is empty or the file cannot be written.
bool WritePng(const Surface& surface, const std::string& host_path);

// Reads any PNG into a surface; its transparency, if `alpha` is given, goes
// there (opaque throughout for an image without any). Nothing when the file
// is missing, not a PNG, or larger than a surface may be.
std::optional<Surface> ReadPng(const std::string& host_path, AlphaPlane* alpha = nullptr);

}  // namespace device::gdi
