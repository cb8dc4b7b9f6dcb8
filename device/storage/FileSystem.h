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
//
// Every change passes the medium (Medium.h) one step at a time, so a full
// store or a power cut acts where it would on the device. "\Storage Card"
// is a volume of its own: the store's fullness leaves it alone, a file
// moves there (or back) as a copy and a deletion, a folder not at all
// (ERROR_NOT_SAME_DEVICE), and a file cannot be replaced in one step there
// (ERROR_NOT_SUPPORTED), as the platform does that only in its object store.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/storage/Medium.h"
#include "platform/api/types.h"

namespace device {

// The platform's error code for a failed host call: a full medium gives
// ERROR_DISK_FULL, one without power ERROR_NOT_READY.
ce::DWORD HostError(int error, ce::DWORD when_missing);

// An open host file. Move-only; closes its descriptor when destroyed.
class HostFile {
public:
    HostFile() = default;
    explicit HostFile(int fd) : fd_(fd) {}
    // Writes go to the medium a block a step; in_store: the file lies in the
    // store (not on the storage card), where growing it needs room.
    HostFile(int fd, std::shared_ptr<Medium> medium, bool in_store)
        : fd_(fd), medium_(std::move(medium)), in_store_(in_store) {}
    HostFile(HostFile&& other) noexcept;
    HostFile& operator=(HostFile&& other) noexcept;
    HostFile(const HostFile&) = delete;
    HostFile& operator=(const HostFile&) = delete;
    ~HostFile();

    bool IsOpen() const { return fd_ >= 0; }
    // Each returns -1 on a host failure (errno set).
    std::int64_t Read(void* buffer, std::size_t bytes);          // short only at the end
    // All or -1; a write of several blocks that fails may leave its first
    // blocks written (errno ENOSPC: the store is full; EIO: no power).
    std::int64_t Write(const void* buffer, std::size_t bytes);
    std::int64_t Seek(std::int64_t offset, int origin);          // origin 0 set, 1 current, 2 end
    std::int64_t Tell() const;
    void Close();

private:
    bool WriteAll(const char* from, std::size_t bytes);
    bool Grows(std::size_t bytes) const;

    int fd_ = -1;
    std::shared_ptr<Medium> medium_;
    bool in_store_ = true;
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
    // A medium of its own when none is given.
    explicit FileSystem(std::filesystem::path host_root, std::shared_ptr<Medium> medium = nullptr);

    // Lays out a fresh device folder: empties host_root (making it when
    // missing) and copies the image folder tree into it, leaving out files
    // named ".keep" and symbolic links. Null with *error set on failure.
    static std::unique_ptr<FileSystem> CreateFromImage(const std::filesystem::path& image_dir,
                                                       const std::filesystem::path& host_root,
                                                       std::string* error = nullptr);

    const std::filesystem::path& HostRoot() const { return host_root_; }
    Medium& medium() const { return *medium_; }

    // Every operation returns ERROR_SUCCESS or the platform's error code.
    ce::DWORD OpenFile(std::u16string_view path, FileOpenMode mode, HostFile* file);
    ce::DWORD CreateDirectory(std::u16string_view path);
    // Makes the folder and any missing folders above it; an existing folder is fine.
    ce::DWORD CreateDirectories(std::u16string_view path);
    ce::DWORD RemoveDirectory(std::u16string_view path);
    ce::DWORD DeleteFile(std::u16string_view path);
    ce::DWORD MoveFile(std::u16string_view from, std::u16string_view to);
    // Puts the file at source in place of the existing file at dest in one
    // step (one host rename); in the store only.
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
    ce::DWORD MoveAcrossVolumes(Located& source, Located& target);
    ce::DWORD CopyLocated(const Located& source, const Located& target, bool fail_if_exists);
    // One step of a change: change() runs only when the medium lets it, and
    // counts as a step when it succeeds.
    template <typename Change>
    ce::DWORD Step(bool needs_room, Change change);

    std::filesystem::path host_root_;
    std::shared_ptr<Medium> medium_;
    std::mutex mutex_;  // serialises lookups with changes of names
};

}  // namespace device
