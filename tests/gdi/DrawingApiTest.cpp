// Drawing through the platform API: memory DCs and bitmaps, DIB sections,
// text, pictures with keys and alpha, icons, and the lifetime of objects.
#include <cstring>
#include <vector>

#include "GdiApiTest.h"

namespace gdi_test {
namespace {

using device::gdi::Rect;
using device::gdi::color_from_colorref;

constexpr ce::COLORREF kRed = ce::RGB(255, 0, 0);
constexpr ce::COLORREF kWhite = ce::RGB(255, 255, 255);

// The window's client area is 200 by 100 pixels, and its point (x, y) is the screen's (20 + x, 40
// + y). Tests read their results back through GetPixel on dc_ in client coordinates, or from the
// composed screen with that offset or a crop.
class DrawingApi : public GdiApiTest {
protected:
    // A white window at (20, 40) whose client DC the test draws into.
    void SetUp() override {
        // The base comes first: it boots the device and registers the window class that
        // solid_window creates from.
        GdiApiTest::SetUp();
        window_ = solid_window(kWhite, {20, 40, 220, 140});
        // solid_window pumps before it returns, so the white WM_PAINT is already behind us and
        // will not run later over what a test draws.
        dc_ = ce::GetDC(window_);
    }
    void TearDown() override {
        // The DC goes back while its device still runs; the base then shuts the device down.
        ce::ReleaseDC(window_, dc_);
        GdiApiTest::TearDown();
    }
    ce::HWND window_ = nullptr;
    ce::HDC dc_ = nullptr;
};

TEST_F(DrawingApi, MemoryBitmapBlitsIntoTheWindow) {
    ce::HDC mem = ce::CreateCompatibleDC(dc_);
    ce::HBITMAP bitmap = ce::CreateCompatibleBitmap(dc_, 10, 8);
    // SelectObject returns the object it replaces. It is kept because the bitmap can be deleted
    // only after something else takes its place in the DC.
    ce::HGDIOBJ original = ce::SelectObject(mem, bitmap);
    ASSERT_NE(original, nullptr);
    ce::RECT all{0, 0, 10, 8};
    ce::HBRUSH red = ce::CreateSolidBrush(kRed);
    ce::FillRect(mem, &all, red);
    ASSERT_TRUE(ce::BitBlt(dc_, 5, 6, 10, 8, mem, 0, 0, ce::SRCCOPY));
    // The crop makes the client corner the origin, so ten by eight pixels at (5, 6) end at 5 + 10
    // = 15 and 6 + 8 = 14, both exclusive.
    EXPECT_EQ(bounds_of(crop(screen(), Rect{20, 40, 220, 140}), color_from_colorref(kRed)), (Rect{5, 6, 15, 14}));

    // A selected bitmap is in use; once deselected it goes, and its handle is dead.
    EXPECT_FALSE(ce::DeleteObject(bitmap));
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_ACCESS_DENIED);
    // Putting the first bitmap back hands ours out again, which is what lets the next deletion
    // succeed.
    EXPECT_EQ(ce::SelectObject(mem, original), bitmap);
    EXPECT_TRUE(ce::DeleteObject(bitmap));
    EXPECT_FALSE(ce::DeleteObject(bitmap));
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_INVALID_HANDLE);
    // A dead handle is refused with null, so the DC still holds its original bitmap when it is
    // deleted below.
    EXPECT_EQ(ce::SelectObject(mem, bitmap), nullptr);
    EXPECT_TRUE(ce::DeleteObject(red));
    EXPECT_TRUE(ce::DeleteDC(mem));
    EXPECT_FALSE(ce::DeleteDC(mem));
}

