// The base of the settings sheet's pages: the skinned font and header band,
// drawn through one off-screen bitmap without erasing first, and a fresh
// background picture when the screen turns.
#pragma once

#include <string>

#include "options/appearance/SkinImage.h"
#include "platform/classlib/Gdi.h"
#include "platform/classlib/PropertySheet.h"

namespace zemrick {

class CSkinPage : public classlib::PropertyPage {
public:
    CSkinPage(ce::UINT templateId, std::u16string title);
    ~CSkinPage() override;

    ce::HFONT Font() const { return font_.Get(); }
    int IconNumber() const { return iconNumber_; }
    int BackgroundNumber() const { return backgroundNumber_; }

protected:
    // The framework's initialisation only; derived pages then call SetupSkin.
    bool OnInitDialog() override;
    // Page-specific drawing after the band; nothing in the base.
    virtual void DrawExtra(ce::HDC) {}
    // Draws the band into the drawing DC.
    virtual void DrawHeader(ce::HDC dc);
    // Makes the font and loads both pictures; pages load their settings
    // after calling this first.
    virtual void SetupSkin();
    // WM_SETTINGCHANGE after the framework's handling: on a turn (0x3002)
    // the scroll bars go, the background is loaded anew and the page repainted.
    virtual void OnSettingChange(ce::WPARAM flag);

private:
    void ChooseImageIds();
    void OnPaint();

    int iconNumber_ = 0;
    int backgroundNumber_ = 0;
    CSkinImage background_;
    CSkinImage icon_;
    classlib::Font font_;
};

}  // namespace zemrick
