// The drawing state of the running device: the table of GDI objects and DCs,
// the stock objects, the system colours and the screen compositor. Everything
// here is guarded by the device lock (Device::mu); nothing here calls a
// window procedure.
//
// Handles: objects and DCs share one counter from 0x01000000 in steps of 4,
// far from window handles (0x10000 up) and kernel handles (0x40000 up), and
// never reused within a device run. Stock objects have fixed handles below
// that range and live as long as the device.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>

#include "device/core/HandleSpaces.h"
#include "device/gdi/Compositor.h"
#include "device/gdi/DeviceContext.h"
#include "device/gdi/GdiObject.h"

namespace device {
class Device;
}

namespace device::gdi {

class GdiState {
public:
    static constexpr std::uintptr_t kFirstHandle = kGdiHandles.begin;
    static constexpr std::uintptr_t kStockBase = kStockGdiHandles.begin;           // + 4 * stock index
    static constexpr std::uintptr_t kSysColorBrushBase = 0x00F00100;   // + 4 * COLOR_ index
    static constexpr std::uintptr_t kDefaultBitmap = 0x00F00200;       // a memory DC's first bitmap
    static constexpr int kSysColorCount = 27;

    // The running device's state; device lock held.
    static GdiState& get();

    // The system colour of a COLOR_ index.
    static std::optional<Color> system_color(int index);

    // Makes the stock objects for a device just booted, dropping everything before.
    void boot(const Device& dev);
    void clear();

    // Dots per inch of the screen: 96, or 192 on a VGA screen.
    int dpi() const { return dpi_; }

    ce::HGDIOBJ add(std::shared_ptr<GdiObject> object);
    // Null for a dead or unknown handle.
    GdiObject* object(const void* handle) const;
    GdiObject* object(const void* handle, ObjectKind kind) const;
    void remove(const void* handle);

    ce::HDC add_dc(const DeviceContext& dc);
    DeviceContext* dc(ce::HDC hdc) const;
    // Frees a DC, releasing what it has selected.
    void remove_dc(ce::HDC hdc);

    // Puts obj into the DC's slot for its kind and answers what it replaces.
    ce::HGDIOBJ select(DeviceContext& dc, ce::HGDIOBJ handle, GdiObject& obj);

    Compositor& compositor() { return compositor_; }

private:
    void add_stock(std::uintptr_t handle, std::shared_ptr<GdiObject> object);

    std::unordered_map<std::uintptr_t, std::shared_ptr<GdiObject>> objects_;
    std::unordered_map<std::uintptr_t, std::unique_ptr<DeviceContext>> dcs_;
    std::uintptr_t next_handle_ = kFirstHandle;
    int dpi_ = 96;
    Compositor compositor_;
};

}  // namespace device::gdi
