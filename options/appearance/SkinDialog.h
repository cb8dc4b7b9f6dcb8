// The base of the settings application's full-screen dialogs: the menu bar
// from the dialog's menu-bar resource, the skinned font and header band,
// drawn through one off-screen bitmap, and a fresh background picture when
// the screen turns.
#pragma once

#include "options/appearance/SkinImage.h"
#include "platform/classlib/Dialog.h"
#include "platform/classlib/Gdi.h"

namespace zemrick {

class CSkinDialog : public classlib::Dialog {
public:
    CSkinDialog(ce::UINT templateId, ce::HWND owner);

    ce::HWND MenuBar() const { return menuBar_; }
    ce::HFONT Font() const { return font_.Get(); }
    int IconNumber() const { return iconNumber_; }
    int BackgroundNumber() const { return backgroundNumber_; }
    const CSkinImage& Background() const { return background_; }

protected:
    // The framework's initialisation (a full-screen dialog), then the menu
    // bar; derived dialogs then call SetupSkin. True: default focus handling.
    bool OnInitDialog() override;
    // Picks the background (0 portrait, 1 landscape) and icon (2) numbers for
    // the screen now, +100 at scale 4/3 and +200 at scale 2.
    virtual void ChooseImageIds();
    // Makes the font and loads both pictures.
    virtual void SetupSkin();
    // Draws the band into the drawing DC.
    void DrawHeader(ce::HDC dc);
    // Paints the client area white and the band (unless the header is off)
    // through one off-screen bitmap.
    virtual void OnPaint();
    // WM_SETTINGCHANGE after the framework's handling: on a turn (0x3002)
    // the scroll bars go and the background is loaded anew.
    virtual void OnSettingChange(ce::WPARAM flag);

    ce::HWND menuBar_ = nullptr;
    bool showHeader_ = true;
    classlib::Font font_;
    int iconNumber_ = 0;
    int backgroundNumber_ = 0;
    CSkinImage background_;
    CSkinImage icon_;
    ce::UINT menuBarResource_ = 0;

private:
    void ReleaseSkin();
};

// The picture numbers for the screen now: background 0 (portrait) or 1
// (landscape: wider than high), +100 at scale 4/3, +200 at scale 2.
int BackgroundNumberForScreen();
// An icon number's variant for the scale (+100 at 4/3, +200 at 2).
int ScaledImageNumber(int number);

}  // namespace zemrick
