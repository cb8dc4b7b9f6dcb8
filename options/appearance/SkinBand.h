// The header band of the skinned windows: a background picture across the
// top, a small icon on its left and a thin grey rule under it. Where
// everything goes is worked out apart from the drawing, so that it can be
// checked without a screen.
#pragma once

#include <functional>

#include "options/appearance/SkinImage.h"
#include "platform/api/gdi.h"
#include "platform/classlib/Gdi.h"

namespace zemrick {

// The rule under the band.
constexpr ce::COLORREF kRuleColour = 0x878787;

enum class BandOwner { Dialog, Page };

// A picture as the band sees it: whether it loaded, and its size.
struct BandPicture {
    bool loaded = false;
    int width = 0;
    int height = 0;
};

struct BandLayout {
    ce::RECT client{};          // the client rectangle, shifted down by the page's offset
    bool refill = false;        // a page fills its shifted client area white again
    bool drawBackground = false;
    bool stretch = false;       // the background is narrower than the client: stretched across it
    ce::RECT background{};      // where the background goes
    bool drawIcon = false;
    ce::POINT icon{};           // the icon's top-left corner
    int band = 0;               // the band's height
    int ruleCount = 0;          // IntScale rows, one under the other
    int ruleTop = 0;            // the first rule's row
};

// The band of a dialog or a page whose client rectangle is client, at scale
// s (ScaleFactor) and whole scale intScale (IntScale).
BandLayout ComputeBand(ce::RECT client, double s, int intScale, BandOwner owner, BandPicture background,
                       BandPicture icon);
// Draws a band worked out by ComputeBand with these pictures.
void DrawBand(ce::HDC dc, const BandLayout& layout, CSkinImage& background, CSkinImage& icon);
BandPicture PictureOf(const CSkinImage& image);

// Paints a window through one off-screen bitmap of its client size: filled
// white, drawn by draw, then copied to the window in one transfer.
void PaintBuffered(ce::HWND hwnd, const std::function<void(ce::HDC dc, const ce::RECT& client)>& draw);

// A skinned window's set-up: the normal font, and the band's background and
// icon from the image package the skin index names (a picture that fails to
// load stays empty).
void LoadBand(classlib::Font& font, CSkinImage& background, int backgroundNumber, CSkinImage& icon, int iconNumber);

// The skinned windows' font: Tahoma, a cell height of 13 times the scale
// truncated, the given weight, ClearType.
ce::HFONT CreateSkinFont(int weight);

}  // namespace zemrick