TEST_F(DrawingApi, StockObjectsSurviveDeletion) {
    ce::HGDIOBJ black = ce::GetStockObject(ce::BLACK_BRUSH);
    ASSERT_NE(black, nullptr);
    // Deleting a stock object reports success but has no effect: the same handle still gives its
    // type and its colour afterwards.
    EXPECT_TRUE(ce::DeleteObject(black));
    EXPECT_EQ(ce::GetObjectType(black), ce::OBJ_BRUSH);
    ce::LOGBRUSH lb;
    // For a brush, GetObject returns the number of bytes it filled in, hence the comparison with
    // the structure's size.
    ASSERT_EQ(ce::GetObject(black, sizeof lb, &lb), static_cast<int>(sizeof lb));
    EXPECT_EQ(lb.lbColor, ce::RGB(0, 0, 0));
    EXPECT_EQ(ce::GetStockObject(99), nullptr);
    EXPECT_EQ(ce::GetObjectType(dc_), ce::OBJ_DC);
}

// Bytes written through a DIB section's pointer show in the next blit, and
// drawing into it shows at the pointer, in either row order and pixel size,
// whether or not a row's pixels fill it up to its four-byte padding.
TEST_F(DrawingApi, DibSectionSharesItsPixelsWithTheProgram) {
    // At 24 bits, width 4 gives rows of 12 bytes with no padding, and width 5 gives 15 bytes
    // padded to 16. At 32 bits a row is a multiple of four whatever its width.
    struct Case {
        int bits;
        bool top_down;
        int width;
    } cases[] = {{24, false, 4}, {24, true, 4}, {32, true, 4}, {24, true, 5}, {24, false, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << (c.top_down ? " top-down" : " bottom-up") << " width " << c.width);
        ce::BITMAPINFO info{};
        info.bmiHeader.biWidth = c.width;
        // The sign of the height picks the row order: negative stores the top row first, positive
        // stores the bottom row first.
        info.bmiHeader.biHeight = c.top_down ? -3 : 3;
        info.bmiHeader.biBitCount = static_cast<ce::WORD>(c.bits);
        void* bits = nullptr;
        ce::HBITMAP dib = ce::CreateDIBSection(dc_, &info, ce::DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(dib, nullptr);
        ce::BITMAP bm;
        ce::GetObject(dib, sizeof bm, &bm);
        // The bitmap reports the very pointer the program was given, so both sides work on one
        // block of memory.
        EXPECT_EQ(bm.bmBits, bits);
        // Rounds a row up to a multiple of four bytes: (15 + 3) / 4 * 4 = 16, while (12 + 3) / 4 *
        // 4 stays 12.
        const int stride = (c.width * c.bits / 8 + 3) / 4 * 4;
        ASSERT_EQ(bm.bmWidthBytes, stride);
        auto* bytes = static_cast<std::uint8_t*>(bits);
        // Finds a pixel's first byte from its picture coordinates. In a bottom-up section of three
        // rows, picture row 0 is stored row 2; at 24 bits, x = 1 adds 24 / 8 = 3 bytes.
        const auto at = [&](int x, int y) {
            return bytes + (c.top_down ? y : 2 - y) * stride + x * c.bits / 8;
        };
        at(1, 0)[2] = 0xFF;  // pixel (1, 0) red: bytes are blue, green, red

        ce::HDC mem = ce::CreateCompatibleDC(dc_);
        ce::HGDIOBJ old = ce::SelectObject(mem, dib);
        EXPECT_EQ(ce::GetPixel(mem, 1, 0), kRed);
        // The blit comes after the write through the pointer, with no call in between to announce
        // the change. Screen point (21, 40) then shows pixel (1, 0), and its untouched neighbour
        // is black because a new section starts zeroed.
        ce::BitBlt(dc_, 0, 0, 4, 3, mem, 0, 0, ce::SRCCOPY);
        EXPECT_EQ(screen_at(21, 40), kRed);
        EXPECT_EQ(screen_at(20, 40), ce::RGB(0, 0, 0));

        // Now the other direction: the API draws and the pointer reads. The bottom right pixel is
        // the one next to the padding at width 5, where it takes bytes 12 to 14 of a 16-byte row.
        // Blue 3 lands in byte 0 and red 1 in byte 2.
        ce::SetPixel(mem, c.width - 1, 2, ce::RGB(1, 2, 3));
        EXPECT_EQ(at(c.width - 1, 2)[0], 3);
        EXPECT_EQ(at(c.width - 1, 2)[2], 1);
        at(c.width - 1, 2)[1] = 0x80;  // the last byte of the last row's pixels
        EXPECT_EQ(ce::GetPixel(mem, c.width - 1, 2), ce::RGB(1, 0x80, 3));
        // The section is deselected first, since a bitmap still selected into a DC cannot be
        // deleted.
        ce::SelectObject(mem, old);
        ce::DeleteDC(mem);
        ce::DeleteObject(dib);
    }
    // One bit per pixel is refused outright: null comes back, with an error that tells the caller
    // the format is the reason.
    ce::BITMAPINFO mono{};
    mono.bmiHeader.biWidth = 4;
    mono.bmiHeader.biHeight = 4;
    mono.bmiHeader.biBitCount = 1;
    void* bits;
    EXPECT_EQ(ce::CreateDIBSection(dc_, &mono, ce::DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_NOT_SUPPORTED);
}

// Drawing into part of a section's row changes exactly that part's bytes:
// its neighbours, the row's padding and a 32-bit pixel's fourth byte keep
// what the program wrote there. A copy whose source ends early writes only
// the pixels the source holds; the rest keep the program's bytes too.
TEST_F(DrawingApi, DrawingIntoASectionChangesOnlyTheBytesOfWhatItCovers) {
    enum class Draw { Fill, Copy, CopyPastTheSourceEdge };
    struct Case {
        Draw draw;
        int written;  // pixels written from (2, 1) on
    } cases[] = {{Draw::Fill, 5}, {Draw::Copy, 5}, {Draw::CopyPastTheSourceEdge, 3}};
    for (int bits_per_pixel : {24, 32})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << bits_per_pixel << " bits, case " << static_cast<int>(c.draw));
            // Nine pixels at 24 bits are 27 bytes, so the stride of 28 leaves one padding byte to
            // watch. At 32 bits the 36 bytes need none, and the fourth byte of a pixel is watched
            // instead.
            constexpr int kWidth = 9, kHeight = 3;
            ce::BITMAPINFO info{};
            info.bmiHeader.biWidth = kWidth;
            // Top-down, so that row y in memory is row y of the picture and the check below needs
            // no flipping.
            info.bmiHeader.biHeight = -kHeight;
            info.bmiHeader.biBitCount = static_cast<ce::WORD>(bits_per_pixel);
            void* bits = nullptr;
            ce::HBITMAP dib = ce::CreateDIBSection(dc_, &info, ce::DIB_RGB_COLORS, &bits, nullptr, 0);
            ASSERT_NE(dib, nullptr);
            const int step = bits_per_pixel / 8;
            const int stride = (kWidth * step + 3) / 4 * 4;
            auto* bytes = static_cast<std::uint8_t*>(bits);
            // The factor 37 is odd and the section holds at most 108 bytes, so no two bytes start
            // with the same value. A byte copied from a neighbour therefore shows up as a
            // difference.
            for (int i = 0; i < stride * kHeight; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
            // A copy taken before any drawing; the bytes outside the covered pixels are held
            // against it.
            const std::vector<std::uint8_t> before(bytes, bytes + stride * kHeight);

            ce::HDC mem = ce::CreateCompatibleDC(dc_);
            ce::HGDIOBJ old = ce::SelectObject(mem, dib);
            // Three different channel values, so that a swapped byte order would fail the
            // comparison too.
            ce::HBRUSH brush = ce::CreateSolidBrush(ce::RGB(0x10, 0x20, 0x30));
            // Five pixels of the middle row, x from 2 to 6. Pixels remain on both sides and rows
            // above and below, so a write that spills over in any direction is noticed.
            const ce::RECT part{2, 1, 7, 2};
            if (c.draw == Draw::Fill) {
                ce::FillRect(mem, &part, brush);
            } else {
                // A source of five pixels of the colour; the copy past its
                // edge starts at its third.
                ce::HDC from = ce::CreateCompatibleDC(dc_);
                ce::HBITMAP source = ce::CreateCompatibleBitmap(dc_, 5, 1);
                ce::HGDIOBJ was = ce::SelectObject(from, source);
                const ce::RECT all{0, 0, 5, 1};
                ce::FillRect(from, &all, brush);
                // Starting at source pixel 2 of 5 leaves pixels 2, 3 and 4, which land on x = 2, 3
                // and 4 of the section. The call still succeeds, and x = 5 and 6 must keep their
                // pattern.
                ASSERT_TRUE(ce::BitBlt(mem, 2, 1, 5, 1, from, c.draw == Draw::Copy ? 0 : 2, 0, ce::SRCCOPY));
                ce::SelectObject(from, was);
                ce::DeleteObject(source);
                ce::DeleteDC(from);
            }
            // Deselecting leaves the section's memory in place. It must stay until the loop below
            // has read it, so DeleteObject for the section comes last.
            ce::SelectObject(mem, old);

            for (int y = 0; y < kHeight; ++y)
                for (int i = 0; i < stride; ++i) {
                    // The padding byte at 24 bits is i = 27, which gives x = 9 and so falls
                    // outside the covered range. At 32 bits the fourth byte is channel 3, which
                    // the last condition leaves out; that also keeps the index into colour below
                    // 3.
                    const int x = i / step, channel = i % step;
                    const bool covered = y == 1 && x >= 2 && x < 2 + c.written && channel < 3;
                    const std::uint8_t colour[3] = {0x30, 0x20, 0x10};  // blue, green, red
                    EXPECT_EQ(bytes[y * stride + i], covered ? colour[channel] : before[y * stride + i])
                        << "byte " << i << " of row " << y;
                }
            ce::DeleteObject(brush);
            ce::DeleteDC(mem);
            ce::DeleteObject(dib);
        }
}

TEST_F(DrawingApi, DrawTextCentresInTheRectangle) {
    ce::RECT client;
    ce::GetClientRect(window_, &client);
    // With no background box behind the text, glyph pixels alone can count as ink.
    ce::SetBkMode(dc_, ce::TRANSPARENT);
    ce::SIZE extent;
    ASSERT_TRUE(ce::GetTextExtentPoint32(dc_, u"Hello", 5, &extent));
    // A length of -1 means the string runs to its terminating null.
    EXPECT_GT(ce::DrawText(dc_, u"Hello", -1, &client, ce::DT_CENTER | ce::DT_VCENTER | ce::DT_SINGLELINE), 0);
    const Rect ink = ink_bounds(crop(screen(), Rect{20, 40, 220, 140}), color_from_colorref(kWhite));
    ASSERT_FALSE(ink.empty());
    // The extent includes the space around the glyphs, so the ink may be narrower. The client
    // area's centre is (100, 50). Vertically the tolerance is half the text height, because the
    // letters do not fill their line evenly above and below.
    EXPECT_LE(ink.width(), extent.cx);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 100, 2.0);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 50, extent.cy / 2.0);

    // DT_CALCRECT measures instead of drawing: the empty rectangle grows to the text's width, and
    // the return value is its height.
    ce::RECT calc{0, 0, 0, 0};
    EXPECT_EQ(ce::DrawText(dc_, u"Hello", 5, &calc, ce::DT_CALCRECT | ce::DT_SINGLELINE), extent.cy);
    EXPECT_EQ(calc.right, extent.cx);
    // A format flag that is not supported makes the call fail with 0 and an error; it is not
    // silently ignored.
    EXPECT_EQ(ce::DrawText(dc_, u"Hello", 5, &client, 0x40 /* tabs */), 0);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_NOT_SUPPORTED);
}

