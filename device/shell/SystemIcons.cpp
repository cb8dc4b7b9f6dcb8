#include "device/shell/SystemIcons.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "device/core/Programs.h"
#include "device/core/Services.h"
#include "device/storage/FileSystem.h"
#include "device/storage/Shortcut.h"
#include "device/storage/Storage.h"
#include "platform/api/files.h"
#include "platform/api/gdi.h"
#include "platform/api/modules.h"
#include "platform/api/resources.h"

namespace device {
namespace {

using namespace ce;

enum StockIcon { kDocument = 0, kFolder = 1, kProgram = 2 };

struct IconLists {
    HIMAGELIST small = nullptr;
    HIMAGELIST large = nullptr;
    std::map<std::u16string, int> by_program;  // lower-case program path -> index
};

std::mutex g_icons_mu;
IconLists g_icons;

// Stock pictures drawn at any size: a page with a folded corner, a folder,
// a program window.
std::vector<DWORD> stock_picture(StockIcon kind, int size) {
    std::vector<DWORD> px(static_cast<std::size_t>(size * size), 0);
    auto put = [&](int x, int y, DWORD c) {
        if (x >= 0 && y >= 0 && x < size && y < size) px[static_cast<std::size_t>(y * size + x)] = c;
    };
    auto box = [&](int x0, int y0, int x1, int y1, DWORD fill, DWORD edge) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                put(x, y, (x == x0 || y == y0 || x == x1 - 1 || y == y1 - 1) ? edge : fill);
    };
    int u = std::max(1, size / 16);
    switch (kind) {
        case kDocument:
            box(3 * u, 1 * u, 13 * u, 15 * u, 0xFFFFFFFF, 0xFF505050);
            for (int i = 0; i < 3; ++i) box(5 * u, (5 + 3 * i) * u, 11 * u, (5 + 3 * i) * u + std::max(1, u / 2) + 0, 0xFF8090B0, 0xFF8090B0);
            break;
        case kFolder:
            box(1 * u, 3 * u, 7 * u, 6 * u, 0xFFE8B830, 0xFF906010);
            box(1 * u, 5 * u, 15 * u, 14 * u, 0xFFF8D050, 0xFF906010);
            break;
        case kProgram:
            box(1 * u, 2 * u, 15 * u, 14 * u, 0xFFFFFFFF, 0xFF304070);
            box(1 * u, 2 * u, 15 * u, 5 * u, 0xFF3050A0, 0xFF304070);
            break;
    }
    return px;
}

}  // namespace

HICON icon_from_argb(int w, int h, const DWORD* argb) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // top down, as the pixels are given
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP color = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (color == nullptr) return nullptr;
    // A 32-bit DIB keeps each pixel as B, G, R, A bytes: the same bytes as a
    // 0xAARRGGBB value stored little-endian.
    std::memcpy(bits, argb, static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    ICONINFO info;
    info.hbmColor = color;
    HICON icon = CreateIconIndirect(&info);
    DeleteObject(color);
    return icon;
}

