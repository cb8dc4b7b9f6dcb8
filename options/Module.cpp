// The settings application's entry: the screen scale and the skin index are
// fixed before anything else, then the application object runs the program.
#include "options/appearance/SkinIndex.h"
#include "options/shell/OptionsApp.h"
#include "resources/options/OptionsResources.h"

namespace {

zemrick::COptionsApp g_app;

}  // namespace

extern "C" const ce::RESOURCE_ENTRY* ModuleResources(ce::DWORD* count) { return zemrick::OptionsResources(count); }

extern "C" int WinMain(ce::HINSTANCE instance, ce::HINSTANCE, ce::LPWSTR commandLine, int show) {
    zemrick::TheSkinIndex();
    return g_app.Start(instance, commandLine, show);
}
