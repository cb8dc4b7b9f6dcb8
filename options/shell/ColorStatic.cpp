/*
 * Keeps a text colour, a background colour and a matching brush, and answers with them when the
 * control's colours are asked for. The background setter renews colour and brush together.
 */
#include "options/shell/ColorStatic.h"

namespace zemrick {

CColorStatic::CColorStatic()
    : textColour_(ce::RGB(0, 0, 0)),
      backgroundColour_(ce::GetSysColor(ce::COLOR_BTNFACE)),
      brush_(ce::CreateSolidBrush(backgroundColour_)) {}

void CColorStatic::SetTextColour(ce::COLORREF colour) {
    textColour_ = colour;
    // A null window would make InvalidateRect redraw all windows, so before creation the colour is
    // only stored.
    if (Handle() != nullptr) ce::InvalidateRect(Handle(), nullptr, ce::TRUE);
}

void CColorStatic::SetBackgroundColour(ce::COLORREF colour) {
    backgroundColour_ = colour;
    brush_.Reset(ce::CreateSolidBrush(colour));
    if (Handle() != nullptr) ce::InvalidateRect(Handle(), nullptr, ce::TRUE);
}

ce::HBRUSH CColorStatic::OnReflectedCtlColor(ce::UINT, ce::HDC dc) {
    ce::SetTextColor(dc, textColour_);
    ce::SetBkColor(dc, backgroundColour_);
    return brush_.Get();
}

}  // namespace zemrick
