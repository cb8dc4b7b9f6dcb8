// The file browser's folder tree: it starts at "\" and reads a folder only
// when it is first opened, listing its subfolders and the files that pass an
// extension filter, with the icons of the system's small image list.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/classlib/ListControls.h"

namespace zemrick {

// Whether a file name passes the filter: with ".*" every name does;
// otherwise its extension (after the last "."; the whole name without one)
// in small letters must occur in the filter text, which is written in small
// letters.
bool PassesFilter(std::u16string_view name, std::u16string_view filter);
// A folder path and a name joined by exactly one backslash; an empty folder
// gives the name alone.
std::u16string JoinFolderPath(std::u16string_view folder, std::u16string_view name);
// The folder path of an item from its texts and its ancestors', root first:
// joined by single backslashes, with one in front and one at the end.
std::u16string FolderPathOfTexts(const std::vector<std::u16string>& rootFirst);
// The full path of a selected item from its texts and its ancestors', root
// first ("\" for the root alone).
std::u16string SelectedPathOfTexts(const std::vector<std::u16string>& rootFirst);
// Whether the file information of the path names a file: it can be read
// and its type is none of "Folder", "System Folder", "Removable Storage".
bool IsFile(const std::u16string& path);

class CFileTreeCtrl : public classlib::TreeView {
public:
    // An item's parameter: a folder that holds something to show, or a file
    // (or a folder with nothing to show).
    enum Kind : ce::LPARAM { kFolderWithContent = 0, kLeaf = 1 };

    CFileTreeCtrl();

    // Sets the filter, installs the system's small image list and inserts
    // and expands the root "\". False when the image list or the root
    // cannot be set up (the tree stays empty).
    bool Initialise(const std::u16string& filter);
    // The full path of the selected item; "" when none is selected.
    std::u16string SelectedPath() const;
    // Fills a folder item when it has no children yet, as its first
    // expansion does: one listing of the folder, the wait cursor meanwhile,
    // the tree's redrawing off while the items go in.
    void FillOnDemand(ce::HTREEITEM item);

    const std::u16string& Filter() const { return filter_; }
    const std::u16string& CurrentFolder() const { return currentFolder_; }

protected:
    // The expanding notification, reflected from the parent: an expansion
    // fills the item on demand and is always allowed.
    bool OnReflectedNotify(const ce::NMHDR* header, ce::LRESULT* result) override;

private:
    // Inserts an entry of CurrentFolder under parent; null when it is "."
    // or "..", or when its icon cannot be looked up.
    ce::HTREEITEM InsertEntry(const std::u16string& name, Kind kind, ce::HTREEITEM parent);
    void FillFolder(const std::u16string& pattern, ce::HTREEITEM parent);
    bool HasContent(const std::u16string& name) const;
    // The texts of an item and its ancestors, root first.
    std::vector<std::u16string> TextsFromRoot(ce::HTREEITEM item) const;
    // The system image list goes back to the system, never freed here.
    void Release();

    std::u16string filter_;
    std::u16string currentFolder_;
    int folderIcon_ = -1;
    ce::HIMAGELIST imageList_ = nullptr;
};

}  // namespace zemrick
