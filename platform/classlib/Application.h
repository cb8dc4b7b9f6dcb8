// The application object: one per program (per process), made as a global of
// the program's module. The program's entry hands control to Start.
#pragma once

#include <string>

#include "platform/api/window.h"

namespace classlib {

class Window;

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The application object of this module (and so of this process), or null.
    static Application* Current();

    // --- Not meant to be overridden ---------------------------------------

    // Runs the program: InitInstance, then (when it asks for one) the message
    // loop, then ExitInstance; answers the program's exit code.
    int Start(ce::HINSTANCE instance, ce::LPCWSTR commandLine, int show);
    ce::HINSTANCE Instance() const { return instance_; }
    const std::u16string& CommandLine() const { return command_line_; }
    int ShowCommand() const { return show_; }
    Window* MainWindow() const { return main_window_; }
    // Also the main window of the calling thread (Window::MainWindowOfThread).
    void SetMainWindow(Window* window);

protected:
    // --- Override these ----------------------------------------------------

    // The program's start; false when no message loop is to follow.
    virtual bool InitInstance() = 0;
    // The message loop; answers the exit code of WM_QUIT.
    virtual int Run();
    // After the loop (or a false InitInstance); answers the exit code.
    virtual int ExitInstance(int code) { return code; }

private:
    ce::HINSTANCE instance_ = nullptr;
    std::u16string command_line_;
    int show_ = 0;
    Window* main_window_ = nullptr;
};

}  // namespace classlib
