// The Start Menu's program shortcuts, as the installed-programs picker
// lists them.
#pragma once

#include <string>
#include <vector>

namespace zemrick {

// Appends to list the full path of every shortcut file below folder (a path
// without a trailing backslash), subfolders first where the platform lists
// them, whose name holds ".lnk" and whose target holds ".exe" (both
// case-sensitive). A folder whose listing cannot start, or whose path leaves
// no room for a pattern within the platform's path limit, adds nothing and
// says nothing; a listing that breaks off with an error other than the end of
// the entries shows the scan error once for that folder and the scan goes on.
void ScanStartMenu(const std::u16string& folder, std::vector<std::u16string>& list);
// The shortcut's name as the picker shows it: every ".lnk" removed
// (case-sensitive), then the text after the last backslash.
std::u16string ShortcutDisplayName(const std::u16string& shortcutPath);
// Sorts shortcut paths by their file names (".lnk" included), ignoring case.
void SortByFileName(std::vector<std::u16string>& paths);
// The Start Menu folder, made when it is missing; "" when there is none.
std::u16string StartMenuFolder();

}  // namespace zemrick
