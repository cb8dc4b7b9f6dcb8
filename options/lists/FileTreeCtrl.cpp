/*
 * Fills a tree view with folders and filtered files, one level at a time. Initialise inserts the
 * root and expands it. An expansion comes back through OnReflectedNotify to FillOnDemand, which
 * sets currentFolder_ and then has FillFolder list that folder. InsertEntry and HasContent build
 * their paths from currentFolder_, so it has to be right before either runs. An item keeps only
 * its own name, so its full path is put together again from the texts between it and the root.
 */
#include "options/lists/FileTreeCtrl.h"

#include <algorithm>

#include "options/lists/ProgramNames.h"
#include "options/shell/WideText.h"
#include "platform/api/files.h"
#include "platform/api/shell.h"

namespace zemrick {

namespace {

constexpr ce::UINT kFileInfoFlags = ce::SHGFI_ICON | ce::SHGFI_TYPENAME | ce::SHGFI_SMALLICON;  // 0x501
constexpr char16_t kRoot[] = u"\\";
constexpr char16_t kEverything[] = u"*.*";

bool EndsWithBackslash(std::u16string_view text) { return !text.empty() && text.back() == u'\\'; }

// The icon index of a path in the system image list, or -1. The icon that
// the query makes is the caller's: it goes at once.
int IconOf(const std::u16string& path) {
    ce::SHFILEINFO info;
    if (ce::SHGetFileInfo(path.c_str(), 0, &info, sizeof info, kFileInfoFlags) == 0) return -1;
    if (info.hIcon != nullptr) ce::DestroyIcon(info.hIcon);
    return info.iIcon;
}

// Calls fn(entry) for each entry a pattern lists until it answers false.
template <class Fn>
void ForEachEntry(const std::u16string& pattern, Fn fn) {
    ce::WIN32_FIND_DATA entry;
    ce::HANDLE find = ce::FindFirstFile(pattern.c_str(), &entry);
    if (find == ce::INVALID_HANDLE_VALUE) return;
    do {
        // Forces an end on the name, because the callbacks read it as a null-terminated string.
        entry.cFileName[ce::MAX_PATH - 1] = u'\0';
        if (!fn(entry)) break;
    } while (ce::FindNextFile(find, &entry));
    // Reached after the last entry and after an early stop by fn alike, so the search handle is
    // closed on both ways out.
    ce::FindClose(find);
}

bool IsFolder(const ce::WIN32_FIND_DATA& entry) { return (entry.dwFileAttributes & ce::FILE_ATTRIBUTE_DIRECTORY) != 0; }

}  // namespace

bool PassesFilter(std::u16string_view name, std::u16string_view filter) {
    if (filter == u".*") return true;
    const std::size_t dot = name.rfind(u'.');
    // "calc.EXE" has its last dot at 4 and gives "EXE", which matches the filter "exe;lnk" at
    // position 0. "README" has no dot and is compared whole. A name that ends in a dot gives an
    // empty extension, which fits at position 0 of whatever filter is set.
    const std::u16string_view extension = dot == std::u16string_view::npos ? name : name.substr(dot + 1);
    // The filter is written in small letters, so the extension in small
    // letters occurs in it exactly where a stretch of it equals the
    // extension without regard to case.
    if (extension.size() > filter.size()) return false;
    for (std::size_t at = 0; at + extension.size() <= filter.size(); ++at)
        if (EqualIgnoringCase(filter.substr(at, extension.size()), extension)) return true;
    return false;
}

std::u16string JoinFolderPath(std::u16string_view folder, std::u16string_view name) {
    std::u16string path(folder);
    if (!path.empty() && !EndsWithBackslash(path)) path += u'\\';
    path += name;
    return path;
}

std::u16string FolderPathOfTexts(const std::vector<std::u16string>& rootFirst) {
    std::u16string path;
    // {"\", "Windows", "Start Menu"} grows from "\" to "\Windows" to "\Windows\Start Menu", and
    // the last step below adds the closing backslash. An empty list comes out as "\".
    for (const std::u16string& text : rootFirst) path = JoinFolderPath(path, text);
    if (path.empty() || path.front() != u'\\') path.insert(path.begin(), u'\\');
    if (!EndsWithBackslash(path)) path += u'\\';
    return path;
}

std::u16string SelectedPathOfTexts(const std::vector<std::u16string>& rootFirst) {
    if (rootFirst.empty()) return u"";
    // Builds from the item upwards: "calc.exe", then "Windows\calc.exe", then "\Windows\calc.exe".
    // The root's text is itself a backslash, so it is put in front without another one; otherwise
    // the path would start with two.
    std::u16string path = rootFirst.back();
    for (auto ancestor = rootFirst.rbegin() + 1; ancestor != rootFirst.rend(); ++ancestor)
        path = *ancestor == kRoot ? kRoot + path : *ancestor + u"\\" + path;
    return path;
}

bool IsFile(const std::u16string& path) {
    ce::SHFILEINFO info;
    if (ce::SHGetFileInfo(path.c_str(), 0, &info, sizeof info, kFileInfoFlags) == 0) return false;
    if (info.hIcon != nullptr) ce::DestroyIcon(info.hIcon);
    // Ends the type text before it becomes a view, whose length is found by looking for the
    // terminator.
    info.szTypeName[std::size(info.szTypeName) - 1] = u'\0';
    const std::u16string_view type = info.szTypeName;
    for (const char16_t* folderType : {u"Folder", u"System Folder", u"Removable Storage"})
        if (EqualIgnoringCase(type, folderType)) return false;
    return true;
}

CFileTreeCtrl::CFileTreeCtrl() {
    // Release runs before the default handling, while the window can still take the messages that
    // detach the image list and delete the items.
    OnMessage(ce::WM_DESTROY, [this](ce::WPARAM, ce::LPARAM) {
        Release();
        return Default();
    });
}

bool CFileTreeCtrl::Initialise(const std::u16string& filter) {
    // The filter has to be in place before the root expands below, since FillFolder and HasContent
    // test file names against it.
    filter_ = filter;
    if (GetImageList(ce::TVSIL_NORMAL) != nullptr) SetImageList(nullptr, ce::TVSIL_NORMAL);
    ce::SHFILEINFO info;
    // With SHGFI_SYSICONINDEX the call returns the handle of the system image list, not just a
    // success flag, hence the cast. The list belongs to the system, and the icon indexes from
    // IconOf count within it.
    imageList_ = reinterpret_cast<ce::HIMAGELIST>(
        ce::SHGetFileInfo(kRoot, 0, &info, sizeof info, ce::SHGFI_SYSICONINDEX | ce::SHGFI_SMALLICON));
    if (imageList_ == nullptr) return false;
    SetImageList(imageList_, ce::TVSIL_NORMAL);
    // The root passes through InsertEntry like other entries. On a first call currentFolder_ is
    // still empty, so the joined path used for the icon is "\" itself.
    ce::HTREEITEM root = InsertEntry(kRoot, kFolderWithContent, ce::TVI_ROOT);
    if (root == nullptr) return false;
    Expand(root, ce::TVE_EXPAND);
    return true;
}

std::u16string CFileTreeCtrl::SelectedPath() const {
    ce::HTREEITEM selected = GetSelectedItem();
    return selected == nullptr ? u"" : SelectedPathOfTexts(TextsFromRoot(selected));
}

bool CFileTreeCtrl::OnReflectedNotify(const ce::NMHDR* header, ce::LRESULT* result) {
    if (header->code != ce::TVN_ITEMEXPANDING) return false;
    const auto* change = reinterpret_cast<const ce::NMTREEVIEW*>(header);
    // The same notification announces a collapse, which must not read the disk; only an expansion
    // fills the item. FALSE in the result lets the tree carry on in either case.
    if ((change->action & ce::TVE_EXPAND) != 0) FillOnDemand(change->itemNew.hItem);
    *result = ce::FALSE;
    return true;
}

// A folder is read once per dialog: later expansions show what was read.
void CFileTreeCtrl::FillOnDemand(ce::HTREEITEM item) {
    ce::HCURSOR previous = ce::SetCursor(ce::LoadCursor(nullptr, ce::IDC_WAIT));
    // An item without children counts as not yet read; once it has some, the folder is not listed
    // again.
    if (GetChildItem(item) == nullptr) {
        currentFolder_ = FolderPathOfTexts(TextsFromRoot(item));
        // currentFolder_ ends in a backslash, so the pattern is plain concatenation: "\Windows\"
        // gives "\Windows\*.*".
        FillFolder(currentFolder_ + kEverything, item);
    }
    ce::SetCursor(previous);
}

ce::HTREEITEM CFileTreeCtrl::InsertEntry(const std::u16string& name, Kind kind, ce::HTREEITEM parent) {
    if (name == u"." || name == u"..") return nullptr;
    // The name is relative to currentFolder_, so parent must be the item of that same folder, or
    // the icon would be looked up for another path.
    const std::u16string path = JoinFolderPath(currentFolder_, name);
    int icon;
    if (kind == kFolderWithContent) {
        // The first folder's icon serves every folder with content.
        if (folderIcon_ == -1) folderIcon_ = IconOf(path);
        icon = folderIcon_;
    } else {
        icon = IconOf(path);
    }
    if (icon == -1) return nullptr;
    ce::TVINSERTSTRUCT insert;
    insert.hParent = parent;
    // The tree sorts folders with content itself. Leaves are appended, so they stand in the order
    // FillFolder inserts them, which is why it sorts the files beforehand.
    insert.hInsertAfter = kind == kFolderWithContent ? ce::TVI_SORT : ce::TVI_LAST;
    insert.item.mask = ce::TVIF_TEXT | ce::TVIF_IMAGE | ce::TVIF_SELECTEDIMAGE | ce::TVIF_CHILDREN | ce::TVIF_PARAM;
    insert.item.pszText = const_cast<ce::LPWSTR>(name.c_str());
    insert.item.iImage = icon;
    insert.item.iSelectedImage = icon;
    // Claiming a child makes the tree show an expand button before anything below the folder has
    // been read. Without it the user would have nothing to open, and the folder would not be
    // filled.
    insert.item.cChildren = kind == kFolderWithContent ? 1 : 0;
    insert.item.lParam = kind;
    return InsertItem(insert);
}

void CFileTreeCtrl::FillFolder(const std::u16string& pattern, ce::HTREEITEM parent) {
    // The names are gathered before the first insertion: the files still have to be sorted, and
    // the search on this folder is closed before HasContent opens one for each subfolder.
    std::vector<std::u16string> folders, files;
    ForEachEntry(pattern, [&](const ce::WIN32_FIND_DATA& entry) {
        if (IsFolder(entry)) folders.push_back(entry.cFileName);
        else if (PassesFilter(entry.cFileName, filter_)) files.push_back(entry.cFileName);
        return true;
    });
    SetRedraw(false);
    for (const std::u16string& folder : folders)
        InsertEntry(folder, HasContent(folder) ? kFolderWithContent : kLeaf, parent);
    // Files follow the folders in case-insensitive order; names equal but
    // for case keep the order the listing gave them.
    std::stable_sort(files.begin(), files.end(), [](const std::u16string& a, const std::u16string& b) {
        return LessIgnoringCase(a, b);
    });
    for (const std::u16string& file : files) InsertEntry(file, kLeaf, parent);
    SetRedraw(true);
}

// A folder has content as soon as its listing shows a subfolder or a file
// that passes the filter; the rest of it is not read.
bool CFileTreeCtrl::HasContent(const std::u16string& name) const {
    // Stays false when the folder is empty or cannot be listed; FillFolder then inserts it as a
    // leaf, without an expand button.
    bool content = false;
    ForEachEntry(JoinFolderPath(currentFolder_, name) + u"\\" + kEverything, [&](const ce::WIN32_FIND_DATA& entry) {
        content = IsFolder(entry) || PassesFilter(entry.cFileName, filter_);
        return !content;
    });
    return content;
}

std::vector<std::u16string> CFileTreeCtrl::TextsFromRoot(ce::HTREEITEM item) const {
    std::vector<std::u16string> texts;
    // Climbs from the item to the root, so the texts arrive item first and are turned round below.
    for (ce::HTREEITEM i = item; i != nullptr; i = GetParentItem(i)) texts.push_back(GetItemText(i));
    std::reverse(texts.begin(), texts.end());
    return texts;
}

void CFileTreeCtrl::Release() {
    SetImageList(nullptr, ce::TVSIL_NORMAL);
    imageList_ = nullptr;
    DeleteAllItems();
}

}  // namespace zemrick
