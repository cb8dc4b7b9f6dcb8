/*
 * Borrows a window's DC with a font selected for as long as the object lives, so text can be
 * measured outside painting.
 */
#include "device/controls/TextMeasure.h"

namespace device::controls {

TextMeasure::TextMeasure(HWND hwnd, HFONT font) : hwnd_(hwnd), dc_(GetDC(hwnd)) {
    if (dc_ != nullptr) old_font_ = SelectObject(dc_, font);
}

TextMeasure::~TextMeasure() {
    if (dc_ == nullptr) return;
    // The font goes out of the DC before release, since its owner may delete it.
    if (old_font_ != nullptr) SelectObject(dc_, old_font_);
    ReleaseDC(hwnd_, dc_);
}

int TextMeasure::width(const std::u16string& text) const {
    SIZE size;
    if (dc_ == nullptr || text.empty()) return 0;
    GetTextExtentPoint32(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

int TextMeasure::line_height() const {
    TEXTMETRIC tm;
    if (dc_ == nullptr || !GetTextMetrics(dc_, &tm)) return 13;
    return tm.tmHeight;
}

}  // namespace device::controls
