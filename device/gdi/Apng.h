// Animated PNG of screen pictures (moving pictures of a scenario). The
// system's libpng cannot write the animation chunks, so the file is put
// together here with zlib, as the APNG format lays it out: IHDR, acTL, the
// first frame's fcTL and IDAT, then an fcTL and fdAT chunks per frame, IEND.
// A frame after the first holds only the rectangle that changed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/gdi/Surface.h"

namespace device::gdi {

class ApngWriter {
public:
    // Adds the picture shown from time_ms (device time) on. A picture equal
    // to the one before only lengthens that frame. False, and the picture is
    // ignored, when time_ms is not later than the previous picture's.
    bool add(const Surface& picture, std::uint64_t time_ms);
    // Frames so far; merged pictures count once.
    std::size_t frame_count() const { return frames_.size(); }
    // The size of the canvas: as wide and as high as the largest picture.
    Rect canvas() const;
    // Writes the animation, played for ever, the last frame shown until
    // end_ms. The canvas is as wide and as high as the largest picture
    // (a picture of the screen turned leaves the rest of it black). False
    // when no picture was added or the file cannot be written.
    bool write(const std::string& host_path, std::uint64_t end_ms) const;

private:
    struct Frame {
        std::uint64_t start_ms = 0;
        Rect rect;                           // the part of the canvas the frame covers
        std::vector<std::uint8_t> deflated;  // its rows, compressed
        // The first picture and any of a new size cover the whole canvas,
        // whose size is known only at the end: they are compressed then.
        std::optional<Surface> whole;
    };

    std::vector<Frame> frames_;
    Surface last_;
};

}  // namespace device::gdi
