/*
 * Lays out and paints the About box. Plain functions compute the places from the client area, the
 * scale and the measured text widths. LayOut keeps the result in layout_ and moves the controls by
 * it, and OnPaint reads the same result to place the separator and the pictures. The fonts
 * therefore have to be set before the layout, and the layout made before painting.
 */
#include "options/shell/AboutDlg.h"

#include "options/appearance/Scale.h"
#include "options/appearance/SkinBand.h"
#include "options/appearance/SkinIndex.h"
#include "options/shell/MeasureText.h"
#include "resources/options/OptionsResourceIds.h"

namespace zemrick {

namespace {

constexpr int kBoldWeight = 700;

int Floor(double v) { return static_cast<int>(v); }

// A pair of texts side by side, centred together: the label from x to r,
// the value from r on.
void CentrePair(ce::RECT client, int labelWidth, int valueWidth, double s, int top, int bottom, ce::RECT* label,
                ce::RECT* value) {
    // With a 240-wide client area, a 60-wide label and a 100-wide value, x is 40 and r is 100; at
    // scale 1 the value's rectangle ends at 202, 2 units past its text.
    const int x = client.left + (client.right - client.left - valueWidth - labelWidth) / 2;
    const int r = x + labelWidth;
    *label = ce::RECT{x, top, r, bottom};
    *value = ce::RECT{r, top, Floor((r + valueWidth) + 2 * s), bottom};
}

}  // namespace

bool IsAboutLandscape(int width, int height) {
    return (height == 240 && (width == 320 || width == 400)) || (height == 480 && (width == 640 || width == 800));
}

AboutLayout ComputeAboutLayout(ce::RECT client, double s, bool landscape, const AboutWidths& w) {
    AboutLayout out;
    const int L = client.left, T = client.top, R = client.right, B = client.bottom;
    // At scale 1 with T = 0, v is 16, c is 33, p is 53 and the separator lies at (33 + 39) / 2 =
    // 36.
    const int v = Floor(16 * s + T);
    const int left = landscape ? L + (R - L - w.version) / 2 : Floor(32 * s + L);
    out.version = ce::RECT{left, Floor(3 * s + T), R, v};
    out.c = Floor(17 * s + v);
    out.p = Floor(20 * s + out.c);
    out.separator = (out.c + Floor(out.c + 6 * s)) / 2;
    // The web row ends where the support row begins: still a font's cell
    // high, and its controls no longer reach over the support row's.
    const int supportTop = Floor((B - 13 * s) - 3 * s);
    // With B = 268 at scale 1 the web row runs from 238 to 252 and the support row from 252 to
    // 268.
    CentrePair(client, w.homeLabel, w.home, s, Floor((B - 26 * s) - 4 * s), supportTop, &out.homeLabel, &out.home);
    CentrePair(client, w.supportLabel, w.support, s, supportTop, B, &out.supportLabel, &out.support);
    return out;
}

// Only a scale of exactly 2.0 gives 205; 1.5 gives 105, as does 3.0, and 1.0 or less gives 5.
int AboutLogoNumber(double s) { return s == 2.0 ? 205 : s > 1.0 ? 105 : 5; }
int AboutPictureNumber(double s) { return s == 2.0 ? 204 : s > 1.0 ? 104 : 4; }

CAboutDlg::CAboutDlg(ce::HWND owner) : CSkinDialog(kDialogAbout, owner) {
    menuBarResource_ = kMenuBarAbout;
    showHeader_ = false;
    OnCommandId(static_cast<ce::WORD>(kCommandCancel), [this] { OnCancel(); });
}

void CAboutDlg::DoDataExchange() {
    Bind(kIdVersion, version_);
    Bind(kIdHomeLabel, homeLabel_);
    Bind(kIdHome, home_);
    Bind(kIdSupportLabel, supportLabel_);
    Bind(kIdSupport, support_);
}

bool CAboutDlg::OnInitDialog() {
    CSkinDialog::OnInitDialog();
    logoNumber_ = AboutLogoNumber(ScaleFactor);
    pictureNumber_ = AboutPictureNumber(ScaleFactor);
    SetupSkin();
    LayOut();
    return true;
}

void CAboutDlg::SetupSkin() {
    CSkinDialog::SetupSkin();
    // Setting a font does not hand it over to the control, so bold_ must keep it as long as
    // version_ uses it.
    bold_.Reset(CreateSkinFont(kBoldWeight));
    for (classlib::Window* w : {static_cast<classlib::Window*>(&homeLabel_), static_cast<classlib::Window*>(&supportLabel_),
                                static_cast<classlib::Window*>(&home_), static_cast<classlib::Window*>(&support_)})
        w->SetFont(Font(), true);
    version_.SetFont(bold_.Get(), true);
    for (CColorStatic* link : {&home_, &support_}) {
        link->SetTextColour(ce::RGB(0, 0, 255));
        link->SetBackgroundColour(ce::RGB(255, 255, 255));
    }
}

void CAboutDlg::LayOut() {
    AboutWidths w;
    // Each text is measured in the font its control was given; another font would put the pairs
    // off centre.
    w.version = MeasureText(bold_.Get(), version_.GetText()).cx;
    w.homeLabel = MeasureText(Font(), homeLabel_.GetText()).cx;
    w.home = MeasureText(Font(), home_.GetText()).cx;
    w.supportLabel = MeasureText(Font(), supportLabel_.GetText()).cx;
    w.support = MeasureText(Font(), support_.GetText()).cx;
    // IsAboutLandscape compares whole-screen sizes, so the client area's size would not do here.
    const bool landscape = IsAboutLandscape(ce::GetSystemMetrics(ce::SM_CXSCREEN), ce::GetSystemMetrics(ce::SM_CYSCREEN));
    layout_ = ComputeAboutLayout(ClientRect(), ScaleFactor, landscape, w);
    version_.MoveWindow(layout_.version, true);
    homeLabel_.MoveWindow(layout_.homeLabel, true);
    home_.MoveWindow(layout_.home, true);
    supportLabel_.MoveWindow(layout_.supportLabel, true);
    support_.MoveWindow(layout_.support, true);
}

void CAboutDlg::OnSettingChange(ce::WPARAM flag) {
    CSkinDialog::OnSettingChange(flag);
    if (flag != ce::SETTINGCHANGE_RESET) return;
    LayOut();
    // Moving the controls does not move the separator and the pictures, which exist only as
    // painted, so the whole area is redrawn.
    ce::InvalidateRect(Handle(), nullptr, ce::TRUE);
}

// The whole client area through one off-screen bitmap: white, the
// separator, the logo above it at the left edge, the product picture in the
// space above the web row.
void CAboutDlg::OnPaint() {
    PaintBuffered(Handle(), [this](ce::HDC dc, const ce::RECT& client) {
        {
            classlib::Pen black(ce::CreatePen(ce::PS_SOLID, 1, ce::RGB(0, 0, 0)));
            // Declared after black and so destroyed before it: GDI pens must not be deleted while
            // selected into a device context.
            classlib::SelectScope pen(dc, black.Get());
            for (int i = 0; i < IntScale; ++i) {
                ce::MoveToEx(dc, client.left, layout_.separator + i, nullptr);
                ce::LineTo(dc, client.right, layout_.separator + i);
            }
        }
        const std::u16string path = GetSkinPath(u"optionimages");
        CSkinImage logo;
        // A picture that fails to load is left out and the rest is still painted.
        if (logo.LoadFromPackage(path, logoNumber_)) {
            logo.Draw(dc, 0, (layout_.separator - logo.Height()) / 2, true);
            logo.FreeBitmap();
        }
        CSkinImage product;
        if (product.LoadFromPackage(path, pictureNumber_)) {
            const int x = client.left + (client.right - client.left - product.Width()) / 2;
            // With p at 53, the web row at 238 and a picture 100 high, y is 53 + 85 / 2 = 95.
            const int y = layout_.p + (layout_.homeLabel.top - layout_.p - product.Height()) / 2;
            product.Draw(dc, x, y, true);
            product.FreeBitmap();
        }
    });
}

}  // namespace zemrick
