// The settings application's main frame: made and never shown, its creation
// runs the whole program: the settings are loaded, the "Options" sheet runs,
// and a confirmed sheet is saved and restarts a running engine.
#pragma once

#include <memory>

#include "options/appearance/SkinPage.h"
#include "options/shell/XPropertySheet.h"
#include "platform/classlib/Frame.h"

namespace zemrick {

class COptionsFrame : public classlib::FrameWindow {
public:
    // The sheet while it is open, else null.
    CxPropertySheet* Sheet() const { return sheet_.get(); }
    // The sheet's result of the last run: 1 after "Save and Exit".
    ce::INT_PTR LastResult() const { return lastResult_; }

protected:
    bool OnCreate(const ce::CREATESTRUCT& cs) override;

private:
    std::unique_ptr<CxPropertySheet> sheet_;
    ce::INT_PTR lastResult_ = 0;
};

}  // namespace zemrick
