// The engine's start-up, control window and stop.
#pragma once

#include "engine/EngineState.h"

namespace zemrick {

// Registers the control window class, makes the hidden control window, greets
// the companion and loads the settings. False: the engine does not run.
bool EngineInit(ce::HINSTANCE instance);
ce::LRESULT ControlWndProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam);
// The orderly stop; only while the engine is active.
void ShutdownEngine();

}  // namespace zemrick
