// The engine program's entry: start up, then run the message loop until the
// stop command posts the quit message.
#include "engine/Engine.h"
#include "platform/api/window.h"

extern "C" int WinMain(ce::HINSTANCE instance, ce::HINSTANCE, ce::LPWSTR, int) {
    if (!zemrick::EngineInit(instance)) return 0;
    ce::MSG msg;
    while (ce::GetMessage(&msg, nullptr, 0, 0)) {
        ce::TranslateMessage(&msg);
        ce::DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}