TEST_F(DrawingApi, KeyedAndBlendedPicturesLetTheBackgroundThrough) {
    ce::HDC mem = ce::CreateCompatibleDC(dc_);
    ce::HBITMAP picture = ce::CreateCompatibleBitmap(dc_, 3, 1);
    ce::HGDIOBJ old = ce::SelectObject(mem, picture);
    ce::SetPixel(mem, 0, 0, kRed);
    ce::SetPixel(mem, 1, 0, ce::RGB(0, 255, 0));
    ce::SetPixel(mem, 2, 0, kRed);

    // Green is the key, so the middle pixel is skipped and the window's white stays there.
    ASSERT_TRUE(ce::TransparentImage(dc_, 0, 0, 3, 1, mem, 0, 0, 3, 1, ce::RGB(0, 255, 0)));
    EXPECT_EQ(ce::GetPixel(dc_, 0, 0), kRed);
    EXPECT_EQ(ce::GetPixel(dc_, 1, 0), kWhite);

    // One alpha byte per pixel, drawn on row 1 so that the result of row 0 is left alone. In the
    // middle, green at 128 plus 127 of the white gives 255 in green and 127 in red and blue.
    const ce::BYTE alpha[3] = {255, 128, 0};
    ASSERT_TRUE(ce::AlphaBlendPlane(dc_, 0, 1, 3, 1, mem, 0, 0, 3, 1, alpha, 3, 255));
    EXPECT_EQ(ce::GetPixel(dc_, 0, 1), kRed);
    EXPECT_EQ(ce::GetPixel(dc_, 1, 1), ce::RGB(127, 255, 127));  // 255 * 127 / 255 of white kept
    EXPECT_EQ(ce::GetPixel(dc_, 2, 1), kWhite);

    // A 32-bit DIB section's fourth byte is premultiplied alpha: half-opaque dark red over white.
    ce::BITMAPINFO info{};
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    ce::HBITMAP premultiplied = ce::CreateDIBSection(dc_, &info, ce::DIB_RGB_COLORS, &bits, nullptr, 0);
    // Blue, green, red, alpha. The red is already multiplied, so it is added as it is: 128 + 127
    // of the white makes 255, while green and blue get just the 127. Multiplying again would leave
    // red near 191.
    const std::uint8_t pixel[4] = {0, 0, 128, 128};
    std::memcpy(bits, pixel, 4);
    // The returned handle is the picture and need not be kept; old still names the DC's first
    // bitmap.
    ce::SelectObject(mem, premultiplied);
    ASSERT_TRUE(ce::AlphaBlend(dc_, 0, 2, 1, 1, mem, 0, 0, 1, 1, ce::BLENDFUNCTION{ce::AC_SRC_OVER, 0, 255, ce::AC_SRC_ALPHA}));
    EXPECT_EQ(ce::GetPixel(dc_, 0, 2), ce::RGB(255, 127, 127));
    // Takes the section out of the DC, so that both bitmaps are free to be deleted.
    ce::SelectObject(mem, old);
    ce::DeleteObject(premultiplied);
    ce::DeleteObject(picture);
    ce::DeleteDC(mem);
}

