// The dialog manager's making and modal loop, for the dialogs the device
// builds itself (the property sheet and its pages).
#pragma once

#include <functional>

#include "platform/api/dialogs.h"

namespace device {

struct DialogMaking {
    ce::HINSTANCE instance = nullptr;
    const ce::DLG_TEMPLATE* t = nullptr;
    // A child template's parent, else the owner (a top-level window or null).
    ce::HWND parent = nullptr;
    ce::DLGPROC proc = nullptr;
    ce::LPARAM param = 0;
    // Runs once the window, its font and its controls exist, before WM_INITDIALOG.
    std::function<void(ce::HWND)> before_init{};
    // Forgotten by the dialog manager when its window goes (no modal loop ends it).
    bool modeless = false;
};

// Makes a dialog (hidden) as DialogBoxParam does, up to and with
// WM_INITDIALOG; *focus receives the control to focus when it is shown.
// Null when the window or a control could not be made. Caller's thread.
ce::HWND make_dialog(const DialogMaking& making, ce::HWND* focus);
// Shows a dialog made by make_dialog (when visible) and runs the modal loop
// until EndDialog or until the window goes; answers as DialogBoxParam.
ce::INT_PTR run_modal(ce::HWND dialog, ce::HWND owner_top, ce::HWND focus, bool visible);
// A window's top-level ancestor (the window itself when top-level).
ce::HWND top_level_of(ce::HWND hwnd);

}  // namespace device
