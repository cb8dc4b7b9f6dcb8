#include "options/shell/OptionsApp.h"

namespace zemrick {

bool COptionsApp::InitInstance() {
    SetMainWindow(&frame_);
    frame_.Create(u"");
    frame_.DestroyWindow();
    SetMainWindow(nullptr);
    return false;
}

}  // namespace zemrick
