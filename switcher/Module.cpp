// The task switcher program's entry: its one application object, which runs
// the strip and ends the program with it.
#include "platform/api/window.h"
#include "resources/switcher/SwitcherResources.h"
#include "switcher/SwitcherApp.h"

namespace {

pivrane::CSwitcherApp g_app;

}  // namespace

extern "C" const ce::RESOURCE_ENTRY* ModuleResources(ce::DWORD* count) { return pivrane::SwitcherResources(count); }

extern "C" int WinMain(ce::HINSTANCE instance, ce::HINSTANCE, ce::LPWSTR commandLine, int show) {
    return g_app.Start(instance, commandLine, show);
}