TEST_F(DrawingApi, ExtTextOutAlignsToItsReferencePointOverAnOpaqueBox) {
    // With right alignment, the x given to ExtTextOut is where the text ends, not where it starts.
    ce::SetTextAlign(dc_, ce::TA_RIGHT | ce::TA_TOP);
    ce::SetBkColor(dc_, ce::RGB(0, 255, 0));
    const ce::RECT box{0, 0, 120, 20};
    // The opaque flag fills the whole box with the background colour, not just the area behind the
    // letters. Point (110, 10) is right of the text yet inside the box, so it is green; (130, 10)
    // lies past the box's edge at 120.
    ASSERT_TRUE(ce::ExtTextOut(dc_, 100, 2, ce::ETO_OPAQUE, &box, u"Hi", 2, nullptr));
    EXPECT_EQ(ce::GetPixel(dc_, 110, 10), ce::RGB(0, 255, 0));
    EXPECT_EQ(ce::GetPixel(dc_, 130, 10), kWhite);
    ce::SIZE extent;
    ce::GetTextExtentPoint32(dc_, u"Hi", 2, &extent);
    // The text colour was not set and is black, so exact black marks the ink. It must lie within
    // the text's width to the left of x = 100.
    const Rect ink = bounds_of(crop(screen(), Rect{20, 40, 220, 140}), 0x000000);
    EXPECT_LE(ink.right, 100);
    EXPECT_GE(ink.left, 100 - extent.cx);
    EXPECT_GE(ink.top, 2);
}

