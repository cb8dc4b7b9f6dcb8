// The device's file system: a host folder seen as the device's "\".
//
// Device paths resolve ignoring letter case on top of the host's
// case-sensitive names: each component is matched against the existing host
// entries, an existing entry's spelling wins and a new entry takes the
// spelling given. Nothing outside the host folder can be reached: "." and
// ".." components, drive letters, UNC names, host paths (a leading '/') and
// NUL characters are refused,
// and no symbolic link is ever followed (every component is opened relative
// to its parent with O_NOFOLLOW). Thread-safe.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/types.h"

namespace device {

// An open host file. Move-only; closes its descriptor when destroyed.
class HostFile {
public:
    HostFile() = default;
    explicit HostFile(int fd) : fd_(fd) {}
    HostFile(HostFile&& other) noexcept;
    HostFile& operator=(HostFile&& other) noexcept;
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;
    ~HostFile();

    bool IsOpen() const { return fd_ >= 0; }
    // Each returns -1 on a host failure (errno set).
    std::int64_t Read(void* buffer, std::size_t bytes);          // short only at the end
    std::int64_t Write(const void* buffer, std::size_t bytes);   // all or -1
    std::int64_t Seek(std::int64_t offset, int origin);          // origin 0 set, 1 current, 2 end
    std::int64_t Tell() const;
    void Close();

private:
    int fd_ = -1;
};

struct FileOpenMode {
    bool read = false;
    bool write = false;
    bool create = false;    // make the file when it is missing
    bool truncate = false;  // empty an existing file
    bool append = false;    // every write goes to the end
};

struct FindEntry {
    std::u16string name;
    ce::DWORD attributes = 0;  // FILE_ATTRIBUTE_DIRECTORY or FILE_ATTRIBUTE_NORMAL
    std::uint64_t size = 0;
};

class FileSystem {
public:
    explicit FileSystem(std::filesystem::path host_root);

    // Lays out a fresh device folder: empties host_root (making it when
    // missing) and copies the image folder tree into it, leaving out files
    // named ".keep" and symbolic links. Null with *error set on failure.
    static std::unique_ptr<FileSystem> CreateFromImage(const std::filesystem::path& image_dir,
                                                       const std::filesystem::path& host_root,
                                                       std::string* error = nullptr);

    const std::filesystem::path& HostRoot() const { return host_root_; }

    // Every operation returns ERROR_SUCCESS or the platform's error code.
    ce::DWORD OpenFile(std::u16string_view path, FileOpenMode mode, HostFile* file);
    ce::DWORD CreateDirectory(std::u16string_view path);
    // Makes the folder and any missing folders above it; an existing folder is fine.
    ce::DWORD CreateDirectories(std::u16string_view path);
    ce::DWORD RemoveDirectory(std::u16string_view path);
    ce::DWORD DeleteFile(std::u16string_view path);
    ce::DWORD MoveFile(std::u16string_view from, std::u16string_view to);
    // Puts the file at source in place of the existing file at dest with one host rename.
    ce::DWORD ReplaceFile(std::u16string_view dest, std::u16string_view source);
    ce::DWORD CopyFile(std::u16string_view from, std::u16string_view to, bool fail_if_exists);
    ce::DWORD GetAttributes(std::u16string_view path, ce::DWORD* attributes);
    // The entries of a folder matching the pattern's last component, sorted by
    // name ignoring case; ERROR_FILE_NOT_FOUND when none matches.
    ce::DWORD Find(std::u16string_view pattern, std::vector<FindEntry>* entries);

    // Whole-file helpers for the device's own tools (scenarios, the shell).
    ce::DWORD ReadWholeFile(std::u16string_view path, std::string* bytes);
    ce::DWORD WriteWholeFile(std::u16string_view path, std::string_view bytes, bool make_folders);

    // The host path that a device path names now: existing entries in their
    // host spelling, a missing last component as given. Nullopt when the path
    // is refused or its folder is missing.
    std::optional<std::filesystem::path> HostPath(std::u16string_view path);

private:
    class Fd;
    struct Located;

    ce::DWORD OpenFolder(const std::vector<std::u16string>& components, std::size_t count, Fd* out) const;
    ce::DWORD Locate(const std::vector<std::u16string>& components, Located* out) const;
    ce::DWORD OpenFileLocked(std::u16string_view path, FileOpenMode mode, HostFile* file);
    ce::DWORD CreateDirectoriesLocked(std::u16string_view path);
    ce::DWORD RemoveEntry(std::u16string_view path, bool folder);

    std::filesystem::path host_root_;
    std::mutex mutex_;  // serialises lookups with changes of names
};

}  // namespace device
