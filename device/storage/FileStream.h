// A buffered stream over one open host file, as the platform's C runtime
// keeps one: reads come from a buffer that one host read fills, writes
// gather in the same buffer until it is full, the stream is flushed or
// closed, it seeks, or it turns from writing to reading. Turning from reading
// to writing moves the host file back to where the reader stands, so mixing
// reads and writes needs no seek in between. Not thread-safe: the caller
// serialises the calls on one stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "device/storage/FileSystem.h"

namespace device {

class FileStream {
public:
    static constexpr std::size_t kBufferBytes = 4096;

    // append: every write goes to the end of the file (the host file was
    // opened so), and the position is at the end after each.
    FileStream(HostFile file, bool append);
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;
    // Writes what is still buffered; a failure then is lost, as at a process's exit.
    ~FileStream();

    // Reads up to bytes; short only at the end of the file. -1 on a host failure.
    std::int64_t Read(void* out, std::size_t bytes);
    // Reads up to room bytes, stopping after the first '\n'. *hit_end tells
    // whether the file ended before a '\n' or room was reached. -1 on a host failure.
    std::int64_t ReadLine(char* out, std::size_t room, bool* hit_end);
    // Takes all the bytes or none may be trusted: false on a host failure,
    // after which the buffered bytes are dropped.
    bool Write(const void* data, std::size_t bytes);
    // Writes out the buffered bytes and forgets read-ahead; false on a host failure.
    bool Flush();
    // Forgets the buffered bytes without writing them, as a killed program's
    // are lost; the stream is about to close.
    void Abandon();
    // origin 0 set, 1 current, 2 end; the new position, or -1 (position unchanged
    // unless buffered bytes had to be written first).
    std::int64_t Seek(std::int64_t offset, int origin);
    // The position the caller sees, buffered bytes counted; -1 on a host failure.
    std::int64_t Tell();

private:
    enum class Mode { kIdle, kReading, kWriting };

    bool StartReading();
    bool StartWriting();
    // Drops read-ahead, moving the host file back to the reader's position.
    bool DropReadAhead();
    bool Fill();
    char* Buffer();

    HostFile file_;
    bool append_ = false;
    Mode mode_ = Mode::kIdle;
    std::unique_ptr<char[]> buffer_;  // made on first use
    // Reading: the unread bytes are [begin_, end_) and the host file stands
    // after end_. Writing: [0, end_) waits to be written where the host file stands.
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

}  // namespace device
