// A program module: a window titled by its command line whose WM_APP answers
// a count kept in the module's own data, so each process shows its own.
// Some command lines do more:
//   "subclass TITLE [CLASS]"  replaces the procedure of the top-level window
//                              TITLE (or of its first descendant of CLASS) with
//                              one of this module that passes everything on,
//                              and ends at once;
//   "burst TITLE"             replaces the procedure of the top-level window
//                              TITLE with one that, on WM_APP + 2, starts a
//                              thread of this module in TITLE's program (as a
//                              procedure that starts a scroll burst does); it
//                              puts the procedure back when its window closes;
//   "load PATH"               loads the library PATH and keeps it;
//   "thread PATH"             loads the library PATH, starts a thread at its
//                              Ticker, lets it run and frees the library;
//   "late-thread PATH"        the same, but starts the thread only after the
//                              library is freed;
//   "self-free PATH"          loads the library PATH and starts a thread at
//                              its FreeAndReturn, which frees it;
//   "dialog PATH"             loads the library PATH, shows a dialog "Freed"
//                              whose procedure is its DialogProc, frees it and
//                              runs the dialog without a window of its own;
//   "wide"                    fills the window with a report list view whose
//                              four columns are wider than the screen.
#include <string>

#include "platform/api/controls.h"
#include "platform/api/dialogs.h"
#include "platform/api/modules.h"
#include "platform/api/resources.h"
#include "platform/api/threads.h"
#include "platform/api/window.h"

namespace {

int g_count = 0;
ce::WNDPROC g_previous = nullptr;

ce::LRESULT passing_proc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    return ce::CallWindowProc(g_previous, hwnd, msg, wParam, lParam);
}

ce::HWND first_of_class(ce::HWND parent, const std::u16string& cls) {
    for (ce::HWND c = ce::GetWindow(parent, ce::GW_CHILD); c != nullptr; c = ce::GetWindow(c, ce::GW_HWNDNEXT)) {
        char16_t name[64];
        ce::GetClassName(c, name, 64);
        if (cls == name) return c;
        if (ce::HWND deeper = first_of_class(c, cls)) return deeper;
    }
    return nullptr;
}

void subclass(const std::u16string& args) {
    std::size_t space = args.find(u' ');
    std::u16string title = args.substr(0, space);
    ce::HWND target = ce::FindWindow(nullptr, title.c_str());
    if (target != nullptr && space != std::u16string::npos) target = first_of_class(target, args.substr(space + 1));
    if (target == nullptr) return;
    g_previous = reinterpret_cast<ce::WNDPROC>(
        ce::SetWindowLong(target, ce::GWL_WNDPROC, reinterpret_cast<ce::LONG_PTR>(passing_proc)));
}

// The burst: line steps to the window every 10 ms for ten seconds.
ce::HWND g_burst_target = nullptr;

ce::DWORD burst_thread(void* target) {
    for (int i = 0; i < 1000; ++i) {
        ce::SendMessage(static_cast<ce::HWND>(target), ce::WM_VSCROLL, ce::SB_LINEDOWN, 0);
        ce::Sleep(10);
    }
    return 0;
}

ce::LRESULT bursting_proc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    if (msg == ce::WM_APP + 2) ce::CloseHandle(ce::CreateThread(nullptr, 0, burst_thread, hwnd, 0, nullptr));
    return ce::CallWindowProc(g_previous, hwnd, msg, wParam, lParam);
}

void start_bursts(const std::u16string& title) {
    g_burst_target = ce::FindWindow(nullptr, title.c_str());
    if (g_burst_target == nullptr) return;
    g_previous = reinterpret_cast<ce::WNDPROC>(
        ce::SetWindowLong(g_burst_target, ce::GWL_WNDPROC, reinterpret_cast<ce::LONG_PTR>(bursting_proc)));
}

// Library code left running (or about to run) after the library is freed.
void free_under_a_thread(const std::u16string& path, bool late) {
    ce::HMODULE library = ce::LoadLibrary(path.c_str());
    auto ticker = reinterpret_cast<ce::LPTHREAD_START_ROUTINE>(ce::GetProcAddress(library, u"Ticker"));
    if (ticker == nullptr) return;
    if (!late) {
        ce::CloseHandle(ce::CreateThread(nullptr, 0, ticker, nullptr, 0, nullptr));
        ce::Sleep(5);
    }
    ce::FreeLibrary(library);
    if (late) ce::CloseHandle(ce::CreateThread(nullptr, 0, ticker, nullptr, 0, nullptr));
}

void free_from_within(const std::u16string& path) {
    ce::HMODULE library = ce::LoadLibrary(path.c_str());
    auto routine = reinterpret_cast<ce::LPTHREAD_START_ROUTINE>(ce::GetProcAddress(library, u"FreeAndReturn"));
    if (routine != nullptr) ce::CloseHandle(ce::CreateThread(nullptr, 0, routine, library, 0, nullptr));
}

const ce::DLG_TEMPLATE kFreedDialog = {ce::WS_VISIBLE, 0, 0, 0, 100, 60, u"Freed", 0, nullptr, nullptr, 0};

void free_under_a_dialog(const std::u16string& path, ce::HINSTANCE instance) {
    ce::HMODULE library = ce::LoadLibrary(path.c_str());
    auto dialog_proc = reinterpret_cast<ce::DLGPROC>(ce::GetProcAddress(library, u"DialogProc"));
    if (dialog_proc == nullptr) return;
    ce::CreateDialogIndirectParam(instance, &kFreedDialog, nullptr, dialog_proc, 0);
    // What the making left queued (its painting) runs while the library is there.
    ce::MSG msg;
    while (ce::PeekMessage(&msg, nullptr, 0, 0, ce::PM_REMOVE)) ce::DispatchMessage(&msg);
    ce::FreeLibrary(library);
}

