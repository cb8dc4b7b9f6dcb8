/*
 * Works out where a window's header band goes, then draws it with GDI. LoadBand fills the font and
 * both pictures, ComputeBand turns their sizes and the client rectangle into a BandLayout without
 * touching the screen, and DrawBand follows that layout. PaintBuffered supplies an off-screen DC
 * for such drawing. CreateSkinFont reads the global ScaleFactor, so the scale must be set before
 * LoadBand runs.
 */
#include "options/appearance/SkinBand.h"

#include <string>

#include "options/appearance/Scale.h"
#include "options/appearance/SkinIndex.h"

namespace zemrick {

namespace {

constexpr int kBandDesignHeight = 27;
constexpr int kIconDesignX = 17;
constexpr int kFontDesignHeight = 13;
constexpr ce::BYTE kClearType = 5;
constexpr ce::BYTE kSwissDefaultPitch = 0x20;
constexpr int kNormalWeight = 400;

}  // namespace

BandPicture PictureOf(const CSkinImage& image) {
    return BandPicture{image.HasBitmap(), image.Width(), image.Height()};
}

BandLayout ComputeBand(ce::RECT client, double s, int intScale, BandOwner owner, BandPicture background,
                       BandPicture icon) {
    BandLayout out;
    // A page's band sits one scaled pixel lower than a dialog's.
    if (owner == BandOwner::Page) {
        // Truncated, so 4/3 moves the page by 1 pixel and 2.0 by 2.
        const int shift = static_cast<int>(s);
        client.top += shift;
        client.bottom += shift;
        out.refill = true;
    }
    out.client = client;
    const int width = client.right - client.left;
    if (background.loaded) {
        out.drawBackground = true;
        out.stretch = background.width < width;
        // A stretched background starts at the window's corner, a whole one at the client's.
        out.background = out.stretch
                             ? ce::RECT{0, 0, width, background.height}
                             : ce::RECT{client.left, client.top, client.left + background.width,
                                        client.top + background.height};
    }
    int g = static_cast<int>(kBandDesignHeight * s);
    // A page goes by its background even without an icon, so the band still takes that picture's
    // height; a dialog without an icon keeps the design height.
    const bool placeIcon = owner == BandOwner::Dialog ? icon.loaded : background.loaded;
    if (placeIcon) {
        if (background.loaded) g = background.height;
        out.drawIcon = icon.loaded;
        // Centres the icon in the band: at scale 2.0 with no background, g is 54, so an icon 32
        // high starts 11 rows below client.top.
        out.icon = ce::POINT{static_cast<int>(kIconDesignX * s), client.top + (g - icon.height) / 2};
    }
    out.band = g;
    out.ruleCount = intScale;
    // With client.top 0, a band of 54 and scale 2.0, the rules take rows 56 and 57.
    out.ruleTop = client.top + static_cast<int>(g + s);
    return out;
}

void DrawBand(ce::HDC dc, const BandLayout& layout, CSkinImage& background, CSkinImage& icon) {
    const ce::RECT& c = layout.client;
    if (layout.refill) {
        classlib::Brush white(ce::CreateSolidBrush(ce::RGB(255, 255, 255)));
        ce::FillRect(dc, &c, white.Get());
    }
    if (layout.drawBackground) {
        if (layout.stretch) {
            // Without a source DC the background is skipped, and the icon and rules are still
            // drawn.
            ce::HDC source = background.GetMemoryDC();
            if (source != nullptr)
                ce::StretchBlt(dc, layout.background.left, layout.background.top,
                               layout.background.right - layout.background.left,
                               layout.background.bottom - layout.background.top, source, 0, 0, background.Width(),
                               background.Height(), ce::SRCCOPY);
        } else {
            background.Draw(dc, layout.background.left, layout.background.top, false);
        }
    }
    if (layout.drawIcon) icon.Draw(dc, layout.icon.x, layout.icon.y, true);
    classlib::Pen pen(ce::CreatePen(ce::PS_SOLID, 1, kRuleColour));
    classlib::SelectScope selected(dc, pen.Get());
    for (int i = 0; i < layout.ruleCount; ++i) {
        // LineTo leaves out its end point, so the last pixel drawn is at c.right - 1.
        ce::MoveToEx(dc, c.left, layout.ruleTop + i, nullptr);
        ce::LineTo(dc, c.right, layout.ruleTop + i);
    }
}

void PaintBuffered(ce::HWND hwnd, const std::function<void(ce::HDC dc, const ce::RECT& client)>& draw) {
    classlib::PaintDc paint(hwnd);
    ce::RECT client;
    ce::GetClientRect(hwnd, &client);
    classlib::MemoryDc offscreen(paint.Get());
    // Made from the window's DC, since a new memory DC holds a monochrome bitmap and would give a
    // monochrome picture.
    classlib::Bitmap picture(ce::CreateCompatibleBitmap(paint.Get(), client.right, client.bottom));
    classlib::SelectScope into(offscreen.Get(), picture.Get());
    classlib::Brush white(ce::CreateSolidBrush(ce::RGB(255, 255, 255)));
    // A new bitmap's content is undefined, so it is filled before draw adds to it.
    ce::FillRect(offscreen.Get(), &client, white.Get());
    draw(offscreen.Get(), client);
    ce::BitBlt(paint.Get(), 0, 0, client.right, client.bottom, offscreen.Get(), 0, 0, ce::SRCCOPY);
}

void LoadBand(classlib::Font& font, CSkinImage& background, int backgroundNumber, CSkinImage& icon, int iconNumber) {
    font.Reset(CreateSkinFont(kNormalWeight));
    const std::u16string path = GetSkinPath(u"optionimages");
    background.LoadFromPackage(path, backgroundNumber);
    icon.LoadFromPackage(path, iconNumber);
}

ce::HFONT CreateSkinFont(int weight) {
    ce::LOGFONT lf;
    // A positive height is the cell height; 4/3 of 13 gives 17.
    lf.lfHeight = static_cast<ce::LONG>(ScaleFactor * kFontDesignHeight);
    lf.lfWeight = weight;
    lf.lfQuality = kClearType;
    lf.lfPitchAndFamily = kSwissDefaultPitch;
    std::u16string(u"Tahoma").copy(lf.lfFaceName, 6);
    return ce::CreateFontIndirect(&lf);
}

}  // namespace zemrick
