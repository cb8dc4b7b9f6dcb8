/*
 * Carries out the device's file operations on a folder of the host and answers in the device's
 * error codes. An operation takes mutex_, splits the device path into checked components, and has
 * Locate open the parent folder and find the entry; the host calls then work relative to that open
 * folder. Changes run as steps: the medium's Begin may refuse one beforehand, and Done is told
 * only after success. Opened files carry the medium along, so their writes ask it too, block by
 * block. Methods whose names end in Locked, and those taking a Located, rely on the caller holding
 * the mutex.
 */
#include "device/storage/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "device/storage/CaseFold.h"
#include "device/storage/Utf8.h"
#include "platform/api/files.h"

namespace device {

using ce::DWORD;
namespace stdfs = std::filesystem;

// ---- HostFile ----------------------------------------------------------------

HostFile::HostFile(HostFile&& other) noexcept
    : fd_(other.fd_), medium_(std::move(other.medium_)), in_store_(other.in_store_) {
    // The moved-from object must give up the descriptor, or both destructors would close it.
    other.fd_ = -1;
}

HostFile& HostFile::operator=(HostFile&& other) noexcept {
    // Without this check, a move onto itself would close the descriptor and lose it.
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        medium_ = std::move(other.medium_);
        in_store_ = other.in_store_;
        other.fd_ = -1;
    }
    return *this;
}

HostFile::~HostFile() { Close(); }

void HostFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

// Repeats the host's read until the request is met, since one read may return less. A short count
// therefore means the end of the file, which FileStream::Read relies on.
std::int64_t HostFile::Read(void* buffer, std::size_t bytes) {
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, bytes - done);
        if (n < 0) {
            // A signal came before any byte was moved, so the same request is simply repeated.
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<std::int64_t>(done);
}

bool HostFile::WriteAll(const char* from, std::size_t bytes) {
    std::size_t done = 0;
    while (done < bytes) {
        const ssize_t n = ::write(fd_, from + done, bytes - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Whether bytes written where the file stands now would make it longer.
bool HostFile::Grows(std::size_t bytes) const {
    struct stat st {};
    // Where the answer cannot be found out, the write counts as growing, so that the medium is
    // asked for room rather than not. An appending file writes at its end wherever it stands now.
    if (::fstat(fd_, &st) != 0) return true;
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || (flags & O_APPEND)) return true;
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    // In a file of 1000 bytes, writing 100 bytes at 900 ends at 1000 and does not grow it; writing
    // 101 does.
    return at < 0 || at + static_cast<off_t>(bytes) > st.st_size;
}

std::int64_t HostFile::Write(const void* buffer, std::size_t bytes) {
    const char* from = static_cast<const char*>(buffer);
    // A file opened without a medium has no one to ask, so its bytes go out without steps.
    if (!medium_) return WriteAll(from, bytes) ? static_cast<std::int64_t>(bytes) : -1;
    for (std::size_t done = 0; done < bytes;) {
        const std::size_t block = std::min(bytes - done, Medium::kBlockBytes);
        // Growth is judged afresh for each block, as the file position has moved since the last
        // one. An overwrite may thus begin without needing room and need it only for the blocks
        // past the old end. Files on the card do not ask for room.
        if (const DWORD e = medium_->Begin(in_store_ && Grows(block))) {
            // The medium's error is turned into errno because callers read it from there;
            // HostError maps ENOSPC back to ERROR_DISK_FULL and EIO to ERROR_NOT_READY.
            errno = e == ce::ERROR_DISK_FULL ? ENOSPC : EIO;
            return -1;
        }
        // The failed block is not reported as done, while the blocks before it stay in the file.
        if (!WriteAll(from + done, block)) return -1;
        medium_->Done();
        done += block;
    }
    return static_cast<std::int64_t>(bytes);
}

std::int64_t HostFile::Seek(std::int64_t offset, int origin) {
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // origin is an index into kWhence, so it must be checked before the lookup.
    if (origin < 0 || origin > 2) {
        errno = EINVAL;
        return -1;
    }
    return ::lseek(fd_, static_cast<off_t>(offset), kWhence[origin]);
}

std::int64_t HostFile::Tell() const { return ::lseek(fd_, 0, SEEK_CUR); }

// ---- path handling -------------------------------------------------------------

class FileSystem::Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return fd_; }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    // A value of zero or more is owned and closed exactly once; -1 means nothing is held.
    int fd_ = -1;
};

// What Locate finds out about a path. Keeping the parent open ties the later host calls to that
// very folder, even if its path is renamed in between.
struct FileSystem::Located {
    Fd parent;                // the folder holding the last component
    std::string host_name;    // the existing entry's spelling, else the given one
    std::string given_name;   // the spelling given, in UTF-8
    bool exists = false;
    bool in_store = true;     // not on the storage card
    // Meaningful only while exists is true.
    struct stat st {};        // the entry itself, never a link's target
};

