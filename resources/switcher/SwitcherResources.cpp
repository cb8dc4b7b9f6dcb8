#include "resources/switcher/SwitcherResources.h"

#include <array>
#include <vector>

#include "platform/api/dialogs.h"
#include "platform/api/window.h"

namespace pivrane {
namespace {

// Dialog 102: a visible popup with a modal frame and a set font, no title and
// no controls; its size and place are always overridden.
const ce::DLG_TEMPLATE kSwitcherDialog = {
    ce::WS_POPUP | ce::WS_VISIBLE | ce::DS_MODALFRAME | ce::DS_SETFONT,
    ce::WS_EX_CAPTIONOKBTN | ce::WS_EX_APPWINDOW,
    0, 0, 130, 36,
    u"",
    8, u"Tahoma",
    nullptr, 0,
};

// One arrow frame on an 8x13 grid: a solid head pointing left or right beside
// a short vertical bar.
bool ArrowPixel(bool pointsRight, int x, int y) {
    if (pointsRight) x = 7 - x;
    // Head: tip at column 1, row 6, widening by one row each way per column up to column 5.
    if (x >= 1 && x <= 5) {
        int reach = x - 1;
        if (y >= 6 - reach && y <= 6 + reach) return true;
    }
    // Bar: the column beyond the head, shorter than it.
    return x == 7 && y >= 3 && y <= 9;
}

// Four frames side by side: left active, right active, left inactive, right inactive.
std::vector<ce::DWORD> ArrowStrip(int scale) {
    int fw = 8 * scale, h = 13 * scale, w = 4 * fw;
    std::vector<ce::DWORD> px(static_cast<std::size_t>(w * h), kArrowBackground);
    for (int frame = 0; frame < 4; ++frame) {
        bool right = frame == 1 || frame == 3;
        ce::DWORD colour = frame < 2 ? kArrowActive : kArrowInactive;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < fw; ++x)
                if (ArrowPixel(right, x / scale, y / scale)) px[static_cast<std::size_t>(y * w + frame * fw + x)] = colour;
    }
    return px;
}

// The program's icon: three stacked program windows, the front one blue.
std::vector<ce::DWORD> IconPixels(int size) {
    std::vector<ce::DWORD> px(static_cast<std::size_t>(size * size), 0);
    auto rect = [&](int l, int t, int r, int b, ce::DWORD argb) {
        for (int y = t * size / 32; y < b * size / 32; ++y)
            for (int x = l * size / 32; x < r * size / 32; ++x) px[static_cast<std::size_t>(y * size + x)] = argb;
    };
    rect(12, 2, 30, 16, 0xFF7A7A7A);
    rect(13, 5, 29, 15, 0xFFFFFFFF);
    rect(7, 8, 25, 22, 0xFF7A7A7A);
    rect(8, 11, 24, 21, 0xFFFFFFFF);
    rect(2, 14, 20, 30, 0xFF0F5FB4);
    rect(3, 17, 19, 29, 0xFFFFFFFF);
    rect(5, 20, 17, 22, 0xFF18AAEF);
    rect(5, 24, 13, 26, 0xFF18AAEF);
    return px;
}

struct Tables {
    std::vector<ce::DWORD> arrows = ArrowStrip(1);
    std::vector<ce::DWORD> arrowsHigh = ArrowStrip(2);
    std::vector<ce::DWORD> iconLarge = IconPixels(32);
    std::vector<ce::DWORD> iconSmall = IconPixels(16);
    ce::BITMAP_TEMPLATE arrowsBitmap{32, 13, arrows.data()};
    ce::BITMAP_TEMPLATE arrowsHighBitmap{64, 26, arrowsHigh.data()};
    ce::ICON_TEMPLATE large{32, 32, iconLarge.data()};
    ce::ICON_TEMPLATE small{16, 16, iconSmall.data()};
    ce::WORD hiResAware = 1;
    std::array<ce::RESOURCE_ENTRY, 7> entries{{
        {ce::RT_DIALOG, kDialogSwitcher, &kSwitcherDialog, sizeof kSwitcherDialog},
        {ce::RT_ICON, kIconSwitcher, &large, sizeof large},
        // The shell shows a program file by its icons 1 (large) and 2 (small).
        {ce::RT_ICON, 1, &large, sizeof large},
        {ce::RT_ICON, 2, &small, sizeof small},
        {ce::RT_BITMAP, kBitmapArrows, &arrowsBitmap, sizeof arrowsBitmap},
        {ce::RT_BITMAP, kBitmapArrowsHigh, &arrowsHighBitmap, sizeof arrowsHighBitmap},
        {ce::RT_CEUX, ce::CEUX_HI_RES_AWARE, &hiResAware, sizeof hiResAware},
    }};
};

}  // namespace

const ce::RESOURCE_ENTRY* SwitcherResources(ce::DWORD* count) {
    static const Tables tables;
    *count = static_cast<ce::DWORD>(tables.entries.size());
    return tables.entries.data();
}

}  // namespace pivrane
