/*
 * Runs a full-screen dialog's skin from set-up to destruction. The constructor routes window
 * messages to their handlers; OnInitDialog makes the menu bar, and SetupSkin, called apart from
 * it, picks the picture numbers and loads font and pictures. Each paint works out the band anew
 * from the current client area and pictures, so a turned screen needs only a new background.
 */
#include "options/appearance/SkinDialog.h"

#include "options/appearance/Scale.h"
#include "options/appearance/SkinBand.h"
#include "options/appearance/SkinIndex.h"
#include "platform/api/shell.h"
#include "platform/classlib/Application.h"

namespace zemrick {

namespace {

constexpr int kDialogIcon = 2;

}  // namespace

int ScaledImageNumber(int number) {
    // 2.0 is tested first because it is also above 1.0; icon 2 becomes 202 there and 102 at 4/3.
    if (ScaleFactor == 2.0) return number + 200;
    if (ScaleFactor > 1.0) return number + 100;
    return number;
}

int BackgroundNumberForScreen() {
    const bool landscape = ce::GetSystemMetrics(ce::SM_CXSCREEN) > ce::GetSystemMetrics(ce::SM_CYSCREEN);
    return ScaledImageNumber(landscape ? 1 : 0);
}

CSkinDialog::CSkinDialog(ce::UINT templateId, ce::HWND owner) : classlib::Dialog(templateId, owner) {
    SetFullScreen(true);
    OnMessage(ce::WM_PAINT, [this](ce::WPARAM, ce::LPARAM) -> ce::LRESULT {
        OnPaint();
        return 0;
    });
    // A tap on the empty client area does nothing.
    OnMessage(ce::WM_LBUTTONDOWN, [](ce::WPARAM, ce::LPARAM) -> ce::LRESULT { return 0; });
    OnMessage(ce::WM_SETTINGCHANGE, [this](ce::WPARAM w, ce::LPARAM) {
        ce::LRESULT r = Default();
        OnSettingChange(w);
        return r;
    });
    OnMessage(ce::WM_DESTROY, [this](ce::WPARAM, ce::LPARAM) {
        ce::LRESULT r = Default();
        // Frees the skin with the window, even if the dialog object lives on.
        ReleaseSkin();
        return r;
    });
}

// menuBarResource_ must be set before this runs. If the bar cannot be made, menuBar_ is null and
// the answer is still true.
bool CSkinDialog::OnInitDialog() {
    classlib::Dialog::OnInitDialog();
    ce::SHMENUBARINFO bar;
    bar.hwndParent = Handle();
    bar.nToolBarId = menuBarResource_;
    classlib::Application* app = classlib::Application::Current();
    bar.hInstRes = app != nullptr ? app->Instance() : nullptr;
    menuBar_ = ce::SHCreateMenuBar(&bar) ? bar.hwndMB : nullptr;
    return true;
}

void CSkinDialog::ChooseImageIds() {
    backgroundNumber_ = BackgroundNumberForScreen();
    iconNumber_ = ScaledImageNumber(kDialogIcon);
}

void CSkinDialog::SetupSkin() {
    ChooseImageIds();
    LoadBand(font_, background_, backgroundNumber_, icon_, iconNumber_);
}

void CSkinDialog::DrawHeader(ce::HDC dc) {
    BandLayout band = ComputeBand(ClientRect(), ScaleFactor, IntScale, BandOwner::Dialog, PictureOf(background_),
                                  PictureOf(icon_));
    DrawBand(dc, band, background_, icon_);
}

void CSkinDialog::OnPaint() {
    PaintBuffered(Handle(), [this](ce::HDC dc, const ce::RECT&) {
        if (showHeader_) DrawHeader(dc);
    });
}

void CSkinDialog::OnSettingChange(ce::WPARAM flag) {
    if (flag != ce::SETTINGCHANGE_RESET) return;
    ModifyStyle(ce::WS_VSCROLL | ce::WS_HSCROLL, 0);
    // Freed first because a failed load would otherwise keep the old picture, chosen for the other
    // orientation. The icon stays, as its number here depends on the scale alone.
    background_.FreeBitmap();
    const std::u16string path = GetSkinPath(u"optionimages");
    ChooseImageIds();
    background_.LoadFromPackage(path, backgroundNumber_);
}

void CSkinDialog::ReleaseSkin() {
    background_.FreeBitmap();
    icon_.FreeBitmap();
    font_.Reset();
}

}  // namespace zemrick
