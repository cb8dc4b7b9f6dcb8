// The contact sheet: every screenshot of a run at its full size, in rows, each
// with its whole caption drawn under it (FreeType, through the device's
// fonts). It is written band by band, one row of pictures at a time, each
// picture read back from its file: a run of many screenshots never holds
// them all, nor the whole sheet, in memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "device/gdi/Font.h"
#include "device/gdi/Surface.h"

namespace pocketsim {

struct SheetEntry {
    std::string path;  // the screenshot's PNG file on the host
    int width = 0;     // its size in pixels
    int height = 0;
    std::u16string caption;
};

struct SheetLayout {
    static constexpr int kColumns = 4;  // portrait pictures of the smallest width in a row
    static constexpr int kGap = 12;
    static constexpr int kCaptionGap = 6;  // from a picture to its caption
    static constexpr device::gdi::Color kBackground = device::gdi::rgb(244, 244, 244);
    static constexpr device::gdi::Color kBorder = device::gdi::rgb(153, 153, 153);
    static constexpr device::gdi::Color kInk = device::gdi::rgb(34, 34, 34);
};

// Where each cell goes: its row and left edge, each row's height, the
// sheet's size.
struct SheetPlan {
    struct Cell {
        int row = 0;
        int left = 0;
        std::vector<std::u16string> caption;  // lines, each no wider than the picture
    };
    std::vector<Cell> cells;
    std::vector<int> row_heights;  // a row: its tallest picture, its longest caption, the gap after it
    int width = 0;
    int height = 0;
};

// The font of the captions: DejaVu Sans (fonts-dejavu-core), else the
// device's Tahoma, else the device's built-in bitmap font.
std::shared_ptr<const device::gdi::Font> caption_font();

// Text broken at blanks into lines no wider than `width`; a word wider than
// that is cut. At most max_lines lines: the last of a longer text ends in "...".
std::vector<std::u16string> wrap_caption(const device::gdi::Font& font, const std::u16string& text, int width,
                                         int max_lines);

// The layout: cells left to right while a row has room for kColumns of the
// narrowest picture (a wider picture, a turned screen, takes more of it),
// each caption wrapped whole to its picture's width.
SheetPlan plan_contact_sheet(const std::vector<SheetEntry>& entries, const device::gdi::Font& font);

// Writes the sheet as a PNG at a host path: empty, or what went wrong.
std::string write_contact_sheet(const std::vector<SheetEntry>& entries, const device::gdi::Font& font,
                                const std::string& host_path);

}  // namespace pocketsim
