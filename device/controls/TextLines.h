// Text broken into the lines a view shows: paragraphs end at CR, LF or
// CR LF, and with wrapping a paragraph breaks after the last blank that still
// fits the width (inside a word when a single word is wider).
#pragma once

#include <string>
#include <vector>

#include "platform/api/gdi.h"
#include "platform/api/window.h"

namespace device::controls {

using namespace ce;

class TextLines {
public:
    // Lays the text out with the font selected into dc; width_px 0 or less
    // keeps every paragraph on one line.
    void layout(HDC dc, const std::u16string& text, int width_px);

    int count() const { return static_cast<int>(lines_.size()); }
    const std::u16string& line(int index) const { return lines_[static_cast<std::size_t>(index)]; }
    // Where a line begins in the laid-out text (an index into it).
    std::size_t start(int index) const { return starts_[static_cast<std::size_t>(index)]; }
    // The line that shows the text's index: the last line starting at or before it.
    int line_of(std::size_t text_index) const;
    // The widest line in pixels.
    int widest_px() const { return widest_px_; }

private:
    void add(HDC dc, std::u16string line, std::size_t start);

    std::vector<std::u16string> lines_;
    std::vector<std::size_t> starts_;
    int widest_px_ = 0;
};

// The window's text, which the text views keep as their content.
std::u16string window_text(HWND hwnd);

}  // namespace device::controls
