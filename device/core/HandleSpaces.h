// Every kind of handle the device hands out lies in a range of its own, and
// none is ever reused within a run: a handle of one kind never names an object
// of another kind (GetModuleFileName and GetProcAddress take an instance, a
// library or a process handle and must tell them apart), and a stale handle is
// reliably dead. A space that runs out makes its creating call fail instead
// of growing into its neighbour.
#pragma once

#include <cstdint>

namespace device {

struct HandleSpace {
    const char* kind;
    std::uintptr_t begin;  // first handle
    std::uintptr_t end;    // one past the last handle
    std::uintptr_t step;

    // Hands out next and moves it on; 0 once the space is used up.
    std::uintptr_t take(std::uintptr_t& next) const {
        if (next < begin || next >= end || end - next < step) return 0;
        std::uintptr_t handle = next;
        next += step;
        return handle;
    }
};

// Windows keep the low range the device has always shown in its window tree;
// registry keys end below the predefined keys (0x80000000 and up); module
// handles (process instances and libraries) lie above every 32-bit value.
inline constexpr HandleSpace kWindowHandles{"window", 0x00010000, 0x00F00000, 4};
inline constexpr HandleSpace kStockGdiHandles{"stock GDI object", 0x00F00000, 0x01000000, 4};
inline constexpr HandleSpace kGdiHandles{"GDI object", 0x01000000, 0x40000000, 4};
inline constexpr HandleSpace kMenuHandles{"menu", 0x40000000, 0x50000000, 4};
inline constexpr HandleSpace kImageListHandles{"image list", 0x50000000, 0x60000000, 4};
inline constexpr HandleSpace kFindHandles{"file search", 0x70000000, 0x71000000, 1};
inline constexpr HandleSpace kRegistryKeyHandles{"registry key", 0x71000000, 0x80000000, 1};
inline constexpr HandleSpace kKernelHandles{"kernel object", std::uintptr_t{1} << 32, std::uintptr_t{1} << 40, 4};
inline constexpr HandleSpace kInstanceHandles{"process instance", std::uintptr_t{3} << 40, std::uintptr_t{4} << 40,
                                              0x10000};
inline constexpr HandleSpace kLibraryHandles{"library", std::uintptr_t{4} << 40, std::uintptr_t{5} << 40, 0x10000};

inline constexpr HandleSpace kHandleSpaces[] = {kWindowHandles,  kStockGdiHandles,  kGdiHandles,
                                               kMenuHandles,    kImageListHandles, kFindHandles,
                                               kRegistryKeyHandles, kKernelHandles, kInstanceHandles,
                                               kLibraryHandles};

}  // namespace device
