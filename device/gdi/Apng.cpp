/*
 * Turns a series of timed screen pictures into one animated PNG. add compares each picture with
 * last_, the one before it, and stores in frames_ either a compressed rectangle of changes or, for
 * the first picture and each new size, the whole picture. write can run only after an accepted
 * add: it fixes the canvas from the stored frames, compresses the whole pictures against it,
 * derives delays from neighbouring start times and gathers the chunks in memory before it opens
 * the output.
 */
#include "device/gdi/Apng.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>

namespace device::gdi {

namespace {

constexpr int kDeflateLevel = Z_BEST_SPEED;  // screens are flat: the fastest level packs them well
constexpr std::uint8_t kColorTypeRgb = 2;
// A frame stays on the canvas when the next is drawn. Frames that hold only a changed rectangle
// depend on this for the pixels around it.
constexpr std::uint8_t kDisposeNone = 0;
constexpr std::uint8_t kBlendSource = 0;
constexpr std::uint32_t kPlayForever = 0;

// Highest byte first, the order PNG uses: 320 becomes 00 00 01 40.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 24));
    out.push_back(static_cast<std::uint8_t>(v >> 16));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void chunk(std::vector<std::uint8_t>& out, const char type[5], const std::vector<std::uint8_t>& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the checksum covers the type and the data but not
    // the length. The length in turn counts the data alone.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    put32(out, static_cast<std::uint32_t>(crc));
}

// The rows of `area` as PNG scanlines (filter byte 0, then R G B per pixel),
// compressed; pixels outside the picture are black. Row by row through one
// small buffer: a screen-sized buffer would cost more to clear than to pack.
std::vector<std::uint8_t> deflate_rows(const Surface& picture, const Rect& area) {
    // Zeroed so that zlib finds null allocator hooks and uses its own.
    z_stream z{};
    if (deflateInit(&z, kDeflateLevel) != Z_OK) return {};
    std::vector<std::uint8_t> row(1 + static_cast<std::size_t>(area.width()) * 3, 0);
    std::vector<std::uint8_t> packed;
    std::uint8_t out[16384];
    const Rect inside = area.intersect(picture.bounds());
    bool ok = true;
    for (int y = area.top; y <= area.bottom && ok; ++y) {
        // One pass beyond the last row carries no input and only finishes the stream.
        const bool last = y == area.bottom;
        if (!last) {
            // Clears the colours left from the row before but not the filter byte at index 0. With
            // a 320-pixel area and a 240-pixel picture, the last 80 pixels stay black.
            std::fill(row.begin() + 1, row.end(), 0);
            if (y >= inside.top && y < inside.bottom) {
                std::uint8_t* to = row.data() + 1 + static_cast<std::size_t>(inside.left - area.left) * 3;
                const Color* from = picture.row(y);
                for (int x = inside.left; x < inside.right; ++x) {
                    *to++ = red(from[x]);
                    *to++ = green(from[x]);
                    *to++ = blue(from[x]);
                }
            }
        }
        z.next_in = last ? nullptr : row.data();
        z.avail_in = last ? 0 : static_cast<uInt>(row.size());
        int result;
        do {
            z.next_out = out;
            z.avail_out = sizeof out;
            result = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            // Only the filled part of the buffer is kept. The loop goes on while the buffer came
            // back full, since more output may be waiting, and on the last pass until the stream
            // ends.
            packed.insert(packed.end(), out, out + (sizeof out - z.avail_out));
        } while (result == Z_OK && (z.avail_out == 0 || (last && result != Z_STREAM_END)));
        // Z_BUF_ERROR is harmless on a row: the output had exactly filled the buffer, and the
        // extra call found nothing left to do.
        ok = last ? result == Z_STREAM_END : (result == Z_OK || result == Z_BUF_ERROR);
    }
    deflateEnd(&z);
    return ok ? packed : std::vector<std::uint8_t>{};
}

// The smallest rectangle holding every pixel that differs; empty when none does.
Rect changed_area(const Surface& a, const Surface& b) {
    // Both pictures must have the same size, which add checks first. The right and bottom edges
    // are exclusive.
    int top = -1, bottom = -1;
    int left = a.width(), right = 0;
    for (int y = 0; y < a.height(); ++y) {
        const Color* ra = a.row(y);
        const Color* rb = b.row(y);
        if (std::equal(ra, ra + a.width(), rb)) continue;
        if (top < 0) top = y;
        bottom = y + 1;
        // The row is known to differ, so both scans stop without a bounds check. Differences at
        // pixels 3 and 6 give l = 3 and r = 7.
        int l = 0;
        while (ra[l] == rb[l]) ++l;
        int r = a.width();
        while (ra[r - 1] == rb[r - 1]) --r;
        left = std::min(left, l);
        right = std::max(right, r);
    }
    if (top < 0) return Rect{};
    return Rect{left, top, right, bottom};
}

// A frame's delay as the fraction the format holds: milliseconds while they
// fit in 16 bits, then coarser units.
std::pair<std::uint16_t, std::uint16_t> delay_of(std::uint64_t ms) {
    for (std::uint64_t unit_ms : {1ull, 10ull, 100ull, 1000ull}) {
        // Rounds to the nearest unit. 70000 ms does not fit at 1 ms, so it becomes 7000 units of
        // 10 ms, returned as 7000/100 of a second.
        const std::uint64_t n = (ms + unit_ms / 2) / unit_ms;
        if (n <= 0xFFFF) return {static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(1000 / unit_ms)};
    }
    return {0xFFFF, 1};
}

}  // namespace

bool ApngWriter::add(const Surface& picture, std::uint64_t time_ms) {
    if (picture.empty() || (!frames_.empty() && time_ms <= frames_.back().start_ms)) return false;
    if (!frames_.empty() && picture.width() == last_.width() && picture.height() == last_.height()) {
        const Rect area = changed_area(last_, picture);
        // No frame is stored, yet the last one lasts longer, because write measures it up to the
        // next stored start.
        if (area.empty()) return true;
        frames_.push_back(Frame{time_ms, area, deflate_rows(picture, area), std::nullopt});
    } else {
        frames_.push_back(Frame{time_ms, picture.bounds(), {}, picture});
    }
    last_ = picture;
    return true;
}

Rect ApngWriter::canvas() const {
    Rect canvas;
    // A changed rectangle lies within a whole picture stored earlier, so only whole pictures can
    // enlarge the result.
    for (const Frame& f : frames_)
        canvas = Rect{0, 0, std::max(canvas.right, f.rect.right), std::max(canvas.bottom, f.rect.bottom)};
    return canvas;
}

bool ApngWriter::write(const std::string& host_path, std::uint64_t end_ms) const {
    if (frames_.empty()) return false;
    const Rect canvas = this->canvas();

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> data;
    put32(data, static_cast<std::uint32_t>(canvas.width()));
    put32(data, static_cast<std::uint32_t>(canvas.height()));
    data.insert(data.end(), {8, kColorTypeRgb, 0, 0, 0});
    chunk(file, "IHDR", data);
    data.clear();
    put32(data, static_cast<std::uint32_t>(frames_.size()));
    put32(data, kPlayForever);
    chunk(file, "acTL", data);

    // fcTL and fdAT share one count, while IDAT carries no number: the first frame uses 0, the
    // second 1 and 2, the third 3 and 4.
    std::uint32_t sequence = 0;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        const Rect area = f.whole ? canvas : f.rect;
        // The maximum keeps the unsigned subtraction below from wrapping when end_ms is before the
        // last frame's start; that frame then gets a delay of 0.
        const std::uint64_t until = i + 1 < frames_.size() ? frames_[i + 1].start_ms : std::max(end_ms, f.start_ms);
        const auto [num, den] = delay_of(until - f.start_ms);
        data.clear();
        put32(data, sequence++);
        put32(data, static_cast<std::uint32_t>(area.width()));
        put32(data, static_cast<std::uint32_t>(area.height()));
        put32(data, static_cast<std::uint32_t>(area.left));
        put32(data, static_cast<std::uint32_t>(area.top));
        put16(data, num);
        put16(data, den);
        data.push_back(kDisposeNone);
        data.push_back(kBlendSource);
        chunk(file, "fcTL", data);
        const std::vector<std::uint8_t> rows = f.whole ? deflate_rows(*f.whole, canvas) : f.deflated;
        // Empty rows mean that compression failed, here or earlier in add. The output has not been
        // opened yet, so an existing file is left as it was.
        if (rows.empty()) return false;
        data.clear();
        if (i == 0) {
            // The first frame is also the still picture that viewers without
            // animation show.
            chunk(file, "IDAT", rows);
        } else {
            put32(data, sequence++);
            data.insert(data.end(), rows.begin(), rows.end());
            chunk(file, "fdAT", data);
        }
    }
    chunk(file, "IEND", {});

    std::FILE* out = std::fopen(host_path.c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    // Closed even after a short write, and its result counts too, since buffered bytes may fail
    // only then.
    const bool closed = std::fclose(out) == 0;
    return written && closed;
}

}  // namespace device::gdi
