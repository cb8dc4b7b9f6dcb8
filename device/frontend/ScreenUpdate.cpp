/*
 * Finds which parts of the screen changed between two pictures and packs them into a binary
 * message. changed_regions compares the pictures band by band, trims each band to its changes and
 * joins bands that continue each other; encode_update then writes those rectangles with their
 * pixels. The regions must lie within the picture given to encode_update, which reads its rows
 * without checking.
 */
#include "device/frontend/ScreenUpdate.h"

#include <algorithm>
#include <cstring>

namespace pocketsim::web {

namespace {

using device::gdi::Color;
using device::gdi::Rect;
using device::gdi::Surface;

// Reads a's width from both rows, so the surfaces must be equally wide; changed_regions makes sure
// of that first.
bool same_row(const Surface& a, const Surface& b, int y) {
    return std::memcmp(a.row(y), b.row(y), static_cast<std::size_t>(a.width()) * sizeof(Color)) == 0;
}

// The rows [top, bottom) trimmed to what changed in them; empty when nothing did.
Rect changed_in_band(const Surface& before, const Surface& now, int top, int bottom) {
    // Starts inside out, so the first changed row sets every side and a band without changes stays
    // empty. Changes in columns 10 to 19 of rows 3 and 5 give left 10, top 3, right 20, bottom 6,
    // with the unchanged row 4 included.
    Rect r{now.width(), bottom, 0, top};
    for (int y = top; y < bottom; ++y) {
        if (same_row(before, now, y)) continue;
        const Color* a = before.row(y);
        const Color* b = now.row(y);
        // The two scans need no bounds test, because same_row has already shown that the rows
        // differ somewhere.
        int left = 0;
        while (a[left] == b[left]) ++left;
        int right = now.width();
        while (a[right - 1] == b[right - 1]) --right;
        r.left = std::min(r.left, left);
        r.right = std::max(r.right, right);
        r.top = std::min(r.top, y);
        r.bottom = y + 1;
    }
    return r.empty() ? Rect{} : r;
}

// Low byte first: 320 goes out as 0x40, 0x01. Bits above the sixteenth are dropped.
void put16(std::string& out, int value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

}  // namespace

std::vector<Rect> changed_regions(const Surface& before, const Surface& now) {
    if (now.empty()) return {};
    if (before.width() != now.width() || before.height() != now.height()) return {now.bounds()};
    std::vector<Rect> regions;
    for (int top = 0; top < now.height(); top += kBandRows) {
        const Rect band = changed_in_band(before, now, top, std::min(top + kBandRows, now.height()));
        if (band.empty()) continue;
        // A change that runs on down the screen (a list that scrolled) goes as one region.
        Rect* last = regions.empty() ? nullptr : &regions.back();
        // Joins only when the rows touch and the columns agree exactly, so the joined rectangle
        // covers no more pixels than the two did.
        if (last != nullptr && last->bottom == band.top && last->left == band.left && last->right == band.right)
            last->bottom = band.bottom;
        else
            regions.push_back(band);
    }
    return regions;
}

std::string encode_update(const Surface& now, std::span<const Rect> regions) {
    // Three 16-bit numbers head the message, four head each region, and a pixel takes 4 bytes: one
    // region of 2x3 makes 6 + 8 + 24 = 38.
    std::size_t size = 6;
    for (const Rect& r : regions) size += 8 + static_cast<std::size_t>(r.width()) * r.height() * 4;
    std::string out;
    out.reserve(size);
    put16(out, now.width());
    put16(out, now.height());
    put16(out, static_cast<int>(regions.size()));
    for (const Rect& r : regions) {
        put16(out, r.left);
        put16(out, r.top);
        put16(out, r.width());
        put16(out, r.height());
        for (int y = r.top; y < r.bottom; ++y) {
            const Color* row = now.row(y);
            for (int x = r.left; x < r.right; ++x) {
                out += static_cast<char>(device::gdi::red(row[x]));
                out += static_cast<char>(device::gdi::green(row[x]));
                out += static_cast<char>(device::gdi::blue(row[x]));
                out += static_cast<char>(0xff);
            }
        }
    }
    return out;
}

}  // namespace pocketsim::web
