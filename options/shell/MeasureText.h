// The size of a text in a font, as every layout of the settings application
// measures it.
#pragma once

#include <string>

#include "platform/api/gdi.h"

namespace zemrick {

// Selects font into a display context of the thread's main window (the
// screen's when there is none), measures all of text and restores the DC.
ce::SIZE MeasureText(ce::HFONT font, const std::u16string& text);

}  // namespace zemrick
