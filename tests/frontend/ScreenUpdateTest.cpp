// Only what changed goes to the page, and the page can put it back together.
#include <gtest/gtest.h>

#include "device/frontend/ScreenUpdate.h"

namespace {

using device::gdi::Rect;
using device::gdi::Surface;
using pocketsim::web::changed_regions;

// What the page does with a message: puts each region's pixels in place.
void apply_update(const std::string& message, Surface& page) {
    auto at16 = [&](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(message[at]) |
                                (static_cast<unsigned char>(message[at + 1]) << 8));
    };
    if (page.width() != at16(0) || page.height() != at16(2)) page = Surface(at16(0), at16(2));
    std::size_t at = 6;
    for (int i = 0, n = at16(4); i < n; ++i) {
        const int x = at16(at), y = at16(at + 2), w = at16(at + 4), h = at16(at + 6);
        at += 8;
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col, at += 4) {
                ASSERT_EQ(static_cast<unsigned char>(message[at + 3]), 255);
                page.set_pixel(x + col, y + row,
                               device::gdi::rgb(message[at], message[at + 1], message[at + 2]));
            }
    }
    ASSERT_EQ(at, message.size());
}

Surface patterned(int width, int height) {
    Surface s(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s.set_pixel(x, y, device::gdi::rgb(x * 3, y * 5, (x ^ y) & 0xff));
    return s;
}

TEST(ScreenUpdate, SendsOnlyTheChangedRegions) {
    const Surface before = patterned(40, 50);
    EXPECT_TRUE(changed_regions(before, before).empty()) << "nothing changed, nothing is sent";

    Surface now = before;
    now.set_pixel(5, 3, device::gdi::rgb(1, 1, 1));
    now.set_pixel(9, 7, device::gdi::rgb(1, 1, 1));
    now.set_pixel(30, 40, device::gdi::rgb(1, 1, 1));
    const std::vector<Rect> regions = changed_regions(before, now);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_TRUE((regions[0] == Rect{5, 3, 10, 8}));
    EXPECT_TRUE((regions[1] == Rect{30, 40, 31, 41}));

    // A band changed through to its end and the next changed from its top
    // in the same columns (a scrolled list) go as one region.
    Surface scrolled = before;
    scrolled.fill(Rect{2, 10, 20, 40}, device::gdi::rgb(9, 9, 9));
    const std::vector<Rect> merged = changed_regions(before, scrolled);
    ASSERT_EQ(merged.size(), 1u);
    EXPECT_TRUE((merged[0] == Rect{2, 10, 20, 40}));
}

TEST(ScreenUpdate, ANewSizeSendsTheWholeScreen) {
    const Surface now = patterned(30, 20);
    for (const Surface& before : {Surface(), patterned(20, 30)}) {
        const std::vector<Rect> regions = changed_regions(before, now);
        ASSERT_EQ(regions.size(), 1u);
        EXPECT_TRUE((regions[0] == now.bounds()));
    }
    EXPECT_TRUE(changed_regions(now, Surface()).empty());
}

// Whatever changed, the page ends up with the new picture exactly.
TEST(ScreenUpdate, ThePageRebuildsThePicture) {
    Surface page;
    Surface now = patterned(48, 70);
    apply_update(pocketsim::web::encode_update(now, changed_regions(page, now)), page);
    EXPECT_TRUE(page == now);
    for (int step = 0; step < 20; ++step) {
        Surface next = now;
        next.fill(Rect{step * 2, step * 3, step * 2 + 1 + step % 5, step * 3 + 17}, device::gdi::rgb(step, 200, 7));
        next.set_pixel(47 - step, 69 - step, device::gdi::rgb(0, 0, step));
        apply_update(pocketsim::web::encode_update(next, changed_regions(now, next)), page);
        EXPECT_TRUE(page == next) << "step " << step;
        now = next;
    }
}

}  // namespace
