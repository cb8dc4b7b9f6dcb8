/*
 * Skins a dialog page when it opens, then walks its direct child windows and sends each one the
 * page font.
 */
#include "options/shell/PlaceholderPage.h"

namespace zemrick {

bool CPlaceholderPage::OnInitDialog() {
    CSkinPage::OnInitDialog();
    SetupSkin();
    return true;
}

void CPlaceholderPage::SetupSkin() {
    CSkinPage::SetupSkin();
    for (ce::HWND c = ce::GetWindow(Handle(), ce::GW_CHILD); c != nullptr; c = ce::GetWindow(c, ce::GW_HWNDNEXT))
        ce::SendMessage(c, ce::WM_SETFONT, reinterpret_cast<ce::WPARAM>(Font()), ce::TRUE);
}

}  // namespace zemrick