TEST_F(DrawingApi, IconDrawsThroughItsMask) {
    ce::HDC mem = ce::CreateCompatibleDC(dc_);
    ce::HBITMAP color = ce::CreateCompatibleBitmap(dc_, 2, 2);
    ce::HBITMAP mask = ce::CreateCompatibleBitmap(dc_, 2, 2);
    // One memory DC serves both bitmaps in turn; selecting the mask releases the colour bitmap.
    ce::HGDIOBJ old = ce::SelectObject(mem, color);
    ce::RECT all{0, 0, 2, 2};
    ce::HBRUSH red = ce::CreateSolidBrush(kRed);
    ce::FillRect(mem, &all, red);
    ce::SelectObject(mem, mask);
    ce::SetPixel(mem, 1, 1, kWhite);  // transparent there, opaque (black) elsewhere
    ce::SelectObject(mem, old);
    ce::ICONINFO info{ce::TRUE, 0, 0, mask, color};
    ce::HICON icon = ce::CreateIconIndirect(&info);
    ASSERT_NE(icon, nullptr);
    // The bitmaps go before the icon is drawn: the icon has to work without the handles it was
    // made from.
    ce::DeleteObject(color);
    ce::DeleteObject(mask);
    ASSERT_TRUE(ce::DrawIcon(dc_, 10, 10, icon));
    EXPECT_EQ(ce::GetPixel(dc_, 10, 10), kRed);
    // Icon pixel (1, 1) is where the mask is white, so the window shows through.
    EXPECT_EQ(ce::GetPixel(dc_, 11, 11), kWhite);
    EXPECT_TRUE(ce::DestroyIcon(icon));
    EXPECT_FALSE(ce::DrawIcon(dc_, 10, 10, icon));
    ce::DeleteObject(red);
    ce::DeleteDC(mem);
}

