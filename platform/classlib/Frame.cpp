/*
 * Makes top-level windows of one shared class and ties each to its FrameWindow. Create passes the
 * object as the creation parameter, StaticCreateProc attaches it at WM_CREATE, and the object's
 * WindowProc then lets OnCreate accept or refuse the window.
 */
#include "platform/classlib/Frame.h"

#include "platform/classlib/Application.h"

namespace classlib {
namespace {

constexpr char16_t kFrameClass[] = u"ClasslibFrame";

}  // namespace

// The class's own procedure binds the object named in the creation record
// at WM_CREATE; after that it is the default handling behind the object.
ce::LRESULT FrameWindow::StaticCreateProc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    if (msg == ce::WM_CREATE && FromHandle(hwnd) == nullptr && lParam != 0) {
        auto* frame = static_cast<FrameWindow*>(reinterpret_cast<const ce::CREATESTRUCT*>(lParam)->lpCreateParams);
        if (frame != nullptr) {
            frame->Attach(hwnd);
            // The object was attached too late to hear this WM_CREATE, so it is sent again; its
            // answer goes back to the platform, where -1 makes CreateWindowEx return null.
            return ce::SendMessage(hwnd, msg, wParam, lParam);
        }
    }
    return ce::DefWindowProc(hwnd, msg, wParam, lParam);
}

bool FrameWindow::Create(const std::u16string& title, ce::DWORD style) {
    Application* app = Application::Current();
    ce::HINSTANCE instance = app != nullptr ? app->Instance() : nullptr;
    ce::WNDCLASS wc;
    wc.lpfnWndProc = &StaticCreateProc;
    wc.hInstance = instance;
    wc.lpszClassName = kFrameClass;
    // The class stays registered after the first frame, so a later Create finds it there and goes
    // on.
    if (ce::RegisterClass(&wc) == 0 && ce::GetLastError() != ce::ERROR_CLASS_ALREADY_EXISTS) return false;
    // WS_CHILD is masked out because the window is made without a parent, which a child window
    // must have.
    ce::HWND made = ce::CreateWindowEx(0, kFrameClass, title.c_str(), style & ~ce::WS_CHILD, 0, 0, 0, 0, nullptr,
                                       nullptr, instance, this);
    return made != nullptr;
}

bool FrameWindow::OnCreate(const ce::CREATESTRUCT&) { return Default() != -1; }

ce::LRESULT FrameWindow::WindowProc(ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    if (msg == ce::WM_CREATE && lParam != 0)
        return OnCreate(*reinterpret_cast<const ce::CREATESTRUCT*>(lParam)) ? 0 : -1;
    return Window::WindowProc(msg, wParam, lParam);
}

}  // namespace classlib
