// A page whose own class is still to come: its dialog resource and title, the
// skinned band, its controls in the page font, and nothing stored.
#pragma once

#include "options/appearance/SkinPage.h"

namespace zemrick {

class CPlaceholderPage : public CSkinPage {
public:
    CPlaceholderPage(ce::UINT templateId, std::u16string title) : CSkinPage(templateId, std::move(title)) {}

protected:
    bool OnInitDialog() override;
    void SetupSkin() override;
};

}  // namespace zemrick
