/*
 * Keeps the tables that lead from GDI handles to drawing objects and DCs, and joins the drawing
 * layer to the device core through a service and two painting hooks. Booting empties the tables
 * and fills in the stock objects at fixed handles; objects and DCs added later draw their handles
 * from one shared sequence. add_dc, select and remove_dc together keep each object's selections
 * count equal to the DC slots that hold it, so a DC's slots should change only through them.
 */
#include "device/gdi/GdiState.h"

#include <array>
#include <cstring>

#include "device/core/Device.h"
#include "device/core/Services.h"
#include "device/gdi/FontCache.h"

namespace device {
// The default window procedure's painting, which the core leaves to the drawing layer.
extern void (*default_paint)(ce::HWND hwnd);
extern bool (*fill_background)(ce::HDC hdc, const ce::RECT& client, ce::HBRUSH brush);
}  // namespace device

namespace device::gdi {

namespace {

// A plain palette: white windows, grey three-dimensional parts, a dark blue
// selection, as the device's own programs are drawn.
constexpr std::array<Color, GdiState::kSysColorCount> kSysColors = {
    rgb(0xC0, 0xC0, 0xC0),  // COLOR_SCROLLBAR
    rgb(0x3A, 0x6E, 0xA5),  // COLOR_BACKGROUND
    rgb(0x00, 0x33, 0x99),  // COLOR_ACTIVECAPTION
    rgb(0x80, 0x80, 0x80),  // COLOR_INACTIVECAPTION
    rgb(0xFF, 0xFF, 0xFF),  // COLOR_MENU
    rgb(0xFF, 0xFF, 0xFF),  // COLOR_WINDOW
    rgb(0x00, 0x00, 0x00),  // COLOR_WINDOWFRAME
    rgb(0x00, 0x00, 0x00),  // COLOR_MENUTEXT
    rgb(0x00, 0x00, 0x00),  // COLOR_WINDOWTEXT
    rgb(0xFF, 0xFF, 0xFF),  // COLOR_CAPTIONTEXT
    rgb(0xC0, 0xC0, 0xC0),  // COLOR_ACTIVEBORDER
    rgb(0xC0, 0xC0, 0xC0),  // COLOR_INACTIVEBORDER
    rgb(0x80, 0x80, 0x80),  // COLOR_APPWORKSPACE
    rgb(0x00, 0x00, 0x80),  // COLOR_HIGHLIGHT
    rgb(0xFF, 0xFF, 0xFF),  // COLOR_HIGHLIGHTTEXT
    rgb(0xC0, 0xC0, 0xC0),  // COLOR_BTNFACE
    rgb(0x80, 0x80, 0x80),  // COLOR_BTNSHADOW
    rgb(0x80, 0x80, 0x80),  // COLOR_GRAYTEXT
    rgb(0x00, 0x00, 0x00),  // COLOR_BTNTEXT
    rgb(0xC0, 0xC0, 0xC0),  // COLOR_INACTIVECAPTIONTEXT
    rgb(0xFF, 0xFF, 0xFF),  // COLOR_BTNHIGHLIGHT
    rgb(0x00, 0x00, 0x00),  // COLOR_3DDKSHADOW
    rgb(0xE0, 0xE0, 0xE0),  // COLOR_3DLIGHT
    rgb(0x00, 0x00, 0x00),  // COLOR_INFOTEXT
    rgb(0xFF, 0xFF, 0xE1),  // COLOR_INFOBK
    rgb(0xFF, 0xFF, 0xFF),  // COLOR_STATIC
    rgb(0x00, 0x00, 0x00),  // COLOR_STATICTEXT
};

// A stock pen or brush for boot to create. A null one draws nothing, so its colour has no effect.
struct StockSpec {
    int index;
    ObjectKind kind;
    bool null;
    Color color;
};

constexpr StockSpec kStock[] = {
    {ce::WHITE_BRUSH, ObjectKind::Brush, false, rgb(0xFF, 0xFF, 0xFF)},
    {ce::LTGRAY_BRUSH, ObjectKind::Brush, false, rgb(0xC0, 0xC0, 0xC0)},
    {ce::GRAY_BRUSH, ObjectKind::Brush, false, rgb(0x80, 0x80, 0x80)},
    {ce::DKGRAY_BRUSH, ObjectKind::Brush, false, rgb(0x40, 0x40, 0x40)},
    {ce::BLACK_BRUSH, ObjectKind::Brush, false, rgb(0x00, 0x00, 0x00)},
    {ce::NULL_BRUSH, ObjectKind::Brush, true, 0},
    {ce::WHITE_PEN, ObjectKind::Pen, false, rgb(0xFF, 0xFF, 0xFF)},
    {ce::BLACK_PEN, ObjectKind::Pen, false, rgb(0x00, 0x00, 0x00)},
    {ce::NULL_PEN, ObjectKind::Pen, true, 0},
};

// Shutdown clears the state but does not delete it, so references from GdiState::get stay valid
// across a reboot.
GdiState* g_state = nullptr;

std::shared_ptr<GdiObject> make_system_font(int dpi) {
    auto font = std::make_shared<GdiObject>(ObjectKind::Font);
    // Negative, so it asks for an em height: -12 at 96 dpi and -24 at 192.
    font->logfont.lfHeight = -12 * dpi / 96;
    font->logfont.lfWeight = ce::FW_NORMAL;
    // The size includes the terminating zero.
    std::memcpy(font->logfont.lfFaceName, u"Tahoma", sizeof(u"Tahoma"));
    FontSpec spec;
    spec.face = u"Tahoma";
    spec.height = font->logfont.lfHeight;
    font->font = FontCache::shared().get(spec);
    return font;
}

void boot_gdi(Device& dev) {
    Lock lk(dev.mu);
    if (g_state == nullptr) g_state = new GdiState;
    g_state->boot(dev);
}

void shutdown_gdi(Device& dev) {
    Lock lk(dev.mu);
    if (g_state != nullptr) g_state->clear();
}

// Draws nothing of its own, and calls EndPaint only when BeginPaint gave a DC.
void paint_default(ce::HWND hwnd) {
    ce::PAINTSTRUCT ps;
    if (ce::BeginPaint(hwnd, &ps) != nullptr) ce::EndPaint(hwnd, &ps);
}

bool fill_client(ce::HDC hdc, const ce::RECT& client, ce::HBRUSH brush) {
    return ce::FillRect(hdc, &client, brush) != 0;
}

// Drawing boots before everything that may draw.
const bool registered = register_service(Service{"gdi", 0, boot_gdi, shutdown_gdi}) &&
                        (default_paint = paint_default, fill_background = fill_client, true);

}  // namespace

// Creates the state when it is asked for before boot; the tables are then still empty. Nothing
// here locks, so the caller must hold the device lock, as GdiCall does by taking it before it
// calls get.
GdiState& GdiState::get() {
    if (g_state == nullptr) g_state = new GdiState;
    return *g_state;
}

std::optional<Color> GdiState::system_color(int index) {
    if (index < 0 || index >= kSysColorCount) return std::nullopt;
    return kSysColors[static_cast<std::size_t>(index)];
}

void GdiState::boot(const Device& dev) {
    clear();
    // The shorter side decides, so turning the screen does not change the result: 480 x 800 and
    // 800 x 480 both give 192, while 240 x 320 gives 96.
    dpi_ = std::min(dev.config.screen_width, dev.config.screen_height) >= 480 ? 192 : 96;
    for (const StockSpec& s : kStock) {
        auto obj = std::make_shared<GdiObject>(s.kind);
        obj->null = s.null;
        obj->color = s.color;
        // The same formula as stock_handle, which computes these handles without a lookup; the two
        // must change together.
        add_stock(kStockBase + 4 * static_cast<std::uintptr_t>(s.index), obj);
    }
    // One object stands behind both font handles, so they share a single selections count.
    auto font = make_system_font(dpi_);
    add_stock(kStockBase + 4 * ce::SYSTEM_FONT, font);
    add_stock(kStockBase + 4 * ce::DEFAULT_GUI_FONT, font);
    for (int i = 0; i < kSysColorCount; ++i) {
        auto brush = std::make_shared<GdiObject>(ObjectKind::Brush);
        brush->color = kSysColors[static_cast<std::size_t>(i)];
        add_stock(kSysColorBrushBase + 4 * static_cast<std::uintptr_t>(i), brush);
    }
    auto bitmap = std::make_shared<GdiObject>(ObjectKind::Bitmap);
    bitmap->bitmap = std::make_shared<Bitmap>(1, 1);
    add_stock(kDefaultBitmap, bitmap);
}

// Selection counts need no adjusting here, because the DCs and the objects they count go together.
void GdiState::clear() {
    dcs_.clear();
    objects_.clear();
    compositor_.clear();
}

void GdiState::add_stock(std::uintptr_t handle, std::shared_ptr<GdiObject> object) {
    object->stock = true;
    objects_[handle] = std::move(object);
}

ce::HGDIOBJ GdiState::add(std::shared_ptr<GdiObject> object) {
    // A result of 0 means no handle was given; the object is then dropped and the caller gets
    // null.
    std::uintptr_t h = kGdiHandles.take(next_handle_);
    if (h == 0) return nullptr;
    objects_[h] = std::move(object);
    return reinterpret_cast<ce::HGDIOBJ>(h);
}

// An unknown or removed handle gives null. The table keeps ownership, so the pointer is good only
// until the object is removed or the state is cleared.
GdiObject* GdiState::object(const void* handle) const {
    auto it = objects_.find(reinterpret_cast<std::uintptr_t>(handle));
    return it != objects_.end() ? it->second.get() : nullptr;
}

// A handle of another kind is treated like an unknown one, so callers need a single null test.
GdiObject* GdiState::object(const void* handle, ObjectKind kind) const {
    GdiObject* obj = object(handle);
    return obj != nullptr && obj->kind == kind ? obj : nullptr;
}

// Erases the entry without looking at stock or selections, so those checks belong before the call.
void GdiState::remove(const void* handle) { objects_.erase(reinterpret_cast<std::uintptr_t>(handle)); }

ce::HDC GdiState::add_dc(const DeviceContext& dc) {
    std::uintptr_t h = kGdiHandles.take(next_handle_);
    if (h == 0) return nullptr;
    auto owned = std::make_unique<DeviceContext>(dc);
    // The copied DC may arrive with objects already in its slots, and each counts as selected from
    // now on. Empty slots find no object and are skipped.
    for (ce::HGDIOBJ slot : {owned->pen, owned->brush, owned->font, owned->bitmap})
        if (GdiObject* obj = object(slot)) obj->selections++;
    dcs_[h] = std::move(owned);
    return reinterpret_cast<ce::HDC>(h);
}

DeviceContext* GdiState::dc(ce::HDC hdc) const {
    auto it = dcs_.find(reinterpret_cast<std::uintptr_t>(hdc));
    return it != dcs_.end() ? it->second.get() : nullptr;
}

void GdiState::remove_dc(ce::HDC hdc) {
    auto it = dcs_.find(reinterpret_cast<std::uintptr_t>(hdc));
    if (it == dcs_.end()) return;
    const DeviceContext& dc = *it->second;
    // Undoes the counting of add_dc and select, and must come before the erase, which frees the DC
    // being read.
    for (ce::HGDIOBJ slot : {dc.pen, dc.brush, dc.font, dc.bitmap})
        if (GdiObject* obj = object(slot)) obj->selections--;
    dcs_.erase(it);
}

// Puts the handle into the slot for its object's kind and returns the handle it replaces, so that
// the caller can restore it later. The caller passes the object that the handle names. Regions and
// icons have no slot and give null, with nothing changed.
ce::HGDIOBJ GdiState::select(DeviceContext& dc, ce::HGDIOBJ handle, GdiObject& obj) {
    ce::HGDIOBJ* slot = nullptr;
    switch (obj.kind) {
        case ObjectKind::Pen: slot = &dc.pen; break;
        case ObjectKind::Brush: slot = &dc.brush; break;
        case ObjectKind::Font: slot = &dc.font; break;
        case ObjectKind::Bitmap: slot = &dc.bitmap; break;
        default: return nullptr;
    }
    ce::HGDIOBJ previous = *slot;
    // Selecting the same handle again leaves the count alone. Two handles of one object, such as
    // the two stock fonts, pass this test, but the decrement and increment below cancel out.
    if (previous == handle) return previous;
    if (GdiObject* old = object(previous)) old->selections--;
    obj.selections++;
    *slot = handle;
    return previous;
}

}  // namespace device::gdi
