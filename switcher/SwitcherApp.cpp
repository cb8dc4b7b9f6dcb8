/*
 * Reads the strip's top, records whether something other than the desktop was in front, then stays
 * in the modal dialog until it closes. Both values are stored before DoModal because the dialog
 * reads them back through CSwitcherApp::Get.
 */
#include "switcher/SwitcherApp.h"

#include <climits>

#include "switcher/SwitcherDlg.h"

namespace pivrane {

int ParseStripTop(const std::u16string& commandLine) {
    std::size_t i = 0;
    while (i < commandLine.size() && (commandLine[i] == u' ' || commandLine[i] == u'\t')) ++i;
    bool negative = false;
    if (i < commandLine.size() && (commandLine[i] == u'-' || commandLine[i] == u'+')) negative = commandLine[i++] == u'-';
    long long value = 0;
    for (; i < commandLine.size() && commandLine[i] >= u'0' && commandLine[i] <= u'9'; ++i) {
        value = value * 10 + (commandLine[i] - u'0');
        // Capping after each digit keeps a long number from overflowing. The extra 1 lets
        // -2147483648 through; a positive value is lowered to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

bool CSwitcherApp::InitInstance() {
    strip_top_ = ParseStripTop(CommandLine());
    ce::HWND foreground = ce::GetForegroundWindow();
    ce::HWND desktop = ce::FindWindow(u"DesktopExplorerWindow", nullptr);
    // The platform's per-window shell request for the previous foreground
    // window has no counterpart here; only the input button is remembered.
    if (foreground != desktop) restore_input_button_ = true;
    CSwitcherDlg dialog;
    SetMainWindow(&dialog);
    dialog.DoModal();
    // The dialog is a local object, so the pointer to it must not outlive this call.
    SetMainWindow(nullptr);
    return false;
}

}  // namespace pivrane
