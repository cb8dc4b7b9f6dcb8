#include "options/shell/OptionsFrame.h"

#include <string>

#include "options/appearance/SkinIndex.h"
#include "options/lists/HiddenPage.h"
#include "options/lists/ProtectPage.h"
#include "options/shell/ConfigFile.h"
#include "options/shell/EngineControl.h"
#include "options/shell/GeneralPage.h"
#include "resources/options/OptionsResourceIds.h"

namespace zemrick {

namespace {

constexpr ce::INT_PTR kSheetOk = 1;

}  // namespace

bool COptionsFrame::OnCreate(const ce::CREATESTRUCT& cs) {
    if (!classlib::FrameWindow::OnCreate(cs)) return false;
    std::u16string folder;
    GetProgramFolder(folder);
    TheConfigFile().Load(folder + u"Zemrick.cfg");

    // The frame owns the pages while the sheet is open; the sheet refers to them.
    auto general = std::make_unique<CGeneralPage>();
    auto touch = std::make_unique<CProtectPage>();
    auto altTab = std::make_unique<CHiddenPage>();
    sheet_ = std::make_unique<CxPropertySheet>(u"Options", this, 0);
    sheet_->AddPage(general.get());
    sheet_->AddPage(touch.get());
    sheet_->AddPage(altTab.get());
    lastResult_ = sheet_->DoModal();

    // The sheet has written the file when it ends with OK. Only a running
    // engine is restarted, from this program's folder, whatever copy of it
    // was running.
    if (lastResult_ == kSheetOk) {
        if (EngineRunning()) {
            StopEngine();
            StartEngine();
        }
    }
    sheet_.reset();
    return true;
}

}  // namespace zemrick
