// The platform's file calls on the attached file system.
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "device/core/Device.h"
#include "device/core/HandleSpaces.h"
#include "device/core/Services.h"
#include "device/storage/FileStream.h"
#include "device/storage/FileSystem.h"
#include "device/storage/Storage.h"
#include "platform/api/files.h"
#include "platform/api/text.h"

namespace device {
namespace {

// Gives device programs C runtime streams, BOOL file operations and find handles on top of the
// attached file system. Open turns a path and mode into a numbered token in g_streams; calls such
// as fread look the token up through StreamOf, then work on the shared OpenStream under its own
// mutex. g_tables_mutex guards both tables and both counters and is let go before a stream's mutex
// is taken, so a slow transfer on one stream does not hold up lookups. Path operations go through
// RunOnFileSystem, which turns an error code into the last error.
struct OpenStream {
    std::mutex mutex;  // one call at a time on a stream
    std::unique_ptr<FileStream> file;
    ce::DWORD owner = 0;  // the process that opened it; 0: the driver's
    // Both flags are fixed when the stream is opened: fread and fgets test can_read, fwrite tests
    // can_write, before the file is touched.
    bool can_read = false;
    bool can_write = false;
    // Set by a read that meets the end and cleared by a successful fseek. feof only reports it, so
    // it stays false at the end of a file until a read has run into it.
    bool at_end = false;
};

// The matches of one search, gathered whole by FindFirstFile. FindNextFile only walks this list,
// so later changes on the storage do not show in a search already begun.
struct FindState {
    std::vector<FindEntry> entries;
    std::size_t next = 0;
};

// Streams and find handles are numbers from counters that never go back, so
// a closed one stays dead for the rest of the run.
std::mutex g_tables_mutex;
// Shared pointers, because a call in progress keeps its own reference: erasing the entry stops new
// lookups without destroying the stream under that call.
std::map<std::uintptr_t, std::shared_ptr<OpenStream>> g_streams;
// Held by value, unlike the streams, so a FindState in this table may be used only while
// g_tables_mutex is held.
std::map<std::uintptr_t, FindState> g_finds;
std::uintptr_t g_next_stream = 0x72000000;
std::uintptr_t g_next_find = kFindHandles.begin;

// The process of the calling thread; 0 for the driver (and host threads
// outside the device). A thread's process never changes.
ce::DWORD CallerProcess() {
    const DeviceThread* self = self_thread();
    return self != nullptr && self->process != nullptr ? self->process->id : 0;
}

// Looks a token up and returns a second reference to its stream, or sets the last error and
// returns null. The FILE pointer is only a number here and is never dereferenced, so a null or
// closed stream simply is not found.
std::shared_ptr<OpenStream> StreamOf(ce::FILE* stream) {
    std::lock_guard lock(g_tables_mutex);
    auto it = g_streams.find(reinterpret_cast<std::uintptr_t>(stream));
    if (it == g_streams.end()) {
        ce::SetLastError(ce::ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return it->second;
}

// Parses a C runtime mode. "t" is accepted and means the same as "b": the
// device's C runtime does not translate line ends for our programs' files.
bool ParseMode(std::u16string_view mode, FileOpenMode* out, bool* can_read, bool* can_write) {
    if (mode.empty()) return false;
    FileOpenMode m;
    switch (mode[0]) {
        case u'r': m.read = true; break;
        case u'w': m.write = m.create = m.truncate = true; break;
        case u'a': m.write = m.create = m.append = true; break;
        default: return false;
    }
    // The rest may hold "+", "b" and "t" in any order: "r+b" and "rb+" both give read and write. A
    // second main letter, as in "rw", fails, and the outputs are then left unset.
    for (char16_t c : mode.substr(1)) {
        if (c == u'+') {
            // "+" adds the missing direction and leaves create, truncate and append as the first
            // letter set them, so "w+" still empties the file and "r+" still does not create one.
            m.read = m.write = true;
        } else if (c != u'b' && c != u't') {
            return false;
        }
    }
    *out = m;
    *can_read = m.read;
    *can_write = m.write;
    return true;
}

// Common end of fopen and _wfopen. The stream enters the table only after the file is open, so a
// failure at any earlier step leaves no token behind.
ce::FILE* Open(std::u16string_view path, std::u16string_view mode) {
    FileOpenMode open_mode;
    auto stream = std::make_shared<OpenStream>();
    if (!ParseMode(mode, &open_mode, &stream->can_read, &stream->can_write)) {
        ce::SetLastError(ce::ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The mode is parsed before the lease is taken, so a bad mode is reported as such even when no
    // file system is attached.
    StorageLease storage;
    if (storage.fs() == nullptr) {
        ce::SetLastError(ce::ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    HostFile file;
    if (ce::DWORD e = storage.fs()->OpenFile(path, open_mode, &file)) {
        ce::SetLastError(e);
        return nullptr;
    }
    // The append flag goes to FileStream as well as to OpenFile, since the buffering layer has to
    // know where writes land.
    stream->file = std::make_unique<FileStream>(std::move(file), open_mode.append);
    // The owner decides which streams fflush(nullptr) writes out and which ones CloseStreamsOf
    // closes; the other calls do not look at it.
    stream->owner = CallerProcess();
    std::lock_guard lock(g_tables_mutex);
    const std::uintptr_t token = g_next_stream++;
    g_streams.emplace(token, std::move(stream));
    return reinterpret_cast<ce::FILE*>(token);
}

void Fill(const FindEntry& entry, ce::WIN32_FIND_DATA* data) {
    data->dwFileAttributes = entry.attributes;
    // The 64-bit size is split into two halves: 0x100000005 gives a high part of 1 and a low part
    // of 5.
    data->nFileSizeHigh = static_cast<ce::DWORD>(entry.size >> 32);
    data->nFileSizeLow = static_cast<ce::DWORD>(entry.size);
    // The whole name field is zeroed first, and at most MAX_PATH - 1 units are copied over it, so
    // the name ends in a zero even when cut. With MAX_PATH at 260, a name of 300 units keeps its
    // first 259.
    std::memset(data->cFileName, 0, sizeof data->cFileName);
    const std::size_t n = std::min<std::size_t>(entry.name.size(), ce::MAX_PATH - 1);
    std::memcpy(data->cFileName, entry.name.data(), n * sizeof(char16_t));
}

// Runs a file-system operation that answers an error code, for the BOOL calls.
template <typename Operation>
ce::BOOL RunOnFileSystem(Operation operation) {
    // The lease is held until the operation has returned, since the file system is reached through
    // it. On success the last error is left as it was.
    StorageLease storage;
    if (storage.fs() == nullptr) {
        ce::SetLastError(ce::ERROR_NOT_SUPPORTED);
        return ce::FALSE;
    }
    if (ce::DWORD e = operation(*storage.fs())) {
        ce::SetLastError(e);
        return ce::FALSE;
    }
    return ce::TRUE;
}

// A process that ends closes the streams it left open. Ending by itself, it
// writes what they still buffer first, as the runtime does at exit; killed
// (TerminateProcess, a fault), it loses that, as on the platform.
void CloseStreamsOf(Device&, const Process& process) {
    // The streams are moved out under the table lock and finished after it is released, so writing
    // their buffers does not block other processes' lookups.
    std::vector<std::shared_ptr<OpenStream>> closing;
    {
        std::lock_guard lock(g_tables_mutex);
        for (auto it = g_streams.begin(); it != g_streams.end();) {
            if (it->second->owner != process.id) {
                ++it;
                continue;
            }
            closing.push_back(std::move(it->second));
            // erase returns the next valid iterator; advancing the erased one would be undefined.
            it = g_streams.erase(it);
        }
    }
    for (const auto& s : closing) {
        // Waits for a call still inside the stream. The vector outlives this lock, so the mutex is
        // released before the stream that contains it can be destroyed.
        std::lock_guard lock(s->mutex);
        if (process.terminated) s->file->Abandon();
        else s->file->Flush();  // a failure now has no one to tell
    }
}

// The variable exists for its initializer, which registers the handler during static
// initialization, before any program can end.
const bool registered = register_process_end_handler(CloseStreamsOf);

}  // namespace

namespace detail {

void CloseAllFileHandles() {
    std::lock_guard lock(g_tables_mutex);
    // The counters are not reset, so a token from before this call cannot match a stream opened
    // later.
    g_streams.clear();  // a call still using a stream keeps it open until it returns
    g_finds.clear();
}

}  // namespace detail
}  // namespace device

namespace ce {

using device::OpenStream;

FILE* fopen(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return device::Open(AnsiToWide(path), AnsiToWide(mode));
}

FILE* _wfopen(LPCWSTR path, LPCWSTR mode) {
    if (path == nullptr || mode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return device::Open(path, mode);
}

size_t fread(void* buffer, size_t size, size_t count, FILE* stream) {
    // Declared before the lock further down, so the lock is released first and the reference
    // dropped after it. In the other order the last reference could destroy a mutex that is still
    // locked.
    auto s = device::StreamOf(stream);
    if (!s) return 0;
    if (size == 0 || count == 0) return 0;
    // Dividing avoids an overflowing product. With a 32-bit size_t and size 4, a count of
    // 0x40000000 would multiply to 0 and pass as an empty read; the limit of 0x3FFFFFFF refuses
    // it.
    if (buffer == nullptr || count > SIZE_MAX / size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard lock(s->mutex);
    if (!s->can_read) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    const std::int64_t n = s->file->Read(buffer, size * count);
    if (n < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    if (static_cast<size_t>(n) < size * count) s->at_end = true;
    // Only whole items count: 10 bytes read with size 4 return 2, although the last 2 bytes are in
    // the buffer too. The same short read has set at_end.
    return static_cast<size_t>(n) / size;
}

size_t fwrite(const void* buffer, size_t size, size_t count, FILE* stream) {
    auto s = device::StreamOf(stream);
    if (!s) return 0;
    if (size == 0 || count == 0) return 0;
    if (buffer == nullptr || count > SIZE_MAX / size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard lock(s->mutex);
    if (!s->can_write) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    if (!s->file->Write(buffer, size * count)) {
        // errno is read straight after the failed write, before another call can change it;
        // ERROR_ACCESS_DENIED is passed along as the fallback.
        SetLastError(device::HostError(errno, ERROR_ACCESS_DENIED));
        return 0;
    }
    // The answer is count or 0, never a part of it. fputs and fprintf rely on this when they
    // compare it with the full length.
    return count;
}

char* fgets(char* buffer, int count, FILE* stream) {
    auto s = device::StreamOf(stream);
    if (!s) return nullptr;
    if (buffer == nullptr || count <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard lock(s->mutex);
    if (!s->can_read) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    bool hit_end = false;
    // One byte is kept back for the closing zero: a count of 10 reads at most 9 bytes. A count of
    // 1 asks for none.
    const std::int64_t n = s->file->ReadLine(buffer, static_cast<size_t>(count) - 1, &hit_end);
    if (n < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (hit_end) s->at_end = true;
    // Null only if the end came before any byte. A last line without a line end is still returned,
    // with at_end already set, and the next call returns null.
    if (hit_end && n == 0) return nullptr;
    buffer[n] = '\0';
    return buffer;
}

int fputs(const char* text, FILE* stream) {
    if (text == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return EOF;
    }
    const size_t length = std::strlen(text);
    // fwrite returns 0 for an empty text and for a dead stream alike, which would equal the length
    // here, so the stream is checked directly.
    if (length == 0) return device::StreamOf(stream) ? 0 : EOF;
    return fwrite(text, 1, length, stream) == length ? 0 : EOF;
}

int fprintf(FILE* stream, const char* format, ...) {
    if (format == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    va_list args;
    va_start(args, format);
    // The first vsnprintf uses up args while measuring, so the second pass needs its own copy.
    // Each list is ended on every path.
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // One more than the length, because vsnprintf also writes a closing zero; pop_back removes it
    // before writing. "%d" with 42 measures 2, allocates 3 and writes 2 bytes.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    text.pop_back();
    // As in fputs, an empty result has to test the stream itself, since fwrite could not tell it
    // from a failure.
    if (text.empty()) return device::StreamOf(stream) ? 0 : -1;
    return fwrite(text.data(), 1, text.size(), stream) == text.size() ? length : -1;
}

int fseek(FILE* stream, long offset, int origin) {
    auto s = device::StreamOf(stream);
    if (!s) return -1;
    std::lock_guard lock(s->mutex);
    if (s->file->Seek(offset, origin) < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // Only a successful seek clears the flag; after a failed one, feof still answers as before.
    s->at_end = false;
    return 0;
}

long ftell(FILE* stream) {
    auto s = device::StreamOf(stream);
    if (!s) return -1;
    std::lock_guard lock(s->mutex);
    const std::int64_t position = s->file->Tell();
    if (position < 0) SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<long>(position);
}

int feof(FILE* stream) {
    auto s = device::StreamOf(stream);
    if (!s) return 0;
    std::lock_guard lock(s->mutex);
    return s->at_end ? 1 : 0;
}

int fclose(FILE* stream) {
    std::shared_ptr<OpenStream> s;
    {
        std::lock_guard lock(device::g_tables_mutex);
        auto it = device::g_streams.find(reinterpret_cast<std::uintptr_t>(stream));
        if (it == device::g_streams.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return EOF;
        }
        s = std::move(it->second);
        // Lookup and erase share one lock, so of two threads closing the same stream only one gets
        // it and the other gets ERROR_INVALID_HANDLE.
        device::g_streams.erase(it);
    }
    // The stream is dead to new calls; the host file closes when the last
    // call still in it returns.
    std::lock_guard lock(s->mutex);
    // A failed flush is reported, but the token is gone either way, so fclose cannot be tried
    // again.
    if (!s->file->Flush()) {
        SetLastError(device::HostError(errno, ERROR_ACCESS_DENIED));
        return EOF;
    }
    return 0;
}

int fflush(FILE* stream) {
    std::vector<std::shared_ptr<OpenStream>> streams;
    if (stream == nullptr) {
        // Every stream of the caller's process; another program's buffers are its own.
        const DWORD caller = device::CallerProcess();
        // References are collected under the table lock and flushed after it, so a stream closed
        // meanwhile stays alive until its turn.
        std::lock_guard lock(device::g_tables_mutex);
        for (const auto& [token, open] : device::g_streams)
            if (open->owner == caller) streams.push_back(open);
    } else if (auto s = device::StreamOf(stream)) {
        streams.push_back(std::move(s));
    } else {
        return EOF;
    }
    int result = 0;
    for (const auto& s : streams) {
        std::lock_guard lock(s->mutex);
        if (!s->file->Flush()) {
            SetLastError(device::HostError(errno, ERROR_ACCESS_DENIED));
            // The loop goes on after a failure so the remaining streams are still written; the
            // last error is that of the last one that failed.
            result = EOF;
        }
    }
    return result;
}

BOOL CreateDirectory(LPCWSTR path, void* /*security*/) {
    if (path == nullptr) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    return device::RunOnFileSystem([&](device::FileSystem& fs) { return fs.CreateDirectory(path); });
}

BOOL RemoveDirectory(LPCWSTR path) {
    if (path == nullptr) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    return device::RunOnFileSystem([&](device::FileSystem& fs) { return fs.RemoveDirectory(path); });
}

BOOL DeleteFile(LPCWSTR path) {
    if (path == nullptr) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    return device::RunOnFileSystem([&](device::FileSystem& fs) { return fs.DeleteFile(path); });
}

BOOL MoveFile(LPCWSTR existing, LPCWSTR newName) {
    if (existing == nullptr || newName == nullptr) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    return device::RunOnFileSystem([&](device::FileSystem& fs) { return fs.MoveFile(existing, newName); });
}

BOOL DeleteAndRenameFile(LPCWSTR destFile, LPCWSTR sourceFile) {
    if (destFile == nullptr || sourceFile == nullptr) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    // The destination comes first here, the reverse of MoveFile, and is passed on in that order.
    return device::RunOnFileSystem([&](device::FileSystem& fs) { return fs.ReplaceFile(destFile, sourceFile); });
}

BOOL CopyFile(LPCWSTR existing, LPCWSTR newName, BOOL failIfExists) {
    if (existing == nullptr || newName == nullptr) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    return device::RunOnFileSystem(
        [&](device::FileSystem& fs) { return fs.CopyFile(existing, newName, failIfExists != FALSE); });
}

DWORD GetFileAttributes(LPCWSTR path) {
    if (path == nullptr) return SetLastError(ERROR_INVALID_PARAMETER), INVALID_FILE_ATTRIBUTES;
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    const BOOL ok = device::RunOnFileSystem([&](device::FileSystem& fs) { return fs.GetAttributes(path, &attributes); });
    return ok ? attributes : INVALID_FILE_ATTRIBUTES;
}

HANDLE FindFirstFile(LPCWSTR pattern, WIN32_FIND_DATA* data) {
    if (pattern == nullptr || data == nullptr) return SetLastError(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
    device::FindState state;
    const BOOL ok = device::RunOnFileSystem([&](device::FileSystem& fs) { return fs.Find(pattern, &state.entries); });
    if (!ok) return INVALID_HANDLE_VALUE;
    // Entry 0 is taken without looking at the count, so Find has to answer an error when nothing
    // matches.
    device::Fill(state.entries[0], data);
    state.next = 1;
    std::lock_guard lock(device::g_tables_mutex);
    // The lease is already released here. The lock covers the shared counter as well as the
    // insertion.
    const std::uintptr_t handle = device::kFindHandles.take(device::g_next_find);
    if (handle == 0) return SetLastError(ERROR_NOT_ENOUGH_MEMORY), INVALID_HANDLE_VALUE;
    device::g_finds.emplace(handle, std::move(state));
    return reinterpret_cast<HANDLE>(handle);
}

BOOL FindNextFile(HANDLE find, WIN32_FIND_DATA* data) {
    // Held for the whole call, because FindClose on another thread could otherwise erase the state
    // while it is being read.
    std::lock_guard lock(device::g_tables_mutex);
    auto it = device::g_finds.find(reinterpret_cast<std::uintptr_t>(find));
    if (it == device::g_finds.end()) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
    if (data == nullptr) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    device::FindState& state = it->second;
    if (state.next >= state.entries.size()) return SetLastError(ERROR_NO_MORE_FILES), FALSE;
    // next moves on only when an entry is handed out, so a call refused for a null data pointer
    // skips nothing, and calls past the end keep answering ERROR_NO_MORE_FILES.
    device::Fill(state.entries[state.next++], data);
    return TRUE;
}

BOOL FindClose(HANDLE find) {
    std::lock_guard lock(device::g_tables_mutex);
    if (device::g_finds.erase(reinterpret_cast<std::uintptr_t>(find)) == 0) {
        return SetLastError(ERROR_INVALID_HANDLE), FALSE;
    }
    return TRUE;
}

}  // namespace ce