namespace {

// MAX_PATH counts the terminating NUL, which a view does not include.
constexpr std::size_t kMaxPathChars = ce::MAX_PATH - 1;
constexpr std::size_t kMaxNameBytes = 255;
// O_DIRECTORY and O_NOFOLLOW make the open itself refuse a file or link put in the folder's place
// after it was examined.
constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool ValidComponent(std::u16string_view name, bool allow_wildcards) {
    // Refusing "." and ".." here means no device path can climb out of the host folder by its
    // components.
    if (name.empty() || name == u"." || name == u"..") return false;
    for (char16_t c : name) {
        // ':' would name a drive or a stream; control characters include NUL.
        if (c < 0x20 || c == u'<' || c == u'>' || c == u'"' || c == u'|' || c == u':' ||
            c == u'\\' || c == u'/') {
            return false;
        }
        if (!allow_wildcards && (c == u'*' || c == u'?')) return false;
    }
    const auto bytes = ToUtf8(name);
    // The limit is on encoded bytes, not characters: a name of 100 characters that take three
    // bytes each makes 300 and is refused. A name that cannot be encoded is refused too, so later
    // conversions of a checked component have a value.
    return bytes && bytes->size() <= kMaxNameBytes;
}

// Splits a device path into its components; false when the path is refused.
bool SplitPath(std::u16string_view path, std::vector<std::u16string>* out) {
    out->clear();
    if (path.empty() || path.size() > kMaxPathChars) return false;
    // A leading '/' is how a host path starts; the device's own paths start with '\'.
    if (path.front() == u'/') return false;
    std::u16string p(path);
    std::replace(p.begin(), p.end(), u'/', u'\\');
    // Tested after the slashes are unified, so that a backslash followed by a slash is refused
    // like two backslashes.
    if (p.size() >= 2 && p[0] == u'\\' && p[1] == u'\\') return false;  // a network name
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t end = p.find(u'\\', start);
        if (end == std::u16string::npos) end = p.size();
        // Empty pieces are skipped, so doubled inner or trailing separators do no harm. A lone
        // backslash yields no components, which stands for the root, and a path without a leading
        // backslash is taken from the root as well.
        if (end > start) {
            std::u16string name = p.substr(start, end - start);
            if (!ValidComponent(name, false)) return false;
            out->push_back(std::move(name));
        }
        start = end + 1;
    }
    return true;
}

DWORD FromErrno(int error, DWORD when_missing) { return HostError(error, when_missing); }

// The storage card is a volume of its own; everything else is the store.
constexpr std::u16string_view kCardFolder = u"Storage Card";

bool InStore(const std::vector<std::u16string>& components) {
    // The root itself counts as part of the store.
    return components.empty() || !EqualsNoCase(components.front(), kCardFolder);
}

// Finds the host entry that a device name names in an open host folder:
// the exact spelling when it exists, else the first case-insensitive match
// in byte order so that the choice does not depend on the listing order.
bool LookUp(int dir_fd, std::u16string_view name, std::string* host_name) {
    const auto exact = ToUtf8(name);
    struct stat st {};
    // A link counts as an existing entry here and is not followed, so that callers see it and can
    // refuse it.
    if (exact && ::fstatat(dir_fd, exact->c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        *host_name = *exact;
        return true;
    }
    // The listing gets a descriptor of its own: closedir closes it, while dir_fd stays with the
    // caller and keeps its read position.
    const int fd = ::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = ::fdopendir(fd);
    // A failed fdopendir has not taken over the descriptor, so it still has to be closed here.
    if (dir == nullptr) {
        ::close(fd);
        return false;
    }
    const std::u16string folded = FoldCase(name);
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view n = entry->d_name;
        if (n == "." || n == "..") continue;
        const auto wide = FromUtf8(n);
        // Folding keeps the length, so comparing sizes first spares the folding of names that
        // cannot match.
        if (!wide || wide->size() != folded.size() || FoldCase(*wide) != folded) continue;
        // With "Readme" and "README" both present, a search for "readme" settles on "README", as
        // 'E' sorts before 'e'.
        if (!found || n < *host_name) {
            *host_name = n;
            found = true;
        }
    }
    ::closedir(dir);
    return found;
}

std::u16string Join(const std::vector<std::u16string>& components, std::size_t count) {
    std::u16string out;
    // With components a, b and c, a count of 2 gives "\a\b"; a count of 0 gives the root.
    for (std::size_t i = 0; i < count; ++i) out += u"\\" + components[i];
    return out.empty() ? u"\\" : out;
}

}  // namespace

// ENOENT does not tell whether the entry or a folder on the way is missing, so the caller supplies
// the code that fits its operation.
DWORD HostError(int error, DWORD when_missing) {
    switch (error) {
        case ENOENT: return when_missing;
        case ENOTDIR: return ce::ERROR_PATH_NOT_FOUND;
        case EEXIST: return ce::ERROR_ALREADY_EXISTS;
        case ENOTEMPTY: return ce::ERROR_DIR_NOT_EMPTY;
        case ENOMEM: return ce::ERROR_NOT_ENOUGH_MEMORY;
        case ENOSPC: return ce::ERROR_DISK_FULL;
        case EIO: return ce::ERROR_NOT_READY;
        default: return ce::ERROR_ACCESS_DENIED;  // EACCES, EPERM, ELOOP (a link), EISDIR, ...
    }
}

