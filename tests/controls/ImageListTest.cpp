#include "ControlsTest.h"

namespace controlstest {
namespace {

using namespace ce;

// A memory DC holding a bitmap of its own, freed with it.
struct Canvas {
    Canvas(int w, int h, COLORREF color) : dc(CreateCompatibleDC(nullptr)), bitmap(CreateBitmap(w, h, 1, 32, nullptr)) {
        old = SelectObject(dc, bitmap);
        paint(RECT{0, 0, w, h}, color);
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    void paint(RECT r, COLORREF color) const {
        HBRUSH brush = CreateSolidBrush(color);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
    }
    // Hands the bitmap over (deselected) for an image list to read.
    HBITMAP release() const {
        SelectObject(dc, old);
        return bitmap;
    }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
};

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

class ImageListTest : public ControlsTest {
protected:
    // Draws image index on green and answers the pixels of its left column, top to bottom.
    static std::vector<COLORREF> column(HIMAGELIST list, int index) {
        Canvas ground(4, 4, kGreen);
        EXPECT_TRUE(ImageList_Draw(list, index, ground.dc, 0, 0, ILD_TRANSPARENT));
        std::vector<COLORREF> out;
        for (int y = 0; y < 4; ++y) out.push_back(GetPixel(ground.dc, 0, y));
        return out;
    }
};

TEST_F(ImageListTest, MasksKeyColoursAndIconsGiveTransparency) {
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 4, 4);
    ASSERT_NE(list, nullptr);
    // Two images side by side, red and blue; the mask clears the top half of the first.
    Canvas strip(8, 4, kRed);
    strip.paint(RECT{4, 0, 8, 4}, kBlue);
    Canvas mask(8, 4, kBlack);
    mask.paint(RECT{0, 0, 4, 2}, kWhite);
    EXPECT_EQ(ImageList_Add(list, strip.release(), mask.release()), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 2);
    EXPECT_EQ(column(list, 0), (std::vector<COLORREF>{kGreen, kGreen, kRed, kRed}));
    EXPECT_EQ(column(list, 1), (std::vector<COLORREF>{kBlue, kBlue, kBlue, kBlue}));
    // Keyed on red, the same strip gives a clear first image.
    EXPECT_EQ(ImageList_AddMasked(list, strip.bitmap, kRed), 2);
    EXPECT_EQ(column(list, 2), (std::vector<COLORREF>{kGreen, kGreen, kGreen, kGreen}));
    // An icon made from image 0 keeps its transparency when it replaces image 3.
    HICON icon = ImageList_GetIcon(list, 0, ILD_NORMAL);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 3, icon), 3);
    EXPECT_EQ(ImageList_AddIcon(list, icon), 4);
    DestroyIcon(icon);
    EXPECT_EQ(column(list, 3), (std::vector<COLORREF>{kGreen, kGreen, kRed, kRed}));
    EXPECT_EQ(column(list, 4), column(list, 0));
    int cx = 0, cy = 0;
    EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 4);
    EXPECT_EQ(cy, 4);
    EXPECT_TRUE(ImageList_Remove(list, 0));
    EXPECT_EQ(ImageList_GetImageCount(list), 4);
    EXPECT_TRUE(ImageList_Destroy(list));
}

TEST_F(ImageListTest, WhatItCannotDoFailsLoudly) {
    HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR24, 1, 1);
    Canvas picture(4, 4, kRed);
    ImageList_Add(list, picture.release(), nullptr);
    Canvas ground(4, 4, kGreen);
    SetLastError(0);
    EXPECT_FALSE(ImageList_Draw(list, 0, ground.dc, 0, 0, 0x0004 /* blended */));
    EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(ImageList_Draw(list, 5, ground.dc, 0, 0, ILD_NORMAL));
    EXPECT_EQ(ImageList_Create(0, 4, ILC_COLOR24, 1, 1), nullptr);
    EXPECT_TRUE(ImageList_Destroy(list));
    SetLastError(0);
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(ImageList_Destroy(list));
}

}  // namespace
}  // namespace controlstest
