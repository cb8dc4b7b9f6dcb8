// A byte stream over a memory buffer (the PNG decoder reads through it).
#pragma once

#include <cstddef>
#include <cstdint>

namespace zemrick {

class CMemoryStream {
public:
    // An empty stream that owns a buffer grown by writes.
    CMemoryStream() = default;
    // A stream over length bytes the caller keeps alive; writes past the end
    // move the content into a buffer of the stream's own.
    CMemoryStream(const void* buffer, std::size_t length);
    ~CMemoryStream();
    CMemoryStream(const CMemoryStream&) = delete;
    CMemoryStream& operator=(const CMemoryStream&) = delete;

    // Copies at most the remaining bytes, advances, and answers the whole
    // items copied.
    std::size_t Read(void* out, std::size_t size, std::size_t count);
    // Writes at the position, growing the buffer to the next multiple of
    // 4096 bytes as needed; answers the items written.
    std::size_t Write(const void* in, std::size_t size, std::size_t count);
    // SEEK_SET 0, SEEK_CUR 1, SEEK_END 2; a result below 0 is clamped to 0.
    // Answers the new position.
    std::size_t Seek(std::int64_t offset, int origin);
    std::size_t Position() const { return position_; }
    std::size_t Length() const { return length_; }
    bool AtEnd() const { return position_ >= length_; }
    // The next byte, or -1 at the end.
    int Get();
    // Writes one byte; false when the buffer cannot grow.
    bool Put(std::uint8_t byte);
    const std::uint8_t* Data() const { return data_; }

private:
    bool Reserve(std::size_t bytes);

    const std::uint8_t* data_ = nullptr;  // the bytes read (the own buffer when owns_)
    std::uint8_t* own_ = nullptr;
    std::size_t length_ = 0;
    bool owns_ = true;
    std::size_t position_ = 0;
    std::size_t capacity_ = 0;
};

}  // namespace zemrick