// A null medium is replaced by a fresh one, so medium_ can be used throughout without a null
// check.
FileSystem::FileSystem(stdfs::path host_root, std::shared_ptr<Medium> medium)
    : host_root_(std::move(host_root)), medium_(medium ? std::move(medium) : std::make_shared<Medium>()) {}

// Runs one change to the host folder between the medium's Begin and Done. If Begin refuses, change
// is not called and the refusal is returned; if change fails, Done is left out. needs_room is set
// by callers whose change takes up space in the store.
template <typename Change>
DWORD FileSystem::Step(bool needs_room, Change change) {
    if (const DWORD e = medium_->Begin(needs_room)) return e;
    const DWORD result = change();
    if (result == ce::ERROR_SUCCESS) medium_->Done();
    return result;
}

// Opens the folder named by the first count components, checking that each is
// a real folder and not a link.
DWORD FileSystem::OpenFolder(const std::vector<std::u16string>& components, std::size_t count,
                             Fd* out) const {
    // The host folder is opened without O_NOFOLLOW, unlike the folders below it: a link is refused
    // only inside the device's tree.
    Fd current(::open(host_root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (current.get() < 0) return ce::ERROR_PATH_NOT_FOUND;
    for (std::size_t i = 0; i < count; ++i) {
        std::string host;
        if (!LookUp(current.get(), components[i], &host)) return ce::ERROR_PATH_NOT_FOUND;
        struct stat st {};
        if (::fstatat(current.get(), host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return ce::ERROR_PATH_NOT_FOUND;
        // A link gets its own error, while a file in a folder's place is reported like a missing
        // folder.
        if (S_ISLNK(st.st_mode)) return ce::ERROR_ACCESS_DENIED;
        if (!S_ISDIR(st.st_mode)) return ce::ERROR_PATH_NOT_FOUND;
        Fd next(::openat(current.get(), host.c_str(), kDirFlags));
        if (next.get() < 0) return FromErrno(errno, ce::ERROR_PATH_NOT_FOUND);
        // The move closes the previous level, so at most two folders are open at a time however
        // deep the path is.
        current = std::move(next);
    }
    *out = std::move(current);
    return ce::ERROR_SUCCESS;
}

// Needs at least one component: with none, size() - 1 would wrap around and back() would have
// nothing to return. Callers deal with the root first. A missing last component is not an error
// but leaves exists false; a missing folder before it is one.
DWORD FileSystem::Locate(const std::vector<std::u16string>& components, Located* out) const {
    if (DWORD e = OpenFolder(components, components.size() - 1, &out->parent)) return e;
    out->given_name = *ToUtf8(components.back());  // components were validated by SplitPath
    out->in_store = InStore(components);
    // An entry that vanishes between the lookup and the stat counts as not existing.
    out->exists = LookUp(out->parent.get(), components.back(), &out->host_name) &&
                  ::fstatat(out->parent.get(), out->host_name.c_str(), &out->st, AT_SYMLINK_NOFOLLOW) == 0;
    // A new entry takes the caller's spelling, while an existing one keeps the spelling it has on
    // the host.
    if (!out->exists) out->host_name = out->given_name;
    return ce::ERROR_SUCCESS;
}

DWORD FileSystem::OpenFile(std::u16string_view path, FileOpenMode mode, HostFile* file) {
    std::lock_guard lock(mutex_);
    return OpenFileLocked(path, mode, file);
}

// The caller holds mutex_. ReadWholeFile and WriteWholeFile call this inside their own lock, which
// also lets the latter make the folders and open the file without another operation coming
// between.
DWORD FileSystem::OpenFileLocked(std::u16string_view path, FileOpenMode mode, HostFile* file) {
    if (!mode.read && !mode.write) return ce::ERROR_INVALID_PARAMETER;
    std::vector<std::u16string> components;
    if (!SplitPath(path, &components)) return ce::ERROR_PATH_NOT_FOUND;
    if (components.empty()) return ce::ERROR_ACCESS_DENIED;
    Located at;
    if (DWORD e = Locate(components, &at)) return e;
    if (at.exists && !S_ISREG(at.st.st_mode)) return ce::ERROR_ACCESS_DENIED;
    // Without create, a missing file ends here, before any flag is built or the medium is asked.
    if (!at.exists && !mode.create) return ce::ERROR_FILE_NOT_FOUND;

    // O_NONBLOCK keeps a special file swapped in meanwhile from blocking the
    // open; it changes nothing for a regular file.
    int flags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    flags |= mode.read && mode.write ? O_RDWR : (mode.write ? O_WRONLY : O_RDONLY);
    // There is no O_EXCL, so create also accepts a file that already exists and opens it.
    if (mode.create) flags |= O_CREAT;
    if (mode.truncate) flags |= O_TRUNC;
    if (mode.append) flags |= O_APPEND;
    auto open = [&] {
        // The new file takes the medium and the volume with it for its later writes. It is handed
        // over only when the open succeeds, so *file is untouched after a failure.
        HostFile opened(::openat(at.parent.get(), at.host_name.c_str(), flags, 0666), medium_, at.in_store);
        if (!opened.IsOpen()) return FromErrno(errno, ce::ERROR_FILE_NOT_FOUND);
        *file = std::move(opened);
        return ce::ERROR_SUCCESS;
    };
    // Making the file is a step that needs room; emptying one is a step too.
    const bool makes = !at.exists;
    // Truncating a file that is already empty changes nothing and so needs no step.
    const bool empties = at.exists && mode.truncate && at.st.st_size > 0;
    if (!makes && !empties) return open();
    // Only a new file in the store asks for room; a new one on the card, or emptying an old one,
    // is a step without that need.
    return Step(makes && at.in_store, open);
}

DWORD FileSystem::CreateDirectory(std::u16string_view path) {
    std::lock_guard lock(mutex_);
    std::vector<std::u16string> components;
    if (!SplitPath(path, &components)) return ce::ERROR_PATH_NOT_FOUND;
    // The root is always there, and Locate could not handle an empty list.
    if (components.empty()) return ce::ERROR_ALREADY_EXISTS;
    Located at;
    if (DWORD e = Locate(components, &at)) return e;
    if (at.exists) return ce::ERROR_ALREADY_EXISTS;
    return Step(at.in_store, [&] {
        return ::mkdirat(at.parent.get(), at.host_name.c_str(), 0777) == 0 ? ce::ERROR_SUCCESS
                                                                            : FromErrno(errno, ce::ERROR_PATH_NOT_FOUND);
    });
}

DWORD FileSystem::CreateDirectories(std::u16string_view path) {
    std::lock_guard lock(mutex_);
    return CreateDirectoriesLocked(path);
}

// Walks the path from the top: for "\a\b\c" it looks at "\a", then "\a\b", then the whole. Each
// missing folder is a step of its own, so a failure leaves the ones made before it. The root has
// no components and succeeds at once. The caller holds mutex_.
DWORD FileSystem::CreateDirectoriesLocked(std::u16string_view path) {
    std::vector<std::u16string> components;
    if (!SplitPath(path, &components)) return ce::ERROR_PATH_NOT_FOUND;
    for (std::size_t n = 1; n <= components.size(); ++n) {
        const std::vector<std::u16string> prefix(components.begin(), components.begin() + n);
        Located at;
        if (DWORD e = Locate(prefix, &at)) return e;
        if (at.exists) {
            // An existing folder is passed over, but a file or link of that name stops the walk,
            // even as the last component.
            if (!S_ISDIR(at.st.st_mode)) return S_ISLNK(at.st.st_mode) ? ce::ERROR_ACCESS_DENIED : ce::ERROR_ALREADY_EXISTS;
            continue;
        }
        const DWORD made = Step(at.in_store, [&] {
            return ::mkdirat(at.parent.get(), at.host_name.c_str(), 0777) == 0
                       ? ce::ERROR_SUCCESS
                       : FromErrno(errno, ce::ERROR_PATH_NOT_FOUND);
        });
        if (made != ce::ERROR_SUCCESS) return made;
    }
    return ce::ERROR_SUCCESS;
}

DWORD FileSystem::RemoveDirectory(std::u16string_view path) { return RemoveEntry(path, true); }

DWORD FileSystem::DeleteFile(std::u16string_view path) { return RemoveEntry(path, false); }

// A folder goes only by RemoveDirectory and a file only by DeleteFile.
DWORD FileSystem::RemoveEntry(std::u16string_view path, bool folder) {
    std::lock_guard lock(mutex_);
    std::vector<std::u16string> components;
    if (!SplitPath(path, &components)) return ce::ERROR_PATH_NOT_FOUND;
    if (components.empty()) return ce::ERROR_ACCESS_DENIED;
    Located at;
    if (DWORD e = Locate(components, &at)) return e;
    if (!at.exists) return ce::ERROR_FILE_NOT_FOUND;
    if (folder ? !S_ISDIR(at.st.st_mode) : !S_ISREG(at.st.st_mode)) return ce::ERROR_ACCESS_DENIED;
    // Removing asks for no room, so a full store does not prevent making space. A folder that
    // still has entries is refused by the host and comes back as ERROR_DIR_NOT_EMPTY.
    return Step(false, [&] {
        return ::unlinkat(at.parent.get(), at.host_name.c_str(), folder ? AT_REMOVEDIR : 0) == 0
                   ? ce::ERROR_SUCCESS
                   : FromErrno(errno, ce::ERROR_FILE_NOT_FOUND);
    });
}

namespace {

// Device and inode number together identify a folder, whichever spelling of the path led to it. A
// failed fstat counts as a different folder.
bool SameFolder(int a, int b) {
    struct stat sa {}, sb {};
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Renames without ever replacing an existing entry.
int RenameNoReplace(int from_dir, const char* from, int to_dir, const char* to) {
    if (::renameat2(from_dir, from, to_dir, to, RENAME_NOREPLACE) == 0) return 0;
    // These two errors can mean that the host lacks the flag; others are real refusals. EINVAL
    // also comes from moving a folder into itself, in which case the plain rename below fails the
    // same way.
    if (errno != ENOSYS && errno != EINVAL) return -1;
    // Host file systems without RENAME_NOREPLACE: check, then rename; the
    // file system's lock keeps the device's own threads out of the gap.
    struct stat st {};
    if (::fstatat(to_dir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // Set by hand so that the caller sees the same error as from renameat2.
        errno = EEXIST;
        return -1;
    }
    return ::renameat(from_dir, from, to_dir, to);
}

}  // namespace

DWORD FileSystem::MoveFile(std::u16string_view from, std::u16string_view to) {
    std::lock_guard lock(mutex_);
    std::vector<std::u16string> from_components, to_components;
    if (!SplitPath(from, &from_components) || !SplitPath(to, &to_components)) return ce::ERROR_PATH_NOT_FOUND;
    if (from_components.empty() || to_components.empty()) return ce::ERROR_ACCESS_DENIED;
    Located source, target;
    if (DWORD e = Locate(from_components, &source)) return e;
    if (!source.exists) return ce::ERROR_FILE_NOT_FOUND;
    if (!S_ISREG(source.st.st_mode) && !S_ISDIR(source.st.st_mode)) return ce::ERROR_ACCESS_DENIED;
    if (DWORD e = Locate(to_components, &target)) return e;
    std::string new_name = target.host_name;
    if (target.exists) {
        // Lookup ignores case, so moving "\Notes.txt" to "\notes.txt" finds the source itself as
        // the target. That must not count as a collision, and the name to use is then the given
        // "notes.txt", not the "Notes.txt" that was found.
        const bool same_entry = SameFolder(source.parent.get(), target.parent.get()) &&
                                source.host_name == target.host_name;
        if (!same_entry) return ce::ERROR_ALREADY_EXISTS;
        // Only the letter case changes: the new spelling is the one given.
        if (target.given_name == source.host_name) return ce::ERROR_SUCCESS;
        new_name = target.given_name;
    }
    // The volume is judged by the device path, not by the host, where both may lie on one file
    // system and a rename would work.
    if (source.in_store != target.in_store) return MoveAcrossVolumes(source, target);
    return Step(target.in_store, [&] {
        return RenameNoReplace(source.parent.get(), source.host_name.c_str(), target.parent.get(), new_name.c_str()) == 0
                   ? ce::ERROR_SUCCESS
                   : FromErrno(errno, ce::ERROR_FILE_NOT_FOUND);
    });
}

// Another volume is another medium: a file moves as a copy and the deletion
// of the original (a cut between them leaves both), a folder not at all.
DWORD FileSystem::MoveAcrossVolumes(Located& source, Located& target) {
    if (!S_ISREG(source.st.st_mode)) return ce::ERROR_NOT_SAME_DEVICE;
    // An existing target is refused, and the original is deleted only once the whole copy has
    // succeeded.
    if (DWORD e = CopyLocated(source, target, true)) return e;
    return Step(false, [&] {
        return ::unlinkat(source.parent.get(), source.host_name.c_str(), 0) == 0
                   ? ce::ERROR_SUCCESS
                   : FromErrno(errno, ce::ERROR_FILE_NOT_FOUND);
    });
}

// Puts source in the place of dest, under the spelling dest already has on the host. Both must be
// existing files, and the source's name is gone afterwards.
DWORD FileSystem::ReplaceFile(std::u16string_view dest, std::u16string_view source) {
    std::lock_guard lock(mutex_);
    std::vector<std::u16string> dest_components, source_components;
    if (!SplitPath(dest, &dest_components) || !SplitPath(source, &source_components)) return ce::ERROR_PATH_NOT_FOUND;
    if (dest_components.empty() || source_components.empty()) return ce::ERROR_ACCESS_DENIED;
    Located from, to;
    if (DWORD e = Locate(source_components, &from)) return e;
    if (DWORD e = Locate(dest_components, &to)) return e;
    if (!from.exists || !to.exists) return ce::ERROR_FILE_NOT_FOUND;
    if (!S_ISREG(from.st.st_mode) || !S_ISREG(to.st.st_mode)) return ce::ERROR_ACCESS_DENIED;
    // Comparing device and inode also catches two spellings or two hard links of one file, for
    // which a rename would do nothing.
    if (from.st.st_dev == to.st.st_dev && from.st.st_ino == to.st.st_ino) return ce::ERROR_ACCESS_DENIED;
    // Both names must be in the store; a replacement that touches the card is not offered, not
    // even within the card.
    if (!from.in_store || !to.in_store) return ce::ERROR_NOT_SUPPORTED;
    // The host's rename swaps the name over atomically: a reader opens either
    // file, whole, and a power cut leaves one of the two.
    return Step(true, [&] {
        return ::renameat(from.parent.get(), from.host_name.c_str(), to.parent.get(), to.host_name.c_str()) == 0
                   ? ce::ERROR_SUCCESS
                   : FromErrno(errno, ce::ERROR_ACCESS_DENIED);
    });
}

DWORD FileSystem::CopyFile(std::u16string_view from, std::u16string_view to, bool fail_if_exists) {
    std::lock_guard lock(mutex_);
    std::vector<std::u16string> from_components, to_components;
    if (!SplitPath(from, &from_components) || !SplitPath(to, &to_components)) return ce::ERROR_PATH_NOT_FOUND;
    if (from_components.empty() || to_components.empty()) return ce::ERROR_ACCESS_DENIED;
    Located source, target;
    if (DWORD e = Locate(from_components, &source)) return e;
    if (!source.exists) return ce::ERROR_FILE_NOT_FOUND;
    if (!S_ISREG(source.st.st_mode)) return ce::ERROR_ACCESS_DENIED;
    if (DWORD e = Locate(to_components, &target)) return e;
    return CopyLocated(source, target, fail_if_exists);
}

// Copies the bytes of a regular file that the caller has located while holding mutex_; CopyFile
// and MoveAcrossVolumes share it. An existing target is either refused or emptied and rewritten,
// as fail_if_exists says.
DWORD FileSystem::CopyLocated(const Located& source, const Located& target, bool fail_if_exists) {
    if (target.exists) {
        if (!S_ISREG(target.st.st_mode)) return ce::ERROR_ACCESS_DENIED;
        if (fail_if_exists) return ce::ERROR_FILE_EXISTS;
        // Opening the target truncates it, so copying a file onto itself would empty it before the
        // first read.
        if (target.st.st_dev == source.st.st_dev && target.st.st_ino == source.st.st_ino) return ce::ERROR_ACCESS_DENIED;
    }
    // The source is only read, so it gets no medium.
    HostFile in(::openat(source.parent.get(), source.host_name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!in.IsOpen()) return FromErrno(errno, ce::ERROR_FILE_NOT_FOUND);
    int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    // If an entry of that name turns up after Locate looked, the open then fails instead of
    // emptying it.
    if (fail_if_exists) flags |= O_EXCL;
    HostFile out;
    auto open = [&] {
        out = HostFile(::openat(target.parent.get(), target.host_name.c_str(), flags, 0666), medium_, target.in_store);
        // EEXIST is picked out here because HostError would turn it into ERROR_ALREADY_EXISTS,
        // whereas the check above reports ERROR_FILE_EXISTS.
        if (!out.IsOpen()) return errno == EEXIST ? ce::ERROR_FILE_EXISTS : FromErrno(errno, ce::ERROR_PATH_NOT_FOUND);
        return ce::ERROR_SUCCESS;
    };
    // Making the copy is a step that needs room, emptying an old one a step;
    // its bytes follow a block a step.
    const bool empties = target.exists && target.st.st_size > 0;
    // An old target that is empty is opened directly, one with bytes in it is emptied as a step
    // without need of room, and a new one is a step that needs room if it lies in the store.
    const DWORD opened = target.exists && !empties ? open() : Step(!target.exists && target.in_store, open);
    if (opened != ce::ERROR_SUCCESS) return opened;
    char buffer[64 * 1024];
    for (;;) {
        const std::int64_t n = in.Read(buffer, sizeof buffer);
        if (n < 0) return ce::ERROR_ACCESS_DENIED;
        if (n == 0) break;
        // Write leaves its reason in errno, so a full store is reported as ERROR_DISK_FULL. The
        // blocks written up to then stay in the target.
        if (out.Write(buffer, static_cast<std::size_t>(n)) != n) return FromErrno(errno, ce::ERROR_ACCESS_DENIED);
    }
    return ce::ERROR_SUCCESS;
}

DWORD FileSystem::GetAttributes(std::u16string_view path, DWORD* attributes) {
    std::lock_guard lock(mutex_);
    std::vector<std::u16string> components;
    if (!SplitPath(path, &components)) return ce::ERROR_PATH_NOT_FOUND;
    // The root has no parent folder for Locate to open, so it is answered here.
    if (components.empty()) {
        *attributes = ce::FILE_ATTRIBUTE_DIRECTORY;
        return ce::ERROR_SUCCESS;
    }
    Located at;
    if (DWORD e = Locate(components, &at)) return e;
    if (!at.exists) return ce::ERROR_FILE_NOT_FOUND;
    if (S_ISDIR(at.st.st_mode)) {
        *attributes = ce::FILE_ATTRIBUTE_DIRECTORY;
    } else if (S_ISREG(at.st.st_mode)) {
        *attributes = ce::FILE_ATTRIBUTE_NORMAL;
    } else {
        return ce::ERROR_ACCESS_DENIED;  // links and special files are not the device's
    }
    return ce::ERROR_SUCCESS;
}

DWORD FileSystem::Find(std::u16string_view pattern, std::vector<FindEntry>* entries) {
    std::lock_guard lock(mutex_);
    entries->clear();
    // The last component may hold wildcards, which SplitPath refuses, so its checks on the whole
    // path are repeated here and only the folder part goes through it.
    if (pattern.empty() || pattern.size() > kMaxPathChars || pattern.front() == u'/') return ce::ERROR_PATH_NOT_FOUND;
    std::u16string p(pattern);
    std::replace(p.begin(), p.end(), u'/', u'\\');
    const std::size_t slash = p.rfind(u'\\');
    const std::u16string name_pattern = slash == std::u16string::npos ? p : p.substr(slash + 1);
    std::vector<std::u16string> folder;
    // The separator is kept in the folder part. For "\Temp\*.txt" that part is "\Temp\" and the
    // pattern "*.txt"; for "\*" it is "\", the root, where an empty text would be refused. A
    // pattern without a separator searches the root.
    if (slash != std::u16string::npos && !SplitPath(std::u16string_view(p).substr(0, slash + 1), &folder)) {
        return ce::ERROR_PATH_NOT_FOUND;
    }
    Fd dir_fd;
    if (DWORD e = OpenFolder(folder, folder.size(), &dir_fd)) return e;
    // Tested after the folder is opened, so a missing folder is reported as such even when the
    // pattern is bad as well.
    if (!ValidComponent(name_pattern, true)) return ce::ERROR_FILE_NOT_FOUND;

    // The listing consumes this descriptor, while dir_fd stays open for the stat of each entry.
    const int fd = ::openat(dir_fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return ce::ERROR_PATH_NOT_FOUND;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return ce::ERROR_PATH_NOT_FOUND;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view host = entry->d_name;
        if (host == "." || host == "..") continue;
        // Host names that no device path can spell are not the device's.
        const auto name = FromUtf8(host);
        if (!name || !ValidComponent(*name, false) || !WildcardMatch(name_pattern, *name)) continue;
        struct stat st {};
        // An entry deleted since it was listed is left out rather than failing the search.
        if (::fstatat(dir_fd.get(), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            entries->push_back({*name, ce::FILE_ATTRIBUTE_DIRECTORY, 0});
        } else if (S_ISREG(st.st_mode)) {
            // Links and special files match neither branch and are left out, in keeping with
            // GetAttributes, which refuses them.
            entries->push_back({*name, ce::FILE_ATTRIBUTE_NORMAL, static_cast<std::uint64_t>(st.st_size)});
        }
    }
    ::closedir(dir);
    // The host lists entries in no promised order, so sorting is what makes the result repeatable.
    std::sort(entries->begin(), entries->end(),
              [](const FindEntry& a, const FindEntry& b) { return LessNoCase(a.name, b.name); });
    return entries->empty() ? ce::ERROR_FILE_NOT_FOUND : ce::ERROR_SUCCESS;
}

// Holds the mutex only while opening. The reading goes through the file's own descriptor, so a
// large file does not hold up other operations.
DWORD FileSystem::ReadWholeFile(std::u16string_view path, std::string* bytes) {
    HostFile file;
    {
        std::lock_guard lock(mutex_);
        if (DWORD e = OpenFileLocked(path, FileOpenMode{.read = true}, &file)) return e;
    }
    // Cleared only after the open has succeeded; a path that cannot be opened leaves the caller's
    // bytes as they were.
    bytes->clear();
    // The file's size up front: a program file of megabytes read in growing
    // steps would hold two copies at once at the last step.
    if (const std::int64_t size = file.Seek(0, 2); size >= 0) {
        // Measuring left the position at the end, so reading must go back to the start.
        if (file.Seek(0, 0) != 0) return ce::ERROR_ACCESS_DENIED;
        // The size only reserves memory. The loop below reads until the file ends, so a file that
        // has changed its length since is still read to its actual end.
        bytes->reserve(static_cast<std::size_t>(size));
    }
    char buffer[64 * 1024];
    for (;;) {
        const std::int64_t n = file.Read(buffer, sizeof buffer);
        if (n < 0) return ce::ERROR_ACCESS_DENIED;
        if (n == 0) return ce::ERROR_SUCCESS;
        bytes->append(buffer, static_cast<std::size_t>(n));
    }
}

// Creates or empties the file under the mutex, then writes after releasing it. Old contents are
// gone once the open succeeds, so a failed write leaves a shortened file, not the former one.
DWORD FileSystem::WriteWholeFile(std::u16string_view path, std::string_view bytes, bool make_folders) {
    HostFile file;
    {
        std::lock_guard lock(mutex_);
        std::vector<std::u16string> components;
        if (!SplitPath(path, &components)) return ce::ERROR_PATH_NOT_FOUND;
        // For "\a\b\c.txt" this makes "\a" and "\a\b"; a file directly in the root has no folder
        // to make.
        if (make_folders && components.size() > 1) {
            if (DWORD e = CreateDirectoriesLocked(Join(components, components.size() - 1))) return e;
        }
        const FileOpenMode mode{.write = true, .create = true, .truncate = true};
        if (DWORD e = OpenFileLocked(path, mode, &file)) return e;
    }
    return file.Write(bytes.data(), bytes.size()) == static_cast<std::int64_t>(bytes.size())
               ? ce::ERROR_SUCCESS
               : FromErrno(errno, ce::ERROR_ACCESS_DENIED);
}

// Translates a device path into a host path, using the spellings found on the host. The last
// component may be missing and then keeps the given spelling, which suits a file yet to be made; a
// missing folder before it gives nullopt. The root gives the host folder itself.
std::optional<stdfs::path> FileSystem::HostPath(std::u16string_view path) {
    std::lock_guard lock(mutex_);
    std::vector<std::u16string> components;
    if (!SplitPath(path, &components)) return std::nullopt;
    stdfs::path out = host_root_;
    Fd current(::open(host_root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (std::size_t i = 0; i < components.size(); ++i) {
        // Catches a failed open of the host folder as well as of the level opened at the end of
        // the previous round.
        if (current.get() < 0) return std::nullopt;
        std::string host;
        if (!LookUp(current.get(), components[i], &host)) {
            if (i + 1 < components.size()) return std::nullopt;
            host = *ToUtf8(components[i]);
        }
        out /= host;
        if (i + 1 < components.size()) {
            struct stat st {};
            // Only real folders may stand in the middle of the path; a link fails S_ISDIR because
            // it is not followed.
            if (::fstatat(current.get(), host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) {
                return std::nullopt;
            }
            current = Fd(::openat(current.get(), host.c_str(), kDirFlags));
        }
    }
    return out;
}

// ---- device image ------------------------------------------------------------

namespace {

// Whether inner is outer or lies inside it (both absolute and normalised).
bool IsWithin(const stdfs::path& inner, const stdfs::path& outer) {
    // Compares whole components instead of text, so "/data/image2" is not taken to lie inside
    // "/data/image".
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

}  // namespace

// Empties host_root, copies the image into it and returns a file system over the result. All
// checks on the two paths come before the first deletion, and that order must be kept. A failure
// gives null and, where error is not null, a message; one during the copying leaves the folder
// partly laid out.
std::unique_ptr<FileSystem> FileSystem::CreateFromImage(const stdfs::path& image_dir, const stdfs::path& host_root,
                                                        std::string* error) {
    auto fail = [&](const std::string& message) -> std::unique_ptr<FileSystem> {
        if (error != nullptr) *error = message;
        return nullptr;
    };
    // The host calls below that take no error code throw on failure; the handler at the end turns
    // that into a message and null.
    try {
        if (host_root.empty()) return fail("no device folder given");
        // Laying out empties the folder: through a link it would empty a
        // folder that is not the device's.
        std::error_code ec;
        if (stdfs::is_symlink(stdfs::symlink_status(host_root, ec)))
            return fail("the device folder " + host_root.string() + " is a symbolic link");
        // Both paths are made absolute, with links and ".." resolved, because the comparisons
        // below look only at their components.
        const stdfs::path root = stdfs::weakly_canonical(stdfs::absolute(host_root));
        const stdfs::path image = stdfs::weakly_canonical(stdfs::absolute(image_dir));
        if (!stdfs::is_directory(image)) return fail("device image folder not found: " + image.string());
        if (root == root.root_path()) return fail("refusing to use the host's root as a device folder");
        // An image inside the device folder would be deleted with its contents, and a device
        // folder inside the image would be copied into itself.
        if (IsWithin(root, image) || IsWithin(image, root)) {
            return fail("the device folder and the image folder must not contain each other");
        }
        stdfs::create_directories(root);
        // Only the contents go; the folder itself stays. A link found here is removed without
        // touching what it points to.
        for (const auto& entry : stdfs::directory_iterator(root)) stdfs::remove_all(entry.path());
        // The iterator does not descend into linked folders; links are skipped.
        for (auto it = stdfs::recursive_directory_iterator(image); it != stdfs::recursive_directory_iterator(); ++it) {
            const stdfs::file_status status = it->symlink_status();
            const stdfs::path target = root / stdfs::relative(it->path(), image);
            // The iterator names a folder before its contents, so the parent of each target
            // already exists. Files called ".keep" are not copied, so an image folder holding
            // nothing else arrives as an empty folder.
            if (stdfs::is_directory(status)) {
                stdfs::create_directory(target);
            } else if (stdfs::is_regular_file(status) && it->path().filename() != ".keep") {
                stdfs::copy_file(it->path(), target, stdfs::copy_options::overwrite_existing);
            }
        }
        return std::make_unique<FileSystem>(root);
    } catch (const stdfs::filesystem_error& e) {
        return fail(e.what());
    }
}

}  // namespace device