// A report view of 30 rows under four headed columns, 520 pixels in all.
void fill_with_wide_list(ce::HWND hwnd, ce::HINSTANCE instance) {
    ce::RECT client;
    ce::GetClientRect(hwnd, &client);
    ce::HWND list = ce::CreateWindowEx(0, ce::WC_LISTVIEW, u"", ce::WS_CHILD | ce::WS_VISIBLE | ce::LVS_REPORT, 0, 0,
                                       client.right, client.bottom, hwnd, nullptr, instance, nullptr);
    const char16_t* headings[] = {u"Name", u"Street", u"Town", u"Telephone"};
    const int widths[] = {100, 160, 120, 140};
    for (int c = 0; c < 4; ++c) {
        ce::LVCOLUMN column;
        column.mask = ce::LVCF_TEXT | ce::LVCF_WIDTH;
        column.pszText = const_cast<ce::LPWSTR>(headings[c]);
        column.cx = widths[c];
        ce::SendMessage(list, ce::LVM_INSERTCOLUMN, static_cast<ce::WPARAM>(c), reinterpret_cast<ce::LPARAM>(&column));
    }
    for (int i = 0; i < 30; ++i) {
        std::u16string cells[] = {u"Person " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)),
                                  u"1" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u" Long Street",
                                  u"Riverton", u"555 01" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10))};
        ce::LVITEM item;
        item.mask = ce::LVIF_TEXT;
        item.iItem = i;
        item.pszText = cells[0].data();
        int index = static_cast<int>(ce::SendMessage(list, ce::LVM_INSERTITEM, 0, reinterpret_cast<ce::LPARAM>(&item)));
        for (int c = 1; c < 4; ++c) {
            item.iSubItem = c;
            item.pszText = cells[c].data();
            ce::SendMessage(list, ce::LVM_SETITEMTEXT, static_cast<ce::WPARAM>(index), reinterpret_cast<ce::LPARAM>(&item));
        }
    }
}

ce::LRESULT proc(ce::HWND hwnd, ce::UINT msg, ce::WPARAM wParam, ce::LPARAM lParam) {
    if (msg == ce::WM_APP) return ++g_count;
    if (msg == ce::WM_DESTROY) {
        if (g_burst_target != nullptr)
            ce::SetWindowLong(g_burst_target, ce::GWL_WNDPROC, reinterpret_cast<ce::LONG_PTR>(g_previous));
        ce::PostQuitMessage(0);
    }
    return ce::DefWindowProc(hwnd, msg, wParam, lParam);
}

// A 2x2 icon in both sizes: red, green / blue, transparent.
const ce::DWORD kPixels[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000};
const ce::ICON_TEMPLATE kIcon = {2, 2, kPixels};
const ce::DWORD kArrow[] = {0x00000000, 0x00FFFFFF, 0x00FF8000, 0x000000FF, 0x0000FF00, 0x00102030};
const ce::BITMAP_TEMPLATE kBitmap = {3, 2, kArrow};
const ce::MENUBAR_TEMPLATE kMenuBar = {{u"Done", 101}, {u"Menu", 102}};
const char16_t kGreeting[] = u"Hello from the test program";

const ce::RESOURCE_ENTRY kResources[] = {
    {ce::RT_ICON, 1, &kIcon, sizeof kIcon},
    {ce::RT_ICON, 2, &kIcon, sizeof kIcon},
    {ce::RT_MENUBAR, 100, &kMenuBar, sizeof kMenuBar},
    {ce::RT_STRING, 7, kGreeting, sizeof kGreeting},
    {ce::RT_BITMAP, 20, &kBitmap, sizeof kBitmap},
};

}  // namespace

extern "C" const ce::RESOURCE_ENTRY* ModuleResources(ce::DWORD* count) {
    *count = sizeof kResources / sizeof kResources[0];
    return kResources;
}

extern "C" int WinMain(ce::HINSTANCE instance, ce::HINSTANCE, ce::LPWSTR cmdline, int show) {
    std::u16string args = cmdline;
    if (args.rfind(u"subclass ", 0) == 0) {
        subclass(args.substr(9));
        return 0;
    }
    if (args.rfind(u"load ", 0) == 0) ce::LoadLibrary(args.substr(5).c_str());
    if (args.rfind(u"burst ", 0) == 0) start_bursts(args.substr(6));
    if (args.rfind(u"thread ", 0) == 0) free_under_a_thread(args.substr(7), false);
    if (args.rfind(u"late-thread ", 0) == 0) free_under_a_thread(args.substr(12), true);
    if (args.rfind(u"self-free ", 0) == 0) free_from_within(args.substr(10));
    if (args.rfind(u"dialog ", 0) == 0) {
        // The dialog is the program's only window: nothing else stirs it.
        free_under_a_dialog(args.substr(7), instance);
        ce::MSG msg;
        while (ce::GetMessage(&msg, nullptr, 0, 0)) ce::DispatchMessage(&msg);
        return static_cast<int>(msg.wParam);
    }
    ce::WNDCLASS wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.lpszClassName = u"TestProgram";
    ce::RegisterClass(&wc);
    ce::HWND hwnd = ce::CreateWindowEx(0, u"TestProgram", cmdline, 0, ce::CW_USEDEFAULT, ce::CW_USEDEFAULT,
                                       ce::CW_USEDEFAULT, ce::CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (args == u"wide") fill_with_wide_list(hwnd, instance);
    ce::ShowWindow(hwnd, show);
    ce::MSG msg;
    while (ce::GetMessage(&msg, nullptr, 0, 0)) ce::DispatchMessage(&msg);
    return static_cast<int>(msg.wParam);
}
