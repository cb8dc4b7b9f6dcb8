#include "platform/classlib/Application.h"

#include "platform/classlib/Window.h"

namespace classlib {
namespace {

// Each program module links its own copy of the library, and the device gives
// each process its own copy of a module's data: one object per process.
Application* g_application = nullptr;

}  // namespace

Application::Application() { g_application = this; }

Application::~Application() {
    if (g_application == this) g_application = nullptr;
}

Application* Application::Current() { return g_application; }

void Application::SetMainWindow(Window* window) {
    main_window_ = window;
    Window::SetMainWindowOfThread(window);
}

int Application::Start(ce::HINSTANCE instance, ce::LPCWSTR commandLine, int show) {
    instance_ = instance;
    command_line_ = commandLine != nullptr ? commandLine : u"";
    show_ = show;
    if (!InitInstance()) return ExitInstance(0);
    return ExitInstance(Run());
}

int Application::Run() {
    ce::MSG msg;
    while (ce::GetMessage(&msg, nullptr, 0, 0)) {
        ce::TranslateMessage(&msg);
        ce::DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace classlib
