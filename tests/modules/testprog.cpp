// A program module: a window titled by its command line whose WM_APP answers
// a count kept in the module's own data, so each process shows its own.
// Three command lines do more:
//   "subclass TITLE [CLASS]"  replaces the procedure of the top-level window
//                              TITLE (or of its first descendant of CLASS) with
//                              one of this module that passes everything on,
//                              and ends at once;
//   "load PATH"               loads the library PATH and keeps it;
//   "wide"                    fills the window with a report list view whose
//                              four columns are wider than the screen.
#include <string>

#include "platform/api/controls.h"
#include "platform/api/modules.h"
#include "platform/api/resources.h"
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
    if (msg == ce::WM_DESTROY) ce::PostQuitMessage(0);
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
