// A frame window: a top-level window of the class library's own class whose
// creation the object handles (OnCreate). A frame that runs the whole
// program from its creation is made and never shown.
#pragma once

#include <string>

#include "platform/classlib/Window.h"

namespace classlib {

class FrameWindow : public Window {
public:
    // --- Not meant to be overridden ---------------------------------------

    // Makes the window (hidden unless style says WS_VISIBLE) on the calling
    // thread; false when the window was refused (OnCreate said so) or could
    // not be made.
    bool Create(const std::u16string& title, ce::DWORD style = 0);

protected:
    // --- Override these ----------------------------------------------------

    // WM_CREATE: the base lets the platform finish the window's creation;
    // false refuses the window.
    virtual bool OnCreate(const ce::CREATESTRUCT& cs);

    ce::LRESULT WindowProc(ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) override;

private:
    static ce::LRESULT StaticCreateProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam);
};

}  // namespace classlib
