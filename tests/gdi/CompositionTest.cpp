// Window surfaces composed into the screen: positions, borders, children,
// z-order, visibility, painting and erasing, the screen DC, screenshots.
#include <cstdio>

#include "GdiApiTest.h"
#include "device/gdi/Png.h"
#include "device/gdi/WindowSurface.h"

namespace gdi_test {
namespace {

using device::gdi::Rect;
using device::gdi::color_from_colorref;

constexpr ce::COLORREF kRed = ce::RGB(255, 0, 0);
constexpr ce::COLORREF kGreen = ce::RGB(0, 255, 0);
constexpr ce::COLORREF kBlue = ce::RGB(0, 0, 255);

class Composition : public GdiApiTest {};

TEST_F(Composition, WindowShowsItsPaintingAtItsScreenPosition) {
    const Rect at{20, 50, 120, 120};
    solid_window(kRed, {at.left, at.top, at.right, at.bottom});
    EXPECT_EQ(changed_on_stage(), at);
    EXPECT_EQ(count(crop(screen(), at), color_from_colorref(kRed)), 100 * 70);
}

TEST_F(Composition, BorderFramesTheClientArea) {
    solid_window(kRed, {20, 50, 60, 70}, ce::WS_VISIBLE | ce::WS_BORDER);
    const ce::COLORREF frame = ce::GetSysColor(ce::COLOR_WINDOWFRAME);
    EXPECT_EQ(screen_at(20, 50), frame);
    EXPECT_EQ(screen_at(59, 69), frame);
    EXPECT_EQ(screen_at(21, 51), kRed);
    EXPECT_EQ(count(crop(screen(), Rect{20, 50, 60, 70}), color_from_colorref(frame)), 2 * 40 + 2 * 18);
}

TEST_F(Composition, ChildDrawsOverItsParentClippedToTheClientArea) {
    const Rect outer{10, 40, 110, 140};
    ce::HWND parent = solid_window(kBlue, {outer.left, outer.top, outer.right, outer.bottom},
                                   ce::WS_VISIBLE | ce::WS_BORDER);
    solid_window(kGreen, {50, 50, 150, 150}, ce::WS_VISIBLE, parent);
    // Within the parent: its client area spans 1..99, the child starts at 1 + 50.
    const device::gdi::Surface inside = crop(screen(), outer);
    EXPECT_EQ(bounds_of(inside, color_from_colorref(kBlue)), (Rect{1, 1, 99, 99}));
    EXPECT_EQ(bounds_of(inside, color_from_colorref(kGreen)), (Rect{51, 51, 99, 99}));
    EXPECT_EQ(changed_on_stage(), outer);
}

TEST_F(Composition, ZOrderDecidesOverlapAndHiddenWindowsAreLeftOut) {
    ce::HWND below = solid_window(kRed, {0, 40, 100, 140});
    ce::HWND above = solid_window(kBlue, {50, 90, 150, 190});
    EXPECT_EQ(screen_at(75, 115), kBlue);
    ce::SetWindowPos(below, ce::HWND_TOP, 0, 0, 0, 0, ce::SWP_NOMOVE | ce::SWP_NOSIZE);
    EXPECT_EQ(screen_at(75, 115), kRed);
    ce::ShowWindow(below, ce::SW_HIDE);
    EXPECT_EQ(screen_at(75, 115), kBlue);
    EXPECT_EQ(screen_at(10, 50), baseline_at(10, 50));
    ce::ShowWindow(above, ce::SW_HIDE);
    pump();
    EXPECT_EQ(changed_on_stage(), Rect{});
}

TEST_F(Composition, ResizedWindowKeepsItsPixelsAndRepaints) {
    ce::HWND hwnd = solid_window(kRed, {0, 40, 40, 80});
    ce::SetWindowLong(hwnd, ce::GWL_USERDATA, static_cast<ce::LONG_PTR>(kGreen));
    ce::MoveWindow(hwnd, 10, 50, 80, 60, ce::TRUE);
    pump();
    EXPECT_EQ(changed_on_stage(), (Rect{10, 50, 90, 110}));
    EXPECT_EQ(count(crop(screen(), Rect{10, 50, 90, 110}), color_from_colorref(kGreen)), 80 * 60);
}

// Paints a red square into the top-left corner of its client area and
// nothing else; its class has no brush, so nothing erases the rest.
ce::LRESULT corner_proc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    if (msg != ce::WM_PAINT) return ce::DefWindowProc(hwnd, msg, wParam, lParam);
    ce::PAINTSTRUCT ps;
    ce::HDC hdc = ce::BeginPaint(hwnd, &ps);
    const ce::RECT corner{0, 0, 10, 10};
    ce::HBRUSH red = ce::CreateSolidBrush(kRed);
    ce::FillRect(hdc, &corner, red);
    ce::DeleteObject(red);
    ce::EndPaint(hwnd, &ps);
    return 0;
}

// A new window's pixels, and those a resize adds, hold the window colour
// until something paints them, whatever reads them first: the window's own
// DC, a copy out of it, or the screen. The pixels painted stay.
TEST_F(Composition, PixelsNothingPaintedHoldTheWindowColour) {
    ce::WNDCLASS wc;
    wc.lpfnWndProc = corner_proc;
    wc.lpszClassName = u"Corner";
    ASSERT_NE(ce::RegisterClass(&wc), 0);
    const ce::COLORREF window = ce::GetSysColor(ce::COLOR_WINDOW);
    const ce::COLORREF frame = ce::GetSysColor(ce::COLOR_WINDOWFRAME);
    ce::HWND hwnd = ce::CreateWindowEx(0, u"Corner", u"", ce::WS_VISIBLE | ce::WS_BORDER, 0, 40, 40, 40, nullptr,
                                       nullptr, nullptr, nullptr);
    // Read through the window's DC before it was ever painted or composed.
    ce::HDC hdc = ce::GetDC(hwnd);
    EXPECT_EQ(ce::GetPixel(hdc, 5, 5), window);
    EXPECT_EQ(ce::GetPixel(hdc, 37, 37), window);
    ce::ReleaseDC(hwnd, hdc);
    pump();
    EXPECT_EQ(screen_at(1, 41), kRed);
    EXPECT_EQ(screen_at(20, 60), window);
    EXPECT_EQ(screen_at(0, 40), frame);

    ce::MoveWindow(hwnd, 0, 40, 80, 60, ce::FALSE);
    // The band the resize added, copied out before anything composed it.
    hdc = ce::GetDC(hwnd);
    ce::HDC memory = ce::CreateCompatibleDC(hdc);
    ce::HBITMAP bitmap = ce::CreateCompatibleBitmap(hdc, 20, 20);
    ce::HGDIOBJ old = ce::SelectObject(memory, bitmap);
    ASSERT_TRUE(ce::BitBlt(memory, 0, 0, 20, 20, hdc, 50, 30, ce::SRCCOPY));
    EXPECT_EQ(ce::GetPixel(memory, 0, 0), window);
    EXPECT_EQ(ce::GetPixel(memory, 19, 19), window);
    ce::SelectObject(memory, old);
    ce::DeleteObject(bitmap);
    ce::DeleteDC(memory);
    ce::ReleaseDC(hwnd, hdc);
    pump();
    EXPECT_EQ(count(crop(screen(), Rect{0, 40, 80, 100}), color_from_colorref(kRed)), 10 * 10);
    // Right of the old pixels and below them, inside the new frame.
    EXPECT_EQ(count(crop(screen(), Rect{40, 41, 79, 99}), color_from_colorref(window)), 39 * 58);
    EXPECT_EQ(count(crop(screen(), Rect{1, 80, 40, 99}), color_from_colorref(window)), 39 * 19);
}

// The first paint erases the client area with the class brush: the window
// colour its new surface owes there is never filled in first.
TEST_F(Composition, TheFirstEraseCoversTheNewSurfaceWithoutFillingItFirst) {
    ce::WNDCLASS wc;
    wc.lpfnWndProc = ce::DefWindowProc;
    wc.lpszClassName = u"Erased";
    wc.hbrBackground = reinterpret_cast<ce::HBRUSH>(ce::COLOR_HIGHLIGHT + 1);
    ASSERT_NE(ce::RegisterClass(&wc), 0);
    ce::HWND hwnd = ce::CreateWindowEx(0, u"Erased", u"", ce::WS_VISIBLE | ce::WS_BORDER, 0, 40, 60, 50, nullptr,
                                       nullptr, nullptr, nullptr);
    ce::UpdateWindow(hwnd);
    const auto owed_area = [&] {
        device::Device& dev = device::Device::get();
        device::Lock lk(dev.mu);
        int area = 0;
        for (const auto& [rect, color] : device::surface_of(dev.window(hwnd))->owed()) {
            EXPECT_TRUE(rect.intersect(Rect{1, 1, 59, 49}).empty());
            area += rect.width() * rect.height();
        }
        return area;
    };
    EXPECT_EQ(owed_area(), 2 * 60 + 2 * 48);  // only the frame, which composing draws
    ce::MoveWindow(hwnd, 0, 40, 60, 80, ce::TRUE);
    ce::UpdateWindow(hwnd);
    EXPECT_EQ(owed_area(), 2 * 60 + 2 * 78);
    pump();
    EXPECT_EQ(count(crop(screen(), Rect{0, 40, 60, 120}), color_from_colorref(ce::GetSysColor(ce::COLOR_HIGHLIGHT))),
              58 * 78);
    EXPECT_EQ(owed_area(), 0);  // composing drew the frame
}

// The default window procedure erases with the class brush, a brush handle
// or a system colour index + 1, only inside the update rectangle.
TEST_F(Composition, DefaultPaintingErasesWithTheClassBrush) {
    ce::HBRUSH green = ce::CreateSolidBrush(kGreen);
    struct Case {
        const char16_t* name;
        ce::HBRUSH brush;
        ce::COLORREF expected;
    } cases[] = {
        {u"Brushed", green, kGreen},
        {u"SysColored", reinterpret_cast<ce::HBRUSH>(ce::COLOR_HIGHLIGHT + 1), ce::GetSysColor(ce::COLOR_HIGHLIGHT)},
    };
    for (const Case& c : cases) {
        ce::WNDCLASS wc;
        wc.lpfnWndProc = ce::DefWindowProc;
        wc.lpszClassName = c.name;
        wc.hbrBackground = c.brush;
        ASSERT_NE(ce::RegisterClass(&wc), 0);
        ce::HWND hwnd = ce::CreateWindowEx(0, c.name, u"", ce::WS_VISIBLE, 0, 40, 50, 50, nullptr, nullptr,
                                           nullptr, nullptr);
        pump();
        EXPECT_EQ(screen_at(0, 40), c.expected);
        EXPECT_EQ(screen_at(49, 89), c.expected);
        ce::DestroyWindow(hwnd);
    }
}

TEST_F(Composition, BeginPaintReportsAndClipsToTheUpdateRectangle) {
    const Rect at{0, 40, 100, 140};
    ce::HWND hwnd = solid_window(kRed, {at.left, at.top, at.right, at.bottom});
    const ce::RECT part{10, 20, 30, 25};
    ce::InvalidateRect(hwnd, &part, ce::FALSE);
    ce::PAINTSTRUCT ps;
    ce::HDC hdc = ce::BeginPaint(hwnd, &ps);
    ASSERT_NE(hdc, nullptr);
    EXPECT_EQ(ps.rcPaint.left, 10);
    EXPECT_EQ(ps.rcPaint.bottom, 25);
    ce::RECT all{0, 0, 100, 100};
    ce::HBRUSH blue = ce::CreateSolidBrush(kBlue);
    ce::FillRect(hdc, &all, blue);
    ce::EndPaint(hwnd, &ps);
    ce::DeleteObject(blue);
    ce::RECT update;
    EXPECT_FALSE(ce::GetUpdateRect(hwnd, &update, ce::FALSE));
    EXPECT_EQ(bounds_of(crop(screen(), at), color_from_colorref(kBlue)), (Rect{10, 20, 30, 25}));
    EXPECT_EQ(count(crop(screen(), at), color_from_colorref(kRed)), 100 * 100 - 20 * 5);
}

// The screen DC draws over everything until the window beneath repaints.
TEST_F(Composition, ScreenDcDrawsOnTopUntilTheWindowBeneathRepaints) {
    ce::HWND hwnd = solid_window(kRed, {0, 40, 100, 140});
    ce::HDC screen_dc = ce::GetDC(nullptr);
    ce::RECT mark{40, 80, 60, 100};
    ce::FillRect(screen_dc, &mark, static_cast<ce::HBRUSH>(ce::GetStockObject(ce::BLACK_BRUSH)));
    EXPECT_EQ(ce::GetPixel(screen_dc, 50, 90), ce::RGB(0, 0, 0));
    EXPECT_EQ(ce::GetPixel(screen_dc, 10, 50), kRed);
    EXPECT_EQ(ce::ReleaseDC(nullptr, screen_dc), 1);
    solid_window(kBlue, {0, 40, 20, 60});  // another window shows and paints: the mark stays
    EXPECT_EQ(screen_at(50, 90), ce::RGB(0, 0, 0));
    ce::InvalidateRect(hwnd, nullptr, ce::TRUE);
    pump();
    EXPECT_EQ(screen_at(50, 90), kRed);
}

// A picture kept from one composition to the next keeps nothing of what it
// held: neither under a window that covers the whole screen nor where no
// window is (black).
TEST_F(Composition, ComposingIntoAKeptPictureLeavesNothingOfItsOldPixels) {
    const auto composed_over_old_pixels = [] {
        device::gdi::Surface kept(240, 320, 0xFF00FF);
        device::compose_screen(kept);
        return kept;
    };
    EXPECT_TRUE(composed_over_old_pixels() == screen());
    ce::HWND cover = solid_window(kRed, {0, 0, 240, 320});
    EXPECT_TRUE(composed_over_old_pixels() == screen());
    EXPECT_EQ(screen_at(120, 160), kRed);
    ce::ShowWindow(cover, ce::SW_HIDE);
    ce::ShowWindow(ce::GetDesktopWindow(), ce::SW_HIDE);
    pump();
    const device::gdi::Surface bare = composed_over_old_pixels();
    EXPECT_TRUE(bare == screen());
    EXPECT_EQ(bare.pixel(120, 160), 0u);
}

TEST_F(Composition, ScreenshotIsTheComposedScreenAsPng) {
    solid_window(kRed, {5, 45, 50, 90});
    const std::string path = ::testing::TempDir() + "gdi_screenshot.png";
    ASSERT_TRUE(device::write_screenshot(path));
    const std::optional<device::gdi::Surface> back = device::gdi::ReadPng(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_TRUE(*back == screen());
    EXPECT_EQ(back->width(), 240);
    EXPECT_FALSE(device::write_screenshot("/nonexistent/dir/shot.png"));
    std::remove(path.c_str());
}

}  // namespace
}  // namespace gdi_test
