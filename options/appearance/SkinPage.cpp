/*
 * Handles painting and screen changes for a skinned settings page. SetupSkin picks the picture
 * numbers and loads the font and pictures; each paint then computes the band from the current
 * client area and draws it into the buffer's DC, followed by the derived page's own drawing. A
 * settings change replaces the background picture and requests a repaint.
 */
#include "options/appearance/SkinPage.h"

#include "options/appearance/Scale.h"
#include "options/appearance/SkinBand.h"
#include "options/appearance/SkinDialog.h"
#include "options/appearance/SkinIndex.h"

namespace zemrick {

namespace {

constexpr int kPageIcon = 3;

}  // namespace

CSkinPage::CSkinPage(ce::UINT templateId, std::u16string title)
    : classlib::PropertyPage(templateId, std::move(title)) {
    OnMessage(ce::WM_PAINT, [this](ce::WPARAM, ce::LPARAM) -> ce::LRESULT {
        OnPaint();
        return 0;
    });
    // The page paints all of itself; erasing first would only flicker.
    OnMessage(ce::WM_ERASEBKGND, [](ce::WPARAM, ce::LPARAM) -> ce::LRESULT { return 1; });
    // A tap on the empty client area does nothing.
    OnMessage(ce::WM_LBUTTONDOWN, [](ce::WPARAM, ce::LPARAM) -> ce::LRESULT { return 0; });
    OnMessage(ce::WM_SETTINGCHANGE, [this](ce::WPARAM w, ce::LPARAM) {
        // The framework handles the message first, and its result is returned whatever
        // OnSettingChange does.
        ce::LRESULT r = Default();
        OnSettingChange(w);
        return r;
    });
}

CSkinPage::~CSkinPage() {
    background_.FreeBitmap();
    icon_.FreeBitmap();
}

bool CSkinPage::OnInitDialog() {
    classlib::PropertyPage::OnInitDialog();
    return true;
}

void CSkinPage::ChooseImageIds() {
    backgroundNumber_ = BackgroundNumberForScreen();
    iconNumber_ = ScaledImageNumber(kPageIcon);
}

void CSkinPage::SetupSkin() {
    ChooseImageIds();
    LoadBand(font_, background_, backgroundNumber_, icon_, iconNumber_);
}

void CSkinPage::DrawHeader(ce::HDC dc) {
    BandLayout band = ComputeBand(ClientRect(), ScaleFactor, IntScale, BandOwner::Page, PictureOf(background_),
                                  PictureOf(icon_));
    DrawBand(dc, band, background_, icon_);
}

void CSkinPage::OnPaint() {
    PaintBuffered(Handle(), [this](ce::HDC dc, const ce::RECT&) {
        // The band goes first, so whatever DrawExtra draws lies on top of it.
        DrawHeader(dc);
        DrawExtra(dc);
    });
}

void CSkinPage::OnSettingChange(ce::WPARAM flag) {
    if (flag != ce::SETTINGCHANGE_RESET) return;
    ModifyStyle(ce::WS_VSCROLL | ce::WS_HSCROLL, 0);
    // LoadFromPackage keeps the previous bitmap when it fails. Freeing it first means a failed
    // load leaves no background instead of the one chosen for the old screen. The numbers must be
    // chosen again before loading, since the load uses backgroundNumber_.
    background_.FreeBitmap();
    ChooseImageIds();
    background_.LoadFromPackage(GetSkinPath(u"optionimages"), backgroundNumber_);
    Invalidate();
}

}  // namespace zemrick
