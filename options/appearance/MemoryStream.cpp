/*
 * Reads and writes at one shared position, over the caller's buffer or one of its own. Reads go
 * through data_ and writes through own_; Reserve points both at the same block before a write
 * copies anything. The first write to a caller's buffer, wherever it lands, moves the content into
 * an owned block, so the caller's bytes are never changed.
 */
#include "options/appearance/MemoryStream.h"

#include <cstdlib>
#include <cstring>

namespace zemrick {

namespace {

constexpr std::size_t kGrowBytes = 4096;

}  // namespace

CMemoryStream::CMemoryStream(const void* buffer, std::size_t length)
    : data_(static_cast<const std::uint8_t*>(buffer)), length_(length), owns_(false), capacity_(length) {}

CMemoryStream::~CMemoryStream() { std::free(own_); }

std::size_t CMemoryStream::Read(void* out, std::size_t size, std::size_t count) {
    if (size == 0 || count == 0 || position_ >= length_) return 0;
    const std::size_t remaining = length_ - position_;
    // Dividing keeps size * count from overflowing. With 10 bytes left, a size of 4 and a count of
    // 3, all 10 are copied and 2 items answered.
    const std::size_t wanted = count > remaining / size ? remaining : size * count;
    std::memcpy(out, data_ + position_, wanted);
    position_ += wanted;
    return wanted / size;
}

bool CMemoryStream::Reserve(std::size_t bytes) {
    if (owns_ && bytes <= capacity_) return true;
    if (bytes > SIZE_MAX - kGrowBytes) return false;
    // 4097 bytes give a capacity of 8192.
    const std::size_t capacity = (bytes + kGrowBytes - 1) / kGrowBytes * kGrowBytes;
    auto* grown = static_cast<std::uint8_t*>(owns_ ? std::realloc(own_, capacity) : std::malloc(capacity));
    if (grown == nullptr) return false;
    if (!owns_ && length_ > 0) std::memcpy(grown, data_, length_);
    // A seek past the end followed by a write leaves a gap, which reads as zeros because of this.
    std::memset(grown + length_, 0, capacity - length_);
    own_ = grown;
    data_ = grown;
    owns_ = true;
    capacity_ = capacity;
    return true;
}

std::size_t CMemoryStream::Write(const void* in, std::size_t size, std::size_t count) {
    if (size == 0 || count == 0 || count > SIZE_MAX / size) return 0;
    const std::size_t bytes = size * count;
    if (position_ > SIZE_MAX - bytes || !Reserve(position_ + bytes)) return 0;
    std::memcpy(own_ + position_, in, bytes);
    position_ += bytes;
    if (position_ > length_) length_ = position_;
    return count;
}

std::size_t CMemoryStream::Seek(std::int64_t offset, int origin) {
    std::int64_t base = 0;
    if (origin == 1) base = static_cast<std::int64_t>(position_);
    else if (origin == 2) base = static_cast<std::int64_t>(length_);
    const std::int64_t target = offset > INT64_MAX - base ? INT64_MAX : base + offset;
    position_ = target < 0 ? 0 : static_cast<std::size_t>(target);
    return position_;
}

int CMemoryStream::Get() {
    if (position_ >= length_) return -1;
    return data_[position_++];
}

bool CMemoryStream::Put(std::uint8_t byte) { return Write(&byte, 1, 1) == 1; }

}  // namespace zemrick
