// A static text in colours of its own: when its parent is asked for the
// text's colours, the text answers with its own.
#pragma once

#include "platform/classlib/Controls.h"
#include "platform/classlib/Gdi.h"

namespace zemrick {

class CColorStatic : public classlib::Static {
public:
    CColorStatic();

    // Redraws the text in the new colour.
    void SetTextColour(ce::COLORREF colour);
    // Replaces the background brush and redraws.
    void SetBackgroundColour(ce::COLORREF colour);
    ce::COLORREF TextColour() const { return textColour_; }
    ce::COLORREF BackgroundColour() const { return backgroundColour_; }

protected:
    ce::HBRUSH OnReflectedCtlColor(ce::UINT msg, ce::HDC dc) override;

private:
    ce::COLORREF textColour_;
    ce::COLORREF backgroundColour_;
    classlib::Brush brush_;
};

}  // namespace zemrick
