// What every standard control shares: the window procedure that finds the
// control object behind a window, the message-to-handler tables, and the
// notifications to the parent.
//
// A control object lives in the window's first extra slot from WM_CREATE to
// WM_DESTROY, or until its window goes without one (release_control). A handler may send a notification whose answer destroys the
// control; the object then stays allocated until the outermost handler of
// that window returns, so handlers may touch their members after any send.
#pragma once

#include <memory>
#include <span>

#include "platform/api/controls.h"

namespace device::controls {

using namespace ce;

class ControlWindow {
public:
    explicit ControlWindow(HWND hwnd) : hwnd_(hwnd) {}
    virtual ~ControlWindow() = default;
    // Runs on WM_DESTROY while the window still exists.
    virtual void on_destroy() {}
    // Runs after WM_SETFONT changed the font, before any redraw.
    virtual void font_changed() {}

    HWND hwnd() const { return hwnd_; }
    bool alive() const { return alive_; }
    DWORD style() const { return static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE)); }
    UINT_PTR id() const { return static_cast<UINT_PTR>(GetDlgCtrlID(hwnd_)); }
    HWND parent() const { return GetParent(hwnd_); }

    // The font set with WM_SETFONT, else the controls' default.
    HFONT font() const;
    LRESULT on_set_font(WPARAM wParam, LPARAM lParam);
    LRESULT on_get_font(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(font_); }

    // Sends WM_NOTIFY to the parent with the header filled in.
    LRESULT notify(NMHDR* header, UINT code) const;
    // Sends WM_COMMAND to the parent.
    void command(WORD code) const;

private:
    template <class T>
    friend LRESULT control_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND hwnd_;
    HFONT font_ = nullptr;
    // Kept by the procedure around handlers; see the header comment.
    int depth_ = 0;
    bool alive_ = true;
};

template <class T>
struct MessageHandler {
    UINT msg;
    LRESULT (T::*fn)(WPARAM, LPARAM);
};

// A range of message numbers a control owns: an unknown message inside it
// fails with ERROR_NOT_SUPPORTED and the given answer.
struct OwnedRange {
    UINT first;
    UINT last;
    LRESULT failure;
};

// Each control class T offers:
//   static std::unique_ptr<T> create(HWND, const CREATESTRUCT&);  // null refuses the window
//   static std::span<const MessageHandler<T>> handlers();
//   static std::span<const OwnedRange> owned_ranges();
template <class T>
LRESULT control_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CREATE) {
        std::unique_ptr<T> made = T::create(hwnd, *reinterpret_cast<const CREATESTRUCT*>(lParam));
        if (made == nullptr) return -1;
        SetWindowLong(hwnd, 0, reinterpret_cast<LONG_PTR>(made.release()));
        return 0;
    }
    auto* self = reinterpret_cast<T*>(GetWindowLong(hwnd, 0));
    if (self == nullptr) return DefWindowProc(hwnd, msg, wParam, lParam);
    if (msg == WM_DESTROY) {
        SetWindowLong(hwnd, 0, 0);
        self->alive_ = false;
        self->on_destroy();
        if (self->depth_ == 0) delete self;
        return 0;
    }
    for (const MessageHandler<T>& h : T::handlers()) {
        if (h.msg != msg) continue;
        ++self->depth_;
        LRESULT result = (self->*h.fn)(wParam, lParam);
        if (--self->depth_ == 0 && !self->alive_) delete self;
        return result;
    }
    for (const OwnedRange& r : T::owned_ranges()) {
        if (msg >= r.first && msg <= r.last) {
            SetLastError(ERROR_NOT_SUPPORTED);
            return r.failure;
        }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Frees a control object whose window went without WM_DESTROY (its program
// ended or the device shut down): the window is gone, so on_destroy, which
// talks to it, does not run.
template <class T>
void release_control(LONG_PTR data) {
    delete reinterpret_cast<T*>(data);
}

// Logs why a control refused to be created and answers null.
template <class T>
std::unique_ptr<T> refuse(const char16_t* why) {
    OutputDebugString(why);
    SetLastError(ERROR_NOT_SUPPORTED);
    return nullptr;
}

}  // namespace device::controls
