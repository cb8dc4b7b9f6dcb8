// The private messages between the engine and the companion task manager.
#pragma once

#include "platform/api/types.h"

namespace zemrick {

constexpr ce::UINT WM_ENGINE_HELLO = 3082;    // engine to companion, sent: the engine has started
constexpr ce::UINT WM_ENGINE_EVENT = 3083;    // engine to companion, sent: a claimed touch
constexpr ce::UINT WM_COMPANION_HWND = 3084;  // companion to engine: lParam is its window (0 allowed)
constexpr ce::UINT WM_ENGINE_BYE = 3085;      // engine to companion, posted: the engine is stopping

constexpr const char16_t* kCompanionClass = u"RovaskHook";
constexpr const char16_t* kControlClass = u"TOVARINOSTRELLE";
constexpr ce::UINT kStopCommand = 1;  // WM_COMMAND identifier of the stop command

}  // namespace zemrick
