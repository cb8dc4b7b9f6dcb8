// The edits the Touch and Alt-Tab pages make to their sorted list boxes.
#pragma once

#include <string>
#include <vector>

#include "platform/classlib/Controls.h"
#include "platform/classlib/ListControls.h"

namespace zemrick {

// The size of a window as it stands now.
ce::SIZE WindowSize(const classlib::Window& window);
// The entries in display order.
std::vector<std::u16string> ListEntries(const classlib::ListBox& list);
// Deletes the selected entry and selects the one now at its place, or the
// one before it when the last entry went. False when nothing was selected.
bool RemoveSelectedEntry(classlib::ListBox& list);
// "Remove" only with a selection, "Remove All" only with entries.
void EnableRemoveButtons(const classlib::ListBox& list, classlib::Button& remove, classlib::Button& removeAll);

// Adds name unless some entry begins with it, letter case ignored (the list
// box's prefix search from the first entry); answers the entry found or
// added, or LB_ERR.
int AddProgramOnce(classlib::ListBox& list, const std::u16string& name);
// What the Touch page does with the installed-programs picker's answer, given
// the targets of the shortcuts it showed and of those left checked: an entry
// that a shown shortcut's target contains (case-sensitive) goes unless a
// checked one's contains it too; then each checked shortcut's program name
// is added once and selected, unless an APP line cannot hold it. Entries no
// shown shortcut covers stay.
void ApplyPickedPrograms(classlib::ListBox& list, const std::vector<std::u16string>& shownTargets,
                         const std::vector<std::u16string>& checkedTargets);

}  // namespace zemrick
