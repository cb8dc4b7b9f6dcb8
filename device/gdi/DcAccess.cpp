/*
 * Turns a DC handle into a surface, a drawable area and an origin, and keeps that surface in step
 * with what backs it. Callers test the object, then announce reads and writes before touching
 * pixels. Announced writes grow one bounding rectangle, which the destructor stores to the
 * bitmap's buffer or hands to the compositor's overlay.
 */
#include "device/gdi/DcAccess.h"

#include "device/core/WindowManager.h"

namespace device::gdi {

namespace {

Rect span(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

DcAccess::DcAccess(GdiState& state, DeviceThread* self, ce::HDC hdc) : state_(state) {
    DeviceContext* dc = state.dc(hdc);
    if (dc == nullptr) {
        self->last_error = ce::ERROR_INVALID_HANDLE;
        return;
    }
    Device& dev = Device::get();
    switch (dc->kind) {
        case DcKind::Client:
        case DcKind::Window: {
            Window* w = dev.window(dc->hwnd);
            if (w == nullptr) {
                self->last_error = ce::ERROR_INVALID_HANDLE;
                return;
            }
            window_surface_ = surface_of(w);
            surface_ = &window_surface_->pixels;
            area_ = surface_->bounds();
            if (dc->kind == DcKind::Client) {
                const ce::RECT in = nonclient_insets(w);
                area_ = Rect{in.left, in.top, area_.right - in.right, area_.bottom - in.bottom};
                origin_ = Point{in.left, in.top};
            }
            if (dc->paint) area_ = area_.intersect(offset_rect(dc->paint_rect, origin_));
            break;
        }
        case DcKind::Screen:
            state.compositor().compose(dev, screen_);
            surface_ = &screen_;
            area_ = screen_.bounds();
            break;
        case DcKind::Memory: {
            GdiObject* obj = state.object(dc->bitmap, ObjectKind::Bitmap);
            if (obj == nullptr) {
                self->last_error = ce::ERROR_INVALID_HANDLE;
                return;
            }
            bitmap_ = obj->bitmap;
            surface_ = &bitmap_->pixels();
            area_ = surface_->bounds();
            break;
        }
    }
    // Set last, so that each early return above leaves the access testing false.
    dc_ = dc;
}

DcAccess::~DcAccess() {
    if (!wrote_) return;
    if (bitmap_ != nullptr) bitmap_->store(written_);
    if (dc_->kind == DcKind::Screen) state_.compositor().keep(screen_before_, screen_, written_);
}

ClipRect DcAccess::clip() const {
    Rect r = area_;
    // The program's clip shifts by origin_ alone, the drawing by the viewport too: with origin_
    // (4, 20) and viewport (10, 0), the clip moves by (4, 20) but logical (0, 0) lands on (14,
    // 20).
    if (dc_->clip) r = r.intersect(offset_rect(*dc_->clip, origin_));
    return ClipRect{r, Point{origin_.x + dc_->viewport.x, origin_.y + dc_->viewport.y}};
}

void DcAccess::writing(const Rect& logical) {
    const ClipRect c = clip();
    write_surface_rect(c.to_surface(logical).intersect(c.within(*surface_)), false);
}

void DcAccess::writing_anywhere() { write_surface_rect(clip().within(*surface_), false); }

void DcAccess::covering(const Rect& logical) {
    const ClipRect c = clip();
    const Rect r = c.to_surface(logical).intersect(c.within(*surface_));
    // Must precede write_surface_rect, whose settle would otherwise fill in window colour that
    // this drawing replaces.
    if (window_surface_ != nullptr) window_surface_->cover(r);
    write_surface_rect(r, true);
}

void DcAccess::write_surface_rect(const Rect& r, bool covered) {
    if (r.empty()) return;
    if (window_surface_ != nullptr) window_surface_->settle(r);
    // The span can take in pixels neither write touched: (0, 0, 10, 10) and (20, 20, 30, 30) give
    // (0, 0, 30, 30). All of it is stored later, so all of it must be loaded.
    const Rect next = span(written_, r);
    if (bitmap_ != nullptr) {
        // What was drawn so far goes back first, so that loading the larger
        // span cannot undo it.
        if (wrote_) bitmap_->store(written_);
        // The first rectangle written, if every pixel of it is written, is
        // not read from the buffer: it is all replaced.
        if (wrote_ || !covered) bitmap_->load(next);
    }
    // Copied once, before the first pixel changes, because keep finds what was drawn by comparing
    // the two surfaces.
    if (dc_->kind == DcKind::Screen && !wrote_) screen_before_ = screen_;
    written_ = next;
    wrote_ = true;
}

// Belongs before the drawing: load replaces surface pixels with the buffer's, including pixels
// drawn but not yet stored.
void DcAccess::reading(const Rect& surface_rect) {
    if (window_surface_ != nullptr) window_surface_->settle(surface_rect);
    if (bitmap_ != nullptr) bitmap_->load(surface_rect);
}

}  // namespace device::gdi
