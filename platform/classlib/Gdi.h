// Ownership of GDI objects and device contexts: each wrapper frees what it
// holds when it goes, and a selection is undone when its scope ends.
#pragma once

#include <utility>

#include "platform/api/gdi.h"
#include "platform/api/window.h"

namespace classlib {

// Owns one pen, brush, font or bitmap; DeleteObject when it goes.
template <class Handle>
class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(Handle h) : h_(h) {}
    ~GdiObject() { Reset(); }
    GdiObject(GdiObject&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    GdiObject& operator=(GdiObject&& o) noexcept {
        if (this != &o) Reset(std::exchange(o.h_, nullptr));
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;

    Handle Get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    void Reset(Handle h = nullptr) {
        if (h_ != nullptr) ce::DeleteObject(h_);
        h_ = h;
    }

private:
    Handle h_ = nullptr;
};

using Pen = GdiObject<ce::HPEN>;
using Brush = GdiObject<ce::HBRUSH>;
using Font = GdiObject<ce::HFONT>;
using Bitmap = GdiObject<ce::HBITMAP>;

// A memory DC compatible with another DC (null: the screen); DeleteDC when it goes.
class MemoryDc {
public:
    MemoryDc() = default;
    explicit MemoryDc(ce::HDC compatible) : dc_(ce::CreateCompatibleDC(compatible)) {}
    ~MemoryDc() { Reset(); }
    MemoryDc(MemoryDc&& o) noexcept : dc_(std::exchange(o.dc_, nullptr)) {}
    MemoryDc& operator=(MemoryDc&& o) noexcept {
        if (this != &o) {
            Reset();
            dc_ = std::exchange(o.dc_, nullptr);
        }
        return *this;
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    ce::HDC Get() const { return dc_; }
    void Reset() {
        if (dc_ != nullptr) ce::DeleteDC(dc_);
        dc_ = nullptr;
    }

private:
    ce::HDC dc_ = nullptr;
};

// The client-area DC of a window (GetDC), released when it goes.
class ClientDc {
public:
    explicit ClientDc(ce::HWND hwnd) : hwnd_(hwnd), dc_(ce::GetDC(hwnd)) {}
    ~ClientDc() {
        if (dc_ != nullptr) ce::ReleaseDC(hwnd_, dc_);
    }
    ClientDc(const ClientDc&) = delete;
    ClientDc& operator=(const ClientDc&) = delete;
    ce::HDC Get() const { return dc_; }

private:
    ce::HWND hwnd_;
    ce::HDC dc_;
};

// BeginPaint on construction, EndPaint when it goes.
class PaintDc {
public:
    explicit PaintDc(ce::HWND hwnd) : hwnd_(hwnd) { dc_ = ce::BeginPaint(hwnd, &ps_); }
    ~PaintDc() { ce::EndPaint(hwnd_, &ps_); }
    PaintDc(const PaintDc&) = delete;
    PaintDc& operator=(const PaintDc&) = delete;
    ce::HDC Get() const { return dc_; }
    const ce::PAINTSTRUCT& Info() const { return ps_; }

private:
    ce::HWND hwnd_;
    ce::PAINTSTRUCT ps_;
    ce::HDC dc_ = nullptr;
};

// Selects an object into a DC and puts the previous one back when it goes.
class SelectScope {
public:
    SelectScope(ce::HDC dc, ce::HGDIOBJ obj) : dc_(dc), old_(ce::SelectObject(dc, obj)) {}
    ~SelectScope() {
        if (old_ != nullptr) ce::SelectObject(dc_, old_);
    }
    SelectScope(const SelectScope&) = delete;
    SelectScope& operator=(const SelectScope&) = delete;

private:
    ce::HDC dc_;
    ce::HGDIOBJ old_;
};

}  // namespace classlib
