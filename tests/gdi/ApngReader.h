// A strict reader of the animated PNGs the device writes, for tests: it
// checks every chunk's CRC, the order of the chunks and their sequence
// numbers, and plays the frames onto the canvas as a viewer would.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "device/gdi/Surface.h"

namespace gdi_test {

// One step of the animation. The rectangle is where the frame's own pixels go, right and bottom
// exclusive, and the delay is delay_num / delay_den seconds, so 40 over 1000 is 40 ms.
struct ApngFrame {
    device::gdi::Rect rect;
    std::uint16_t delay_num = 0;
    std::uint16_t delay_den = 0;
    device::gdi::Surface canvas;  // the whole picture once this frame is drawn
};

// What the reader returns. After a failure it keeps whatever was read up to then, so a test checks
// error before it trusts the frames.
struct Apng {
    int width = 0;
    int height = 0;
    std::uint32_t plays = 0;
    std::vector<ApngFrame> frames;
    std::string error;  // empty when the file is well formed
};

namespace apng_detail {

// PNG stores integers high byte first. Widening each byte before the shift keeps a top byte of
// 0x80 or more out of the sign bit of an int.
inline std::uint32_t be32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// True only when the stream unpacks to exactly size bytes: a longer one makes uncompress fail, a
// shorter one leaves n below size.
inline bool inflate_all(const std::vector<unsigned char>& in, std::vector<unsigned char>& out, std::size_t size) {
    out.assign(size, 0);
    uLongf n = static_cast<uLongf>(size);
    return uncompress(out.data(), &n, in.data(), static_cast<uLong>(in.size())) == Z_OK && n == size;
}

}  // namespace apng_detail

inline Apng read_apng(const std::string& path) {
    using namespace apng_detail;
    Apng a;
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses stop this from parsing as a function declaration. A file that cannot
    // be opened gives no bytes and so ends as "no PNG signature".
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() < 8 || !std::equal(sig, sig + 8, b.begin())) return Apng{0, 0, 0, {}, "no PNG signature"};
    // fcTL and fdAT draw from one shared counter, while IDAT carries no number: fcTL 0, IDAT, fcTL
    // 1, fdAT 2, fcTL 3, fdAT 4.
    std::uint32_t frames_said = 0, next_sequence = 0;
    // The frame whose fcTL has been read but whose pixels may still be arriving. Nothing marks its
    // end, so the next fcTL or IEND draws it.
    std::optional<ApngFrame> pending;
    std::vector<unsigned char> data;
    bool seen_idat = false, ended = false;
    const auto fail = [&](const std::string& why) {
        a.error = why;
        return a;
    };
    // Having nothing pending counts as success, which lets the first fcTL through.
    const auto draw_pending = [&]() -> bool {
        if (!pending) return true;
        const device::gdi::Rect r = pending->rect;
        // Each row is a filter byte and three bytes per pixel: 13 bytes for a width of 4.
        const std::size_t row = 1 + static_cast<std::size_t>(r.width()) * 3;
        std::vector<unsigned char> raw;
        if (!inflate_all(data, raw, row * static_cast<std::size_t>(r.height()))) return false;
        // Each later frame is painted over a copy of the picture before it, which is right only
        // because fcTL must ask for no dispose and no blend.
        device::gdi::Surface canvas =
            a.frames.empty() ? device::gdi::Surface(a.width, a.height) : a.frames.back().canvas;
        for (int y = 0; y < r.height(); ++y) {
            const unsigned char* p = raw.data() + static_cast<std::size_t>(y) * row;
            if (*p++ != 0) return false;  // the writer uses no row filter
            for (int x = 0; x < r.width(); ++x, p += 3)
                canvas.set_pixel(r.left + x, r.top + y, device::gdi::rgb(p[0], p[1], p[2]));
        }
        pending->canvas = std::move(canvas);
        a.frames.push_back(std::move(*pending));
        // A moved-from optional still holds a value, so without the reset this frame would be
        // drawn again.
        pending.reset();
        data.clear();
        return true;
    };
    for (std::size_t i = 8; i < b.size();) {
        // Length, type and CRC take four bytes each, so 12 is the smallest chunk.
        if (b.size() - i < 12) return fail("a cut chunk");
        const std::uint32_t n = be32(&b[i]);
        if (b.size() - i - 12 < n) return fail("a cut chunk");
        const std::string type(reinterpret_cast<const char*>(&b[i + 4]), 4);
        const unsigned char* d = &b[i + 8];
        // The CRC covers the type and the data but not the length.
        if (crc32(0, &b[i + 4], n + 4) != be32(d + n)) return fail("bad CRC in " + type);
        i += 12 + n;
        if (ended) return fail("a chunk after IEND");
        if (type == "IHDR") {
            a.width = static_cast<int>(be32(d));
            a.height = static_cast<int>(be32(d + 4));
            if (d[8] != 8 || d[9] != 2) return fail("not 8-bit RGB");
        } else if (type == "acTL") {
            if (seen_idat) return fail("acTL after IDAT");
            frames_said = be32(d);
            a.plays = be32(d + 4);
        } else if (type == "fcTL") {
            // The previous frame has to be drawn before its rectangle and data give way to the new
            // ones.
            if (!draw_pending()) return fail("bad frame data");
            if (be32(d) != next_sequence++) return fail("fcTL out of sequence");
            ApngFrame f;
            // Width and height sit at offsets 4 and 8, x and y at 12 and 16. A 4 by 4 frame at (3,
            // 2) becomes {3, 2, 7, 6}.
            f.rect = device::gdi::Rect{static_cast<int>(be32(d + 12)), static_cast<int>(be32(d + 16)),
                                       static_cast<int>(be32(d + 12) + be32(d + 4)),
                                       static_cast<int>(be32(d + 16) + be32(d + 8))};
            f.delay_num = static_cast<std::uint16_t>((d[20] << 8) | d[21]);
            f.delay_den = static_cast<std::uint16_t>((d[22] << 8) | d[23]);
            if (f.rect.empty() || f.rect.right > a.width || f.rect.bottom > a.height)
                return fail("frame off the canvas");
            if (!seen_idat && !(f.rect == device::gdi::Rect{0, 0, a.width, a.height}))
                return fail("the first frame does not cover the canvas");
            if (d[24] != 0 || d[25] != 0) return fail("unexpected dispose or blend");
            pending = std::move(f);
        } else if (type == "IDAT") {
            // IDAT belongs to the first frame alone; its chunks are joined, since one zlib stream
            // may be split over several.
            if (!pending || !a.frames.empty()) return fail("IDAT without the first frame's fcTL");
            seen_idat = true;
            data.insert(data.end(), d, d + n);
        } else if (type == "fdAT") {
            if (!pending || !seen_idat) return fail("fdAT before IDAT");
            if (be32(d) != next_sequence++) return fail("fdAT out of sequence");
            // The first four bytes are the sequence number, not pixel data.
            data.insert(data.end(), d + 4, d + n);
        } else if (type == "IEND") {
            if (!draw_pending()) return fail("bad frame data");
            ended = true;
        }
    }
    if (!ended) return fail("no IEND");
    // This also catches a missing acTL, which leaves the count at 0.
    if (a.frames.size() != frames_said) return fail("acTL counts " + std::to_string(frames_said) + " frames");
    return a;
}

}  // namespace gdi_test
