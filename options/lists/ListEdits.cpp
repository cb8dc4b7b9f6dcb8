/*
 * Gives the list pages their shared operations on list boxes: reading, removing, adding once and
 * merging the picker's result. The functions keep no state of their own; the list box is the only
 * record, so counts and positions are asked of it afresh as it changes.
 */
#include "options/lists/ListEdits.h"

#include "options/lists/ProgramNames.h"
#include "options/shell/ConfigFile.h"

namespace zemrick {

namespace {

bool AnyContains(const std::vector<std::u16string>& targets, const std::u16string& entry) {
    for (const std::u16string& target : targets)
        if (Contains(target, entry)) return true;
    return false;
}

}  // namespace

ce::SIZE WindowSize(const classlib::Window& window) {
    ce::RECT r;
    ce::GetWindowRect(window.Handle(), &r);
    return ce::SIZE{r.right - r.left, r.bottom - r.top};
}

std::vector<std::u16string> ListEntries(const classlib::ListBox& list) {
    std::vector<std::u16string> entries;
    const int count = list.GetCount();
    for (int i = 0; i < count; ++i) entries.push_back(list.GetText(i));
    return entries;
}

bool RemoveSelectedEntry(classlib::ListBox& list) {
    const int selected = list.GetCurSel();
    if (selected < 0) return false;
    const int left = list.DeleteString(selected);
    // DeleteString returns how many entries are left. Removing entry 1 of five leaves 4, and 1
    // stays selected, now the entry that followed. Removing entry 4, the last, selects 3. With
    // none left there is nothing to select.
    if (left > 0) list.SetCurSel(selected < left ? selected : left - 1);
    return true;
}

void EnableRemoveButtons(const classlib::ListBox& list, classlib::Button& remove, classlib::Button& removeAll) {
    remove.Enable(list.GetCurSel() >= 0);
    removeAll.Enable(list.GetCount() > 0);
}

int AddProgramOnce(classlib::ListBox& list, const std::u16string& name) {
    // Starting at -1 searches the whole list. The caller gets a position to select whether the
    // name was found or added.
    const int found = list.FindString(-1, name);
    return found >= 0 ? found : list.AddString(name);
}

void ApplyPickedPrograms(classlib::ListBox& list, const std::vector<std::u16string>& shownTargets,
                         const std::vector<std::u16string>& checkedTargets) {
    // Removes what the user unchecked. With "calc.exe" and "my.exe" listed, a shown
    // "\Windows\calc.exe" left unchecked takes out "calc.exe"; "my.exe" stays, because no shown
    // target contains it. The index moves on only past entries that are kept.
    for (int i = 0; i < list.GetCount();) {
        const std::u16string entry = list.GetText(i);
        if (AnyContains(shownTargets, entry) && !AnyContains(checkedTargets, entry))
            list.DeleteString(i);  // the next entry moves into its place
        else
            ++i;
    }
    for (const std::u16string& target : checkedTargets) {
        const std::optional<std::u16string> name = ProgramNameOfTarget(target);
        // A name too long for an APP line would be listed and lost at saving.
        if (!name || !IsWritableEntry(u"APP", *name) || list.FindString(-1, *name) >= 0) continue;
        // Two checked targets with the same name add one entry, since the second finds the first.
        // The last name added ends up selected.
        const int added = list.AddString(*name);
        if (added >= 0) list.SetCurSel(added);
    }
}

}  // namespace zemrick
