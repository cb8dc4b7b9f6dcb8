#include "options/shell/XPropertySheet.h"

#include "options/shell/AboutDlg.h"
#include "options/shell/ConfigFile.h"
#include "platform/api/menus.h"
#include "platform/api/shell.h"
#include "platform/classlib/Application.h"
#include "resources/options/OptionsResourceIds.h"

namespace zemrick {

namespace {

constexpr ce::INT_PTR kSheetOk = 1;
constexpr ce::INT_PTR kSheetCancel = 2;
constexpr char16_t kSaveFailedCaption[] = u"Zemrick";
constexpr char16_t kSaveFailedText[] = u"The settings could not be saved.\nThe storage may be full.";

}  // namespace

CxPropertySheet::CxPropertySheet(std::u16string caption, classlib::Window* parent, ce::UINT startPage)
    : classlib::PropertySheet(std::move(caption), parent, startPage) {
    OnCommandId(static_cast<ce::WORD>(kCommandSaveAndExit), [this] { SaveAndExit(); });
    OnCommandId(static_cast<ce::WORD>(kCommandAbout), [this] { ShowAbout(); });
    OnCommandId(static_cast<ce::WORD>(kCommandCancel), [this] { EndDialog(kSheetCancel); });
    // The platform's own confirm (Return) and close (Escape, a close request)
    // behave exactly as "Save and Exit" and "Cancel".
    OnCommandId(static_cast<ce::WORD>(ce::IDOK), [this] { SaveAndExit(); });
    OnCommandId(static_cast<ce::WORD>(ce::IDCANCEL), [this] { EndDialog(kSheetCancel); });
}

bool CxPropertySheet::OnInitDialog() {
    bool focus = classlib::PropertySheet::OnInitDialog();
    ce::SHMENUBARINFO bar;
    bar.hwndParent = Handle();
    bar.nToolBarId = kMenuBarSheet;
    classlib::Application* app = classlib::Application::Current();
    bar.hInstRes = app != nullptr ? app->Instance() : nullptr;
    ce::SHCreateMenuBar(&bar);
    return focus;
}

void CxPropertySheet::SaveAndExit() {
    // The store as loaded: a save that fails puts it back, so that trying
    // again stores the pages into the same store and writes the same file.
    const CConfigFile loaded = TheConfigFile();
    for (int i = 0; i < GetPageCount(); ++i) {
        classlib::PropertyPage* page = GetPage(i);
        if (page->Handle() != nullptr) page->OnOK();
    }
    // Edits that cannot reach the file are not thrown away: the user hears
    // of it and keeps the sheet, and a running engine keeps its settings.
    if (!TheConfigFile().Save()) {
        TheConfigFile() = loaded;
        ce::MessageBox(Handle(), kSaveFailedText, kSaveFailedCaption, ce::MB_OK | ce::MB_ICONWARNING);
        return;
    }
    EndDialog(kSheetOk);
}

void CxPropertySheet::ShowAbout() {
    CAboutDlg about(Handle());
    about.DoModal();
}

}  // namespace zemrick
