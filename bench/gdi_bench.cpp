// Speed of the raster layer's hot paths: one line of dialog text, the
// composition of a screen from window surfaces, a screenshot, and a frame of
// a moving picture, and a window surface's life.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device/core/Device.h"
#include "device/gdi/Apng.h"
#include "device/gdi/TrailLayer.h"
#include "device/gdi/Blit.h"
#include "device/gdi/Compositor.h"
#include "device/gdi/FontCache.h"
#include "device/gdi/TextLayout.h"
#include "platform/api/controls.h"
#include "platform/api/gdi.h"
#include "platform/api/shell.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace {

using namespace device::gdi;

void BM_DrawTextLine(benchmark::State& state) {
    FontSpec spec;
    spec.face = u"Tahoma";
    spec.height = -12;
    spec.antialiased = state.range(0) != 0;
    auto font = FontCache::shared().get(spec);
    Surface surface(240, 20, 0xFFFFFF);
    const std::u16string text = u"Contacts: Anderson, Barbara (Work)";
    for (auto _ : state) {
        Rect box{0, 0, 240, 20};
        draw_text_box(surface, ClipRect::whole(surface), *font, text, box,
                      dt::singleline | dt::vcenter | dt::end_ellipsis, 0x000000);
        benchmark::DoNotOptimize(surface.row(10));
    }
}
BENCHMARK(BM_DrawTextLine)->Arg(0)->Arg(1);

void BM_ComposeTenWindows(benchmark::State& state) {
    std::vector<Surface> windows;
    for (int i = 0; i < 10; ++i) windows.emplace_back(240, 300, static_cast<Color>(0x101010 * i));
    Surface screen(480, 640);
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            blit(screen, ClipRect::whole(screen), Point{i * 24, i * 34}, Size{240, 300}, &windows[i], Point{});
        }
        benchmark::DoNotOptimize(screen.row(0));
    }
    state.SetBytesProcessed(state.iterations() * 10 * 240 * 300 * 4);
}
BENCHMARK(BM_ComposeTenWindows);

ce::LRESULT solid_proc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    if (msg != ce::WM_PAINT) return ce::DefWindowProc(hwnd, msg, wParam, lParam);
    ce::PAINTSTRUCT ps;
    ce::HDC hdc = ce::BeginPaint(hwnd, &ps);
    ce::RECT client;
    ce::GetClientRect(hwnd, &client);
    ce::FillRect(hdc, &client, ce::GetSysColorBrush(static_cast<int>(ce::GetWindowLong(hwnd, ce::GWL_USERDATA))));
    ce::EndPaint(hwnd, &ps);
    return 0;
}

void boot_vga() {
    device::Config config;
    config.screen_width = 480;
    config.screen_height = 640;
    device::Device::boot(config);
}

// The whole path a screenshot takes on a booted VGA device: ten painted
// windows (two of them with a child) composed over the desktop.
void BM_ComposeScreen(benchmark::State& state) {
    boot_vga();
    ce::WNDCLASS wc;
    wc.lpfnWndProc = solid_proc;
    wc.lpszClassName = u"Solid";
    ce::RegisterClass(&wc);
    for (int i = 0; i < 10; ++i) {
        ce::HWND w = ce::CreateWindowEx(0, u"Solid", u"", ce::WS_VISIBLE | ce::WS_BORDER, i * 24, i * 34, 240, 300,
                                        nullptr, nullptr, nullptr, nullptr);
        ce::SetWindowLong(w, ce::GWL_USERDATA, i % 2 == 0 ? ce::COLOR_WINDOW : ce::COLOR_BTNFACE);
        if (i % 5 == 0) {
            ce::HWND c = ce::CreateWindowEx(0, u"Solid", u"", ce::WS_CHILD | ce::WS_VISIBLE, 10, 10, 200, 100, w,
                                            nullptr, nullptr, nullptr);
            ce::SetWindowLong(c, ce::GWL_USERDATA, ce::COLOR_HIGHLIGHT);
        }
    }
    ce::MSG msg;
    while (ce::PeekMessage(&msg, nullptr, 0, 0, ce::PM_REMOVE)) ce::DispatchMessage(&msg);
    for (auto _ : state) {
        device::gdi::Surface screen = device::compose_screen();
        benchmark::DoNotOptimize(screen.row(0));
    }
    device::Device::shutdown();
}
BENCHMARK(BM_ComposeScreen)->Unit(benchmark::kMicrosecond);

