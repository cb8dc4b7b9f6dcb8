/*
 * Boots a device for a test, puts solid-coloured windows on it and measures what reaches the
 * composed screen. SetUp registers the window class and, once the device is quiet, keeps the
 * screen in baseline_ for later comparison. solid_window stores a colour in the window, and
 * solid_proc reads it back when pump delivers WM_PAINT. The free functions then find or cut out
 * areas of the resulting surfaces.
 */
#include "GdiApiTest.h"

#include <algorithm>

namespace gdi_test {

namespace {

// One class serves all colours, because each window carries its own in its user data.
ce::LRESULT solid_proc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    if (msg != ce::WM_PAINT) return ce::DefWindowProc(hwnd, msg, wParam, lParam);
    ce::PAINTSTRUCT ps;
    // BeginPaint also marks the window as painted; without it WM_PAINT would keep coming and pump
    // would not end.
    ce::HDC hdc = ce::BeginPaint(hwnd, &ps);
    ce::HBRUSH brush = ce::CreateSolidBrush(static_cast<ce::COLORREF>(ce::GetWindowLong(hwnd, ce::GWL_USERDATA)));
    ce::RECT client;
    ce::GetClientRect(hwnd, &client);
    ce::FillRect(hdc, &client, brush);
    ce::DeleteObject(brush);
    ce::EndPaint(hwnd, &ps);
    return 0;
}

}  // namespace

device::gdi::Rect bounds_of(const device::gdi::Surface& s, device::gdi::Color c) {
    // Starts inside out, so the first match sets all four sides: a lone pixel at (5, 6) gives {5,
    // 6, 6, 7}. With no match it stays inside out and is returned as the plain empty rectangle.
    device::gdi::Rect r{s.width(), s.height(), 0, 0};
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            if (s.pixel(x, y) != c) continue;
            r = device::gdi::Rect{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
                                  std::max(r.bottom, y + 1)};
        }
    }
    return r.empty() ? device::gdi::Rect{} : r;
}

device::gdi::Rect changed_bounds(const device::gdi::Surface& before, const device::gdi::Surface& after) {
    device::gdi::Rect r{after.width(), after.height(), 0, 0};
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (before.pixel(x, y) == after.pixel(x, y)) continue;
            r = device::gdi::Rect{std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
                                  std::max(r.bottom, y + 1)};
        }
    }
    return r.empty() ? device::gdi::Rect{} : r;
}

device::gdi::Surface crop(const device::gdi::Surface& s, const device::gdi::Rect& r) {
    device::gdi::Surface out(r.width(), r.height());
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) out.set_pixel(x, y, s.pixel(r.left + x, r.top + y));
    return out;
}

void GdiApiTest::SetUp() {
    device::Device::boot(device::Config{});
    ce::WNDCLASS wc;
    wc.lpfnWndProc = solid_proc;
    wc.lpszClassName = u"Solid";
    ASSERT_NE(ce::RegisterClass(&wc), 0);
    pump();
    // Taken after pumping, so the shell's own first drawing is not counted as a change.
    baseline_ = screen();
}

void GdiApiTest::TearDown() { device::Device::shutdown(); }

// Handling a message can give other threads work, and they can post messages back. The loop
// therefore ends only after a pass that ran no message and left the queue empty.
void GdiApiTest::pump() {
    for (;;) {
        ce::MSG msg;
        bool ran = false;
        while (ce::PeekMessage(&msg, nullptr, 0, 0, ce::PM_REMOVE)) {
            ce::DispatchMessage(&msg);
            ran = true;
        }
        device::Device& dev = device::Device::get();
        {
            // The inner block drops the lock before the message queue is used again.
            device::Lock lk(dev.mu);
            dev.settle(lk, device::require_self());
        }
        if (!ran && !ce::PeekMessage(&msg, nullptr, 0, 0, ce::PM_NOREMOVE)) return;
    }
}

ce::HWND GdiApiTest::solid_window(ce::COLORREF color, ce::RECT rect, ce::DWORD style, ce::HWND parent) {
    if (parent != nullptr) style |= ce::WS_CHILD;
    // Created hidden even when it is to be visible: a paint before the colour is stored would use
    // whatever the user data held.
    ce::HWND hwnd = ce::CreateWindowEx(0, u"Solid", u"", style & ~ce::WS_VISIBLE, rect.left, rect.top,
                                       rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, nullptr,
                                       nullptr);
    ce::SetWindowLong(hwnd, ce::GWL_USERDATA, static_cast<ce::LONG_PTR>(color));
    if (style & ce::WS_VISIBLE) ce::ShowWindow(hwnd, ce::SW_SHOW);
    pump();
    return hwnd;
}

device::gdi::Rect GdiApiTest::changed_on_stage() const {
    const device::gdi::Rect r = changed_bounds(crop(baseline_, kStage), crop(screen(), kStage));
    // The crops count from the stage's corner, so a change is moved back to screen coordinates; an
    // empty result stays unshifted.
    return r.empty() ? r : device::gdi::offset_rect(r, device::gdi::Point{kStage.left, kStage.top});
}

ce::COLORREF GdiApiTest::screen_at(int x, int y) {
    return device::gdi::colorref_from_color(screen().pixel(x, y));
}

}  // namespace gdi_test