TEST_F(DrawingApi, DcOfADeadWindowFails) {
    ce::HWND other = solid_window(kRed, {0, 0, 10, 10});
    // The DC is taken while the window lives and used after its end. The stock brush is valid, so
    // the failure comes from the DC.
    ce::HDC hdc = ce::GetDC(other);
    ce::DestroyWindow(other);
    ce::RECT r{0, 0, 5, 5};
    EXPECT_EQ(ce::FillRect(hdc, &r, static_cast<ce::HBRUSH>(ce::GetStockObject(ce::BLACK_BRUSH))), 0);
    EXPECT_EQ(ce::GetLastError(), ce::ERROR_INVALID_HANDLE);
    EXPECT_EQ(ce::GetDC(other), nullptr);
}

TEST_F(DrawingApi, DeviceCapsFollowTheScreen) {
    EXPECT_EQ(ce::GetDeviceCaps(dc_, ce::HORZRES), 240);
    EXPECT_EQ(ce::GetDeviceCaps(dc_, ce::LOGPIXELSY), 96);
    // The DC belongs to the first device and is released before that device is shut down to make
    // room for another.
    ce::ReleaseDC(window_, dc_);
    device::Device::shutdown();
    device::Config vga;
    vga.screen_width = 480;
    vga.screen_height = 640;
    device::Device::boot(vga);
    // The window ended with its device, so a DC for the whole screen takes its place. Setting
    // window_ to null as well makes TearDown release this DC with the same null window it was
    // obtained for.
    dc_ = ce::GetDC(nullptr);
    window_ = nullptr;
    // Twice the width of the default 240 pixels comes with twice its 96 dots per inch.
    EXPECT_EQ(ce::GetDeviceCaps(dc_, ce::LOGPIXELSX), 192);
    EXPECT_EQ(ce::GetDeviceCaps(dc_, ce::VERTRES), 640);
}

}  // namespace
}  // namespace gdi_test
