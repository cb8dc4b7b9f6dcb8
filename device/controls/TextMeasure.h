// A client DC of a control with its font selected, for measuring text
// outside painting.
#pragma once

#include <string>

#include "platform/api/controls.h"

namespace device::controls {

using namespace ce;

// A client DC of the window with the font selected, for measuring.
class TextMeasure {
public:
    TextMeasure(HWND hwnd, HFONT font);
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;

    HDC dc() const { return dc_; }
    int width(const std::u16string& text) const;
    // The height of a line of the font.
    int line_height() const;

private:
    HWND hwnd_;
    HDC dc_;
    HGDIOBJ old_font_ = nullptr;
};

}  // namespace device::controls
