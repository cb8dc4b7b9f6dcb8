// The contact sheet: every screenshot of a run in a grid, each scaled to fit
// a cell of a portrait screen's size, with its caption drawn under it
// (FreeType, through the device's fonts).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/gdi/Font.h"
#include "device/gdi/Surface.h"

namespace pocketsim {

struct SheetCell {
    device::gdi::Surface picture;
    std::u16string caption;
};

struct SheetLayout {
    static constexpr int kColumns = 4;
    static constexpr int kCellWidth = 240;   // a picture is scaled down to fit
    static constexpr int kCellHeight = 320;
    static constexpr int kGap = 12;
    static constexpr int kCaptionGap = 6;    // from a picture's cell to its caption
    static constexpr int kCaptionLines = 3;  // a longer caption ends in "..."
    static constexpr device::gdi::Color kBackground = device::gdi::rgb(244, 244, 244);
    static constexpr device::gdi::Color kBorder = device::gdi::rgb(153, 153, 153);
    static constexpr device::gdi::Color kInk = device::gdi::rgb(34, 34, 34);
};

// The font of the captions: DejaVu Sans (fonts-dejavu-core), else the
// device's Tahoma, else the device's built-in bitmap font.
std::shared_ptr<const device::gdi::Font> caption_font();

// Text broken at blanks into lines no wider than `width`; a word wider than
// that is cut. At most max_lines lines: the last of a longer text ends in "...".
std::vector<std::u16string> wrap_caption(const device::gdi::Font& font, const std::u16string& text, int width,
                                         int max_lines);

// A picture scaled by `scale` (at most 1) with each pixel the average of the
// pixels it covers.
device::gdi::Surface scaled_down(const device::gdi::Surface& picture, double scale);

// The sheet; empty when there is no cell.
device::gdi::Surface contact_sheet(const std::vector<SheetCell>& cells, const device::gdi::Font& font);

}  // namespace pocketsim
