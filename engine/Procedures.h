// The engine's two replacement window procedures.
#pragma once

#include "platform/api/types.h"

namespace zemrick {

// Lists, trees, rich text, ink and web views: touch scrolling.
ce::LRESULT ScrollProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam);
// Every other attached window: gestures, bar taps and the engine menu.
ce::LRESULT GestureProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam);

}  // namespace zemrick
