// The About box: the version line, the logo and the product picture from the
// skin, and the web and support addresses in blue, painted full-screen.
#pragma once

#include <array>

#include "options/appearance/SkinDialog.h"
#include "options/shell/ColorStatic.h"
#include "platform/classlib/Controls.h"

namespace zemrick {

// Whether a screen of this size counts as landscape for the About box:
// 320 or 400 by 240, 640 or 800 by 480.
bool IsAboutLandscape(int width, int height);

struct AboutLayout {
    // Controls 1013 (version), 1016 (home label), 1018 (home), 1017 (support label), 1019 (support).
    ce::RECT version{}, homeLabel{}, home{}, supportLabel{}, support{};
    int c = 0;          // the first reference row under the version line
    int p = 0;          // the second: the top of the product picture's space
    int separator = 0;  // the separator's first row
};

// The text widths the layout needs, measured in each control's font.
struct AboutWidths {
    int version = 0, homeLabel = 0, home = 0, supportLabel = 0, support = 0;
};

AboutLayout ComputeAboutLayout(ce::RECT client, double s, bool landscape, const AboutWidths& widths);

// The logo's and the product picture's numbers for the scale.
int AboutLogoNumber(double s);
int AboutPictureNumber(double s);

class CAboutDlg : public CSkinDialog {
public:
    explicit CAboutDlg(ce::HWND owner);

    const AboutLayout& Layout() const { return layout_; }
    ce::HFONT BoldFont() const { return bold_.Get(); }

protected:
    bool OnInitDialog() override;
    void SetupSkin() override;
    void OnPaint() override;
    void OnSettingChange(ce::WPARAM flag) override;
    void DoDataExchange() override;
    void OnDestroyed() override { bold_.Reset(); }

private:
    void LayOut();

    int logoNumber_ = 0;
    int pictureNumber_ = 0;
    classlib::Font bold_;
    AboutLayout layout_;
    classlib::Static version_, homeLabel_, supportLabel_;
    CColorStatic home_, support_;
};

}  // namespace zemrick