// A window's life on a VGA screen as a program lives it: made at 480x600,
// painted (the class brush erases it), made 40 pixels taller, painted
// again, destroyed. The surface is made and resized on the way.
void BM_WindowCreatePaintResize480x640(benchmark::State& state) {
    boot_vga();
    ce::WNDCLASS wc;
    wc.lpfnWndProc = ce::DefWindowProc;
    wc.hbrBackground = ce::GetSysColorBrush(ce::COLOR_BTNFACE);
    wc.lpszClassName = u"Erased";
    ce::RegisterClass(&wc);
    ce::MSG msg;
    for (auto _ : state) {
        ce::HWND w = ce::CreateWindowEx(0, u"Erased", u"", ce::WS_VISIBLE, 0, 0, 480, 600, nullptr, nullptr, nullptr,
                                        nullptr);
        ce::UpdateWindow(w);
        ce::MoveWindow(w, 0, 0, 480, 640, ce::TRUE);
        ce::UpdateWindow(w);
        ce::DestroyWindow(w);
        while (ce::PeekMessage(&msg, nullptr, 0, 0, ce::PM_REMOVE)) ce::DispatchMessage(&msg);
    }
    device::Device::shutdown();
}
BENCHMARK(BM_WindowCreatePaintResize480x640)->Unit(benchmark::kMicrosecond);

// A device with a VGA screen and Contacts in front.
void boot_vga_with_contacts() {
    boot_vga();
    ce::SHELLEXECUTEINFO info;
    info.lpFile = u"\\Windows\\contacts.exe";
    ce::ShellExecuteEx(&info);
    ce::Sleep(500);
}

// A screenshot of a real VGA screen (Contacts in front) written as PNG: the
// composition and the file, with the file's size beside the time.
void BM_Screenshot480x640(benchmark::State& state) {
    boot_vga_with_contacts();
    std::string path = std::filesystem::temp_directory_path() / ("zem-shot-" + std::to_string(::getpid()) + ".png");
    for (auto _ : state) device::write_screenshot(path);
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
    device::Device::shutdown();
}
BENCHMARK(BM_Screenshot480x640)->Unit(benchmark::kMillisecond);

// The first child of a window with this class, or null.
ce::HWND child_of_class(ce::HWND parent, const std::u16string& cls) {
    for (ce::HWND c = ce::GetWindow(parent, ce::GW_CHILD); c != nullptr; c = ce::GetWindow(c, ce::GW_HWNDNEXT)) {
        char16_t name[64] = {};
        ce::GetClassName(c, name, 64);
        if (cls == name) return c;
    }
    return nullptr;
}

// One frame of a moving picture of a real VGA screen (Contacts in front): the
// comparison with the frame before and the changed rectangle compressed.
// Arg 0: the list moved three lines, as in a flick (most of the screen
// changes); arg 1: only the finger's trail moved.
void BM_AnimatedFrame480x640(benchmark::State& state) {
    boot_vga_with_contacts();
    std::vector<Surface> frames = {device::compose_screen()};
    if (state.range(0) == 0) {
        ce::HWND list = child_of_class(ce::FindWindow(nullptr, u"Contacts"), u"SysListView32");
        for (int i = 0; i < 3; ++i) ce::SendMessage(list, ce::WM_VSCROLL, ce::SB_LINEDOWN, 0);
        ce::Sleep(100);
        frames.push_back(device::compose_screen());
    } else {
        for (int x : {200, 230}) {
            device::TouchTrail trail;
            trail.add(device::Touch::Down, ce::POINT{100, 500});
            trail.add(device::Touch::Move, ce::POINT{x, 400});
            frames.push_back(frames[0]);
            draw_touch_trail(frames.back(), trail);
        }
        frames.erase(frames.begin());
    }
    device::Device::shutdown();
    const bool scrolled = state.range(0) == 0;
    ApngWriter writer;
    std::uint64_t time_ms = 0;
    writer.add(frames[0], time_ms);
    for (auto _ : state) {
        // A recording keeps its frames: start a new one now and then, untimed.
        if (writer.frame_count() >= 100) {
            state.PauseTiming();
            writer = ApngWriter();
            writer.add(frames[0], time_ms += 40);
            state.ResumeTiming();
        }
        time_ms += 40;
        writer.add(frames[writer.frame_count() % 2], time_ms);
    }
    state.SetLabel(scrolled ? "list scrolled" : "trail moved");
}
BENCHMARK(BM_AnimatedFrame480x640)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
