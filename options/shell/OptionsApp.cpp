#include "options/shell/OptionsApp.h"

#include "options/shell/OptionsFrame.h"

namespace zemrick {

// The frame lives on the program's own thread for as long as the program
// runs: a program ended from outside unwinds it there, and nothing of it is
// left for the module's globals to tear down on another thread.
bool COptionsApp::InitInstance() {
    COptionsFrame frame;
    SetMainWindow(&frame);
    frame.Create(u"");
    frame.DestroyWindow();
    SetMainWindow(nullptr);
    return false;
}

}  // namespace zemrick
