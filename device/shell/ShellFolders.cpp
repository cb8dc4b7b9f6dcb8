// Special folders, shortcut targets and file information.
#include <algorithm>

#include "device/core/Programs.h"
#include "device/shell/SystemIcons.h"
#include "device/storage/FileSystem.h"
#include "device/storage/Shortcut.h"
#include "device/storage/Storage.h"
#include "platform/api/files.h"
#include "platform/api/shell.h"

namespace {

using namespace ce;

struct SpecialFolder {
    int csidl;
    const char16_t* path;
};

// Paths have no trailing backslash and go to the caller just as written here.
constexpr SpecialFolder kSpecialFolders[] = {
    {CSIDL_PROGRAMS, u"\\Windows\\Start Menu\\Programs"},
    {CSIDL_PERSONAL, u"\\My Documents"},
    {CSIDL_STARTMENU, u"\\Windows\\Start Menu"},
    {CSIDL_WINDOWS, u"\\Windows"},
    {CSIDL_PROGRAM_FILES, u"\\Program Files"},
};

// Folders the shell names by what they are rather than "Folder".
struct NamedFolder {
    const char16_t* path;
    const char16_t* type;
};

// Matched against the whole path without regard to case, so a folder inside \Windows is still a
// plain "Folder".
constexpr NamedFolder kNamedFolders[] = {
    {u"\\Windows", u"System Folder"},
    {u"\\Storage Card", u"Removable Storage"},
};

// Room counts the closing zero and must be at least 1, since room - 1 would wrap at 0. Longer text
// is cut silently: "Folder" with room 5 becomes "Fold".
void copy_out(const std::u16string& text, WCHAR* out, std::size_t room) {
    std::size_t n = std::min(text.size(), room - 1);
    std::copy_n(text.data(), n, out);
    out[n] = 0;
}

// Changes only a to z; other letters stay as they are.
std::u16string upper(std::u16string s) {
    for (char16_t& c : s)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    return s;
}

}  // namespace

namespace ce {

// The folder must exist, or be made when create is set; a known csidl alone isn't enough. The path
// buffer must have room for MAX_PATH characters.
BOOL SHGetSpecialFolderPath(HWND, LPWSTR path, int csidl, BOOL create) {
    const SpecialFolder* folder = nullptr;
    for (const SpecialFolder& f : kSpecialFolders)
        if (f.csidl == csidl) folder = &f;
    if (folder == nullptr || path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    device::StorageLease lease;
    if (lease.fs() == nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    DWORD attributes = 0;
    // A file with the folder's name doesn't count as the folder.
    bool present = lease.fs()->GetAttributes(folder->path, &attributes) == ERROR_SUCCESS &&
                   (attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (!present && create) present = lease.fs()->CreateDirectories(folder->path) == ERROR_SUCCESS;
    if (!present) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    copy_out(folder->path, path, MAX_PATH);
    return TRUE;
}

// Gives the command as the shortcut holds it, cut to maxCount - 1 characters. Any failure to read
// the file is reported as not found, and unreadable contents as a bad format.
BOOL SHGetShortcutTarget(LPCWSTR shortcut, LPWSTR target, int maxCount) {
    if (shortcut == nullptr || target == nullptr || maxCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    device::StorageLease lease;
    std::string bytes;
    if (lease.fs() == nullptr || lease.fs()->ReadWholeFile(shortcut, &bytes) != ERROR_SUCCESS) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    std::optional<std::u16string> command = device::ParseShortcut(bytes);
    if (!command) {
        SetLastError(ERROR_BAD_FORMAT);
        return FALSE;
    }
    copy_out(*command, target, static_cast<std::size_t>(maxCount));
    return TRUE;
}

// Fills only the fields that flags ask for and leaves the rest of info untouched. Zero means
// failure.
UINT_PTR SHGetFileInfo(LPCWSTR path, DWORD attributes, SHFILEINFO* info, UINT size, UINT flags) {
    if (path == nullptr || info == nullptr || size < sizeof(SHFILEINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Trailing backslashes go, so that "\Windows\" matches the named folders, but a lone "\" stays
    // as the root.
    std::u16string p = path;
    while (p.size() > 1 && p.back() == u'\\') p.pop_back();
    // With SHGFI_USEFILEATTRIBUTES the caller's attributes are taken at their word and the file
    // needn't exist. Otherwise the stored ones replace them, and everything below uses those.
    if (!(flags & SHGFI_USEFILEATTRIBUTES)) {
        device::StorageLease lease;
        if (lease.fs() == nullptr || lease.fs()->GetAttributes(p, &attributes) != ERROR_SUCCESS) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return 0;
        }
    }
    std::u16string name = device::file_name_of(p);
    // When the path has no last name, the path itself is shown.
    if (flags & SHGFI_DISPLAYNAME) copy_out(name.empty() ? p : name, info->szDisplayName, 260);
    if (flags & SHGFI_ATTRIBUTES) info->dwAttributes = attributes;
    if (flags & SHGFI_TYPENAME) {
        std::u16string type;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
            type = u"Folder";
            for (const NamedFolder& f : kNamedFolders)
                if (device::equal_ignore_case(p, f.path)) type = f.type;
        } else {
            // "setup.exe" gives "Application", "notes.txt" gives "TXT File", and both "readme" and
            // "readme." give "File".
            auto dot = name.rfind(u'.');
            std::u16string ext = dot == std::u16string::npos ? u"" : upper(name.substr(dot + 1));
            type = ext == u"EXE" ? u"Application" : ext.empty() ? u"File" : ext + u" File";
        }
        copy_out(type, info->szTypeName, 80);
    }
    bool small = (flags & SHGFI_SMALLICON) != 0;
    if (flags & (SHGFI_SYSICONINDEX | SHGFI_ICON)) info->iIcon = device::system_icon_index(p, attributes);
    if (flags & SHGFI_ICON) info->hIcon = device::make_file_icon(p, attributes, small);
    // The result is then the image list that iIcon counts in, in the size asked for, instead of 1.
    if (flags & SHGFI_SYSICONINDEX) return reinterpret_cast<UINT_PTR>(device::system_image_list(small));
    return 1;
}

}  // namespace ce
