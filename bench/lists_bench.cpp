// Speed of the settings application's program pickers: the Start Menu scan
// over 500 shortcuts in 20 folders, and the file browser's first expansion
// of a folder of 1000 program files (one listing, redrawing off meanwhile).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "device/core/Device.h"
#include "options/lists/FileTreeCtrl.h"
#include "options/lists/StartMenu.h"
#include "platform/api/controls.h"
#include "platform/api/files.h"
#include "platform/classlib/Window.h"

namespace {

// Opening with "wb" replaces a file already at the path and stores the bytes untranslated.
void write_device_file(const std::u16string& path, const std::string& bytes) {
    ce::FILE* f = ce::_wfopen(path.c_str(), u"wb");
    ce::fwrite(bytes.data(), 1, bytes.size(), f);
    ce::fclose(f);
}

// Fills the digits from the right over a string of zeros, so number(7, 2) gives "07". A number too
// long for the width loses its leading digits: number(123, 2) gives "23".
std::u16string number(int n, int digits) {
    std::u16string s(static_cast<std::size_t>(digits), u'0');
    for (int i = digits - 1; i >= 0; --i, n /= 10) s[static_cast<std::size_t>(i)] = static_cast<char16_t>(u'0' + n % 10);
    return s;
}

void BM_ScanStartMenu500In20Folders(benchmark::State& state) {
    device::Device::boot(device::Config{});
    const std::u16string root = u"\\Windows\\Start Menu\\Bench";
    ce::CreateDirectory(root.c_str(), nullptr);
    for (int f = 0; f < 20; ++f) {
        const std::u16string folder = root + u"\\Folder " + number(f, 2);
        ce::CreateDirectory(folder.c_str(), nullptr);
        for (int i = 0; i < 25; ++i) {
            // f * 25 + i runs from 0 to 499, so no two shortcuts share a target. The file holds
            // the target's length, a '#' and the target itself; for tool0.exe that is 35, counting
            // the quotes and the " -x" argument.
            const std::string target = "\"\\Program Files\\Bench\\tool" + std::to_string(f * 25 + i) + ".exe\" -x";
            write_device_file(folder + u"\\Tool " + number(i, 2) + u".lnk", std::to_string(target.size()) + "#" + target);
        }
    }
    std::vector<std::u16string> shown;
    for (auto _ : state) {
        // Without this the paths of earlier iterations would pile up and the check for 500 after
        // the loop would fail.
        shown.clear();
        zemrick::ScanStartMenu(root, shown);
        benchmark::DoNotOptimize(shown.data());
    }
    if (shown.size() != 500) state.SkipWithError("the scan did not find the 500 shortcuts");
    state.SetItemsProcessed(state.iterations() * 500);
    device::Device::shutdown();
}
BENCHMARK(BM_ScanStartMenu500In20Folders)->Unit(benchmark::kMillisecond);

// A host window of the class library, so that the tree hears its own
// expanding notifications as it does in the browser.
class Host : public classlib::Window {
public:
    Host() {
        ce::WNDCLASS wc;
        wc.lpfnWndProc = ce::DefWindowProc;
        wc.lpszClassName = u"BenchHost";
        ce::RegisterClass(&wc);
        Subclass(ce::CreateWindowEx(0, u"BenchHost", u"Host", ce::WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                                    nullptr, nullptr));
    }
};

void BM_ExpandFolderOf1000Files(benchmark::State& state) {
    device::Device::boot(device::Config{});
    ce::CreateDirectory(u"\\Big", nullptr);
    // The names are made in descending order, program0999.exe first and program0000.exe last, so
    // creation order is the reverse of name order.
    for (int i = 0; i < 1000; ++i) write_device_file(u"\\Big\\program" + number(999 - i, 4) + u".exe", "");
    {
        // The inner block makes the tree and the host end before the device shuts down.
        Host host;
        zemrick::CFileTreeCtrl tree;
        tree.Subclass(ce::CreateWindowEx(0, ce::WC_TREEVIEW, u"",
                                         ce::WS_CHILD | ce::WS_VISIBLE | ce::TVS_HASBUTTONS | ce::TVS_HASLINES |
                                             ce::TVS_LINESATROOT,
                                         0, 0, 240, 268, host.Handle(), nullptr, nullptr, nullptr));
        if (!tree.Initialise(u".exe")) state.SkipWithError("no tree");
        ce::HTREEITEM big = nullptr;
        for (ce::HTREEITEM i = tree.GetChildItem(tree.GetRootItem()); i != nullptr; i = tree.GetNextSiblingItem(i))
            if (tree.GetItemText(i) == u"Big") big = i;
        // SkipWithError does not return from the function, but it keeps the loop below from
        // running, so a null item is never filled.
        if (big == nullptr) state.SkipWithError("no folder Big");
        for (auto _ : state) {
            state.PauseTiming();
            // Each timed fill must start from a folder item without children. The first child is
            // asked for anew each time, since the handle just deleted can't lead to the next one.
            while (ce::HTREEITEM child = tree.GetChildItem(big))
                ce::SendMessage(tree.Handle(), ce::TVM_DELETEITEM, 0, reinterpret_cast<ce::LPARAM>(child));
            state.ResumeTiming();
            tree.FillOnDemand(big);
        }
        // The count takes in the root and the other folders too, so it is only tested as a lower
        // bound. The last iteration's files are still there, because the deletion comes at the
        // start of an iteration.
        if (ce::SendMessage(tree.Handle(), ce::TVM_GETCOUNT, 0, 0) < 1000) state.SkipWithError("the files are missing");
        state.SetItemsProcessed(state.iterations() * 1000);
        // Destroying the host window takes its child, the tree window, with it while both C++
        // objects still exist.
        ce::DestroyWindow(host.Handle());
    }
    device::Device::shutdown();
}
BENCHMARK(BM_ExpandFolderOf1000Files)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
