// The "Options" sheet (CxPropertySheet): its menu bar of Tools ("Save and
// Exit", "About") and Cancel. Every way of confirming the sheet stores the
// pages that were shown and ends it with OK; every way of closing it ends it
// with Cancel.
#pragma once

#include "platform/classlib/PropertySheet.h"

namespace zemrick {

class CxPropertySheet : public classlib::PropertySheet {
public:
    CxPropertySheet(std::u16string caption, classlib::Window* parent, ce::UINT startPage);

    // "Save and Exit": each page whose window exists stores itself, in
    // sheet order, and the settings file is written; then the sheet ends
    // with 1 (OK). When the file cannot be written (a full store) a message
    // says so and the sheet stays open with its edits, so the same save can
    // be tried again once there is room.
    void SaveAndExit();

protected:
    // The platform's initialisation, then the sheet's menu bar.
    bool OnInitDialog() override;

private:
    void ShowAbout();
};

}  // namespace zemrick
