// Bitmaps and icons from programs' resources.
#include <cstring>
#include <map>
#include <mutex>

#include "device/core/Services.h"
#include "device/shell/SystemIcons.h"
#include "platform/api/gdi.h"
#include "platform/api/resources.h"

namespace device {
namespace {

// LoadIcon hands out one shared icon per resource, as the platform does; the
// icons of an earlier boot went with that device.
std::mutex g_loaded_mu;
std::map<std::pair<const void*, ce::UINT>, ce::HICON> g_loaded_icons;

void forget_loaded_icons(Device&) {
    std::lock_guard<std::mutex> g(g_loaded_mu);
    g_loaded_icons.clear();
}

const bool registered = register_service(Service{"resource images", 44, forget_loaded_icons, nullptr});

ce::UINT id_of(ce::LPCWSTR name) { return static_cast<ce::UINT>(reinterpret_cast<std::uintptr_t>(name)); }

}  // namespace
}  // namespace device

namespace ce {

HBITMAP LoadBitmap(HINSTANCE instance, LPCWSTR name) {
    auto* t = static_cast<const BITMAP_TEMPLATE*>(LoadResourceData(instance, RT_BITMAP, device::id_of(name), nullptr));
    if (t == nullptr || t->width <= 0 || t->height <= 0) return nullptr;
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = t->width;
    bi.bmiHeader.biHeight = -t->height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) return nullptr;
    // 24-bit rows hold B, G, R bytes and are padded to four bytes.
    std::size_t stride = (static_cast<std::size_t>(t->width) * 3 + 3) & ~std::size_t{3};
    for (int y = 0; y < t->height; ++y) {
        auto* row = static_cast<BYTE*>(bits) + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < t->width; ++x) {
            DWORD c = t->rgb[y * t->width + x];
            row[x * 3] = static_cast<BYTE>(c);
            row[x * 3 + 1] = static_cast<BYTE>(c >> 8);
            row[x * 3 + 2] = static_cast<BYTE>(c >> 16);
        }
    }
    return bitmap;
}

HICON LoadIcon(HINSTANCE instance, LPCWSTR name) {
    auto* t = static_cast<const ICON_TEMPLATE*>(LoadResourceData(instance, RT_ICON, device::id_of(name), nullptr));
    if (t == nullptr) return nullptr;
    std::lock_guard<std::mutex> g(device::g_loaded_mu);
    HICON& icon = device::g_loaded_icons[{t, device::id_of(name)}];
    if (icon == nullptr) icon = device::icon_from_argb(t->width, t->height, t->argb);
    return icon;
}

}  // namespace ce
