/*
 * Measures text by borrowing a display context just long enough to select the font and ask the
 * platform for the extent.
 */
#include "options/shell/MeasureText.h"

#include "platform/classlib/Gdi.h"
#include "platform/classlib/Window.h"

namespace zemrick {

ce::SIZE MeasureText(ce::HFONT font, const std::u16string& text) {
    classlib::Window* main = classlib::Window::MainWindowOfThread();
    classlib::ClientDc dc(main != nullptr ? main->Handle() : nullptr);
    ce::SIZE size;
    if (dc.Get() == nullptr) return size;
    ce::HGDIOBJ previous = ce::SelectObject(dc.Get(), font);
    ce::GetTextExtentPoint32(dc.Get(), text.c_str(), static_cast<int>(text.size()), &size);
    // The font is taken out again before dc is destroyed; a null previous means the selection
    // failed.
    if (previous != nullptr) ce::SelectObject(dc.Get(), previous);
    return size;
}

}  // namespace zemrick
