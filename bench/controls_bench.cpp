// The standard controls' hot path: one list view line step with its
// repaint. The step's device-time cost passes on the virtual clock, so the
// host time measured is the control's own work: scrolling, the scroll bar
// and painting the rows.
#include <benchmark/benchmark.h>

#include <string>

#include "device/core/Device.h"
#include "platform/api/controls.h"
#include "platform/api/threads.h"

namespace {

using namespace ce;

constexpr int kItems = 2000;

LRESULT host_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A list of contacts in a visible window, as a program shows it.
HWND make_list() {
    WNDCLASS wc;
    wc.lpfnWndProc = host_proc;
    wc.lpszClassName = u"BenchHost";
    RegisterClass(&wc);
    HWND host = CreateWindowEx(0, u"BenchHost", u"Contacts", WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    RECT client;
    GetClientRect(host, &client);
    HWND lv = CreateWindowEx(0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER, 0, 0,
                             client.right, client.bottom, host, nullptr, nullptr, nullptr);
    LVCOLUMN column;
    column.mask = LVCF_WIDTH;
    column.cx = client.right;
    SendMessage(lv, LVM_INSERTCOLUMN, 0, reinterpret_cast<LPARAM>(&column));
    SendMessage(lv, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < kItems; ++i) {
        std::u16string name = u"Contact number " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        LVITEM item;
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = name.data();
        SendMessage(lv, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item));
    }
    SendMessage(lv, WM_SETREDRAW, TRUE, 0);
    UpdateWindow(lv);
    return lv;
}

void BM_ListViewLineStep(benchmark::State& state) {
    device::Config config;
    device::Device::boot(config);
    HWND lv = make_list();
    int last = kItems - static_cast<int>(SendMessage(lv, LVM_GETCOUNTPERPAGE, 0, 0));
    for (auto _ : state) {
        SendMessage(lv, WM_VSCROLL, SB_LINEDOWN, 0);
        if (GetScrollPos(lv, SB_VERT) == last) {
            state.PauseTiming();
            SendMessage(lv, WM_VSCROLL, SB_TOP, 0);
            state.ResumeTiming();
        }
    }
    state.counters["device_ms_per_step"] =
        benchmark::Counter(static_cast<double>(GetTickCount()) / static_cast<double>(state.iterations()));
    device::Device::shutdown();
}
BENCHMARK(BM_ListViewLineStep)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
