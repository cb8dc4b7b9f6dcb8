/*
 * Moves bytes between a caller and a host file through one buffer that serves either reading or
 * writing at a time. mode_ decides what begin_ and end_ mean, so StartReading and StartWriting
 * settle the old direction before the range is used for the new one. Requests of a buffer's size
 * or more bypass the buffer, but only once it is empty, which keeps the bytes in order.
 */
#include "device/storage/FileStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace device {

FileStream::FileStream(HostFile file, bool append) : file_(std::move(file)), append_(append) {}

FileStream::~FileStream() {
    if (mode_ == Mode::kWriting) Flush();
}

void FileStream::Abandon() {
    // Idle mode is also what keeps the destructor from writing the dropped bytes.
    mode_ = Mode::kIdle;
    begin_ = end_ = 0;
}

char* FileStream::Buffer() {
    if (!buffer_) buffer_ = std::make_unique<char[]>(kBufferBytes);
    return buffer_.get();
}

// Overwrites the buffer from its start, so callers come here only when begin_ equals end_. Success
// with end_ at 0 means the file has ended.
bool FileStream::Fill() {
    begin_ = end_ = 0;
    const std::int64_t n = file_.Read(Buffer(), kBufferBytes);
    if (n < 0) return false;
    end_ = static_cast<std::size_t>(n);
    return true;
}

bool FileStream::DropReadAhead() {
    const std::size_t unread = end_ - begin_;
    begin_ = end_ = 0;
    mode_ = Mode::kIdle;
    // After a fill of 4096 bytes of which 100 were consumed, the host file moves back by 3996.
    // With nothing unread it already stands right and no seek is made.
    return unread == 0 || file_.Seek(-static_cast<std::int64_t>(unread), 1) >= 0;
}

bool FileStream::StartReading() {
    if (mode_ == Mode::kReading) return true;
    if (mode_ == Mode::kWriting && !Flush()) return false;
    mode_ = Mode::kReading;
    begin_ = end_ = 0;
    return true;
}

bool FileStream::StartWriting() {
    if (mode_ == Mode::kWriting) return true;
    if (mode_ == Mode::kReading && !DropReadAhead()) return false;
    mode_ = Mode::kWriting;
    begin_ = end_ = 0;
    return true;
}

std::int64_t FileStream::Read(void* out, std::size_t bytes) {
    if (!StartReading()) return -1;
    char* to = static_cast<char*>(out);
    std::size_t done = 0;
    while (done < bytes) {
        if (begin_ < end_) {
            const std::size_t n = std::min(end_ - begin_, bytes - done);
            std::memcpy(to + done, Buffer() + begin_, n);
            begin_ += n;
            done += n;
            continue;
        }
        // What the buffer would only pass through goes straight to the caller.
        if (bytes - done >= kBufferBytes) {
            // The buffer is empty here, so these bytes follow directly on those already copied.
            // The host read comes back short only at the end of the file, so there is nothing to
            // loop for.
            const std::int64_t n = file_.Read(to + done, bytes - done);
            if (n < 0) return -1;
            done += static_cast<std::size_t>(n);
            break;
        }
        if (!Fill()) return -1;
        if (end_ == 0) break;
    }
    return static_cast<std::int64_t>(done);
}

std::int64_t FileStream::ReadLine(char* out, std::size_t room, bool* hit_end) {
    *hit_end = false;
    if (room == 0) return 0;
    if (!StartReading()) return -1;
    std::size_t done = 0;
    while (done < room) {
        if (begin_ == end_) {
            if (!Fill()) return -1;
            if (end_ == 0) {
                *hit_end = true;
                break;
            }
        }
        const char* from = Buffer() + begin_;
        std::size_t n = std::min(end_ - begin_, room - done);
        const void* newline = std::memchr(from, '\n', n);
        // The count includes the newline: with "ab\ncd" buffered, n becomes 3 and "cd" stays for
        // the next call.
        if (newline != nullptr) n = static_cast<std::size_t>(static_cast<const char*>(newline) - from) + 1;
        std::memcpy(out + done, from, n);
        begin_ += n;
        done += n;
        if (newline != nullptr) break;
    }
    return static_cast<std::int64_t>(done);
}

bool FileStream::Write(const void* data, std::size_t bytes) {
    if (!StartWriting()) return false;
    // With 4000 bytes waiting, 96 more fit exactly and 97 force a flush. A request of kBufferBytes
    // or more flushes whatever is waiting, so the direct write below cannot overtake older bytes.
    if (end_ + bytes > kBufferBytes && !Flush()) return false;
    if (bytes >= kBufferBytes) {
        // The flush above may have set the mode to idle.
        mode_ = Mode::kWriting;
        return file_.Write(data, bytes) >= 0;
    }
    mode_ = Mode::kWriting;
    std::memcpy(Buffer() + end_, data, bytes);
    end_ += bytes;
    return true;
}

bool FileStream::Flush() {
    if (mode_ == Mode::kReading) return DropReadAhead();
    bool ok = true;
    if (mode_ == Mode::kWriting && end_ > 0) ok = file_.Write(Buffer(), end_) >= 0;
    begin_ = end_ = 0;
    mode_ = Mode::kIdle;
    return ok;
}

std::int64_t FileStream::Seek(std::int64_t offset, int origin) {
    if (mode_ == Mode::kWriting && !Flush()) return -1;
    if (mode_ == Mode::kReading) {
        // The host file stands after the read-ahead, the caller before it.
        const std::int64_t unread = static_cast<std::int64_t>(end_ - begin_);
        // The caller's position lies unread bytes before the host's. With the host at 4096 and 100
        // bytes consumed, a seek of 10 from the current position becomes -3986 and lands at 110.
        const std::int64_t position = file_.Seek(origin == 1 ? offset - unread : offset, origin);
        // The read-ahead is still in place here, so a refused seek leaves the reader where it was.
        if (position < 0) return -1;
        begin_ = end_ = 0;
        mode_ = Mode::kIdle;
        return position;
    }
    return file_.Seek(offset, origin);
}

std::int64_t FileStream::Tell() {
    // Appended bytes land at the end, wherever that is by the time they are written.
    if (mode_ == Mode::kWriting && append_ && end_ > 0 && !Flush()) return -1;
    const std::int64_t host = file_.Tell();
    if (host < 0) return -1;
    // A host position of 4096 with 3996 bytes unread gives 100; when writing, a host position of
    // 500 with 20 bytes waiting gives 520.
    if (mode_ == Mode::kReading) return host - static_cast<std::int64_t>(end_ - begin_);
    if (mode_ == Mode::kWriting) return host + static_cast<std::int64_t>(end_);
    return host;
}

}  // namespace device