namespace {

// The system icon sizes: 32 and 16 design pixels.
int system_icon_size(bool small) { return (small ? 16 : 32) * screen_scale(); }

HICON stock_icon(StockIcon kind, bool small) {
    int size = system_icon_size(small);
    std::vector<DWORD> px = stock_picture(kind, size);
    return icon_from_argb(size, size, px.data());
}

// A stored picture at size x size: each pixel takes the stored pixel under
// its centre, so a picture twice as large repeats every pixel twice.
std::vector<DWORD> resampled(const ICON_TEMPLATE& t, int size) {
    std::vector<DWORD> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
    for (int y = 0; y < size; ++y) {
        int sy = (2 * y + 1) * t.height / (2 * size);
        for (int x = 0; x < size; ++x) {
            int sx = (2 * x + 1) * t.width / (2 * size);
            out[static_cast<std::size_t>(y * size + x)] = t.argb[sy * t.width + sx];
        }
    }
    return out;
}

// Whether stored icon a is a better source than b for the size: one that
// covers the size beats one that does not; of two that cover it the smaller
// wins (the size itself best), of two that do not the larger.
bool better_source(const ICON_TEMPLATE& a, const ICON_TEMPLATE& b, int size) {
    bool a_covers = a.width >= size && a.height >= size;
    bool b_covers = b.width >= size && b.height >= size;
    if (a_covers != b_covers) return a_covers;
    return a_covers ? a.width < b.width : a.width > b.width;
}

// A program's own icon at the system size, from its resources (the large
// one, id 1, and the small one, id 2): the device's own programs keep them
// with the device, a module exports them.
HICON program_icon(const std::u16string& program, bool small) {
    int size = system_icon_size(small);
    const ICON_TEMPLATE* stored[2] = {};
    for (UINT id : {1u, 2u})
        stored[id - 1] = static_cast<const ICON_TEMPLATE*>(find_builtin_resource(program, RT_ICON, id));
    HMODULE module = nullptr;
    if (stored[0] == nullptr && stored[1] == nullptr) {
        module = LoadLibrary(program.c_str());
        if (module == nullptr) return nullptr;
        for (UINT id : {1u, 2u})
            stored[id - 1] = static_cast<const ICON_TEMPLATE*>(LoadResourceData(module, RT_ICON, id, nullptr));
    }
    const ICON_TEMPLATE* best = nullptr;
    for (const ICON_TEMPLATE* t : stored)
        if (t != nullptr && t->width > 0 && t->height > 0 && (best == nullptr || better_source(*t, *best, size)))
            best = t;
    HICON icon = nullptr;
    if (best != nullptr) {
        std::vector<DWORD> px = resampled(*best, size);
        icon = icon_from_argb(size, size, px.data());
    }
    if (module != nullptr) FreeLibrary(module);
    return icon;
}

bool ends_with_ignore_case(const std::u16string& s, const std::u16string& tail) {
    return s.size() >= tail.size() && equal_ignore_case(s.substr(s.size() - tail.size()), tail);
}

// The program a path stands for: itself, or a shortcut's target.
std::u16string program_of(const std::u16string& path) {
    if (!ends_with_ignore_case(path, u".lnk")) return path;
    StorageLease lease;
    std::string bytes;
    if (lease.fs() == nullptr || lease.fs()->ReadWholeFile(path, &bytes) != ERROR_SUCCESS) return u"";
    auto command = ParseShortcut(bytes);
    return command ? SplitCommandLine(*command).target : u"";
}

void ensure_lists() {
    if (g_icons.small != nullptr) return;
    g_icons.small = ImageList_Create(system_icon_size(true), system_icon_size(true), ILC_COLOR32, 8, 8);
    g_icons.large = ImageList_Create(system_icon_size(false), system_icon_size(false), ILC_COLOR32, 8, 8);
    for (StockIcon kind : {kDocument, kFolder, kProgram}) {
        HICON small = stock_icon(kind, true), large = stock_icon(kind, false);
        ImageList_AddIcon(g_icons.small, small);
        ImageList_AddIcon(g_icons.large, large);
        DestroyIcon(small);
        DestroyIcon(large);
    }
}

void reset_icons(Device&) {
    std::lock_guard<std::mutex> g(g_icons_mu);
    g_icons = IconLists{};  // image lists of an earlier boot went with that device
}

const bool registered = register_service(Service{"system icons", 43, reset_icons, nullptr});

}  // namespace

HIMAGELIST system_image_list(bool small) {
    std::lock_guard<std::mutex> g(g_icons_mu);
    ensure_lists();
    return small ? g_icons.small : g_icons.large;
}

int system_icon_index(const std::u16string& path, DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return kFolder;
    std::u16string program = program_of(path);
    if (!ends_with_ignore_case(program, u".exe")) return kDocument;
    {
        std::lock_guard<std::mutex> g(g_icons_mu);
        ensure_lists();
        auto it = g_icons.by_program.find(to_lower(program));
        if (it != g_icons.by_program.end()) return it->second;
    }
    HICON small = program_icon(program, true), large = program_icon(program, false);
    int index = kProgram;
    if (small != nullptr && large != nullptr) {
        std::lock_guard<std::mutex> g(g_icons_mu);
        index = ImageList_AddIcon(g_icons.small, small);
        ImageList_AddIcon(g_icons.large, large);
        g_icons.by_program[to_lower(program)] = index;
    }
    if (small != nullptr) DestroyIcon(small);
    if (large != nullptr) DestroyIcon(large);
    return index;
}

HICON make_file_icon(const std::u16string& path, DWORD attributes, bool small) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return stock_icon(kFolder, small);
    std::u16string program = program_of(path);
    if (!ends_with_ignore_case(program, u".exe")) return stock_icon(kDocument, small);
    if (HICON own = program_icon(program, small)) return own;
    return stock_icon(kProgram, small);
}

}  // namespace device
