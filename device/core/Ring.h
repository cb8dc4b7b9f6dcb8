// A growable ring buffer: queues of messages and threads reuse their storage,
// so the steady state of the message paths makes no heap allocation.
#pragma once

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace device {

// Element i sits at slot (head_ + i) modulo the capacity, so either end can move without shifting
// the rest. Both pushes call grow_if_full first, which also gives a new ring its first 16 slots.
// Reading or popping needs an element to be there: before the first push the capacity is zero and
// the modulo has no divisor.
template <class T>
class Ring {
public:
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }

    T& at(std::size_t i) { return buf_[(head_ + i) % buf_.size()]; }
    const T& at(std::size_t i) const { return buf_[(head_ + i) % buf_.size()]; }
    T& front() { return at(0); }

    void push_back(T value) {
        grow_if_full();
        buf_[(head_ + count_) % buf_.size()] = std::move(value);
        ++count_;
    }

    void push_front(T value) {
        grow_if_full();
        // Adding the capacity first keeps the unsigned index from wrapping below zero: with 16
        // slots and head_ at 0, the new head is 15.
        head_ = (head_ + buf_.size() - 1) % buf_.size();
        buf_[head_] = std::move(value);
        ++count_;
    }

    T pop_front() {
        assert(count_ > 0);
        T value = std::move(buf_[head_]);
        head_ = (head_ + 1) % buf_.size();
        --count_;
        return value;
    }

    // Removes element i, keeping the order of the rest.
    T take(std::size_t i) {
        assert(i < count_);
        T value = std::move(at(i));
        for (std::size_t k = i; k + 1 < count_; ++k) at(k) = std::move(at(k + 1));
        --count_;
        return value;
    }

    template <class Pred>
    void erase_if(Pred pred) {
        std::size_t out = 0;
        for (std::size_t k = 0; k < count_; ++k) {
            if (!pred(at(k))) {
                if (out != k) at(out) = std::move(at(k));
                ++out;
            }
        }
        count_ = out;
    }

    void clear() { head_ = count_ = 0; }

private:
    void grow_if_full() {
        if (count_ < buf_.size()) return;
        std::vector<T> bigger(buf_.empty() ? 16 : buf_.size() * 2);
        // Elements are moved out in queue order, not slot order, so contents that wrapped round
        // the end become contiguous and head_ can restart at 0.
        for (std::size_t k = 0; k < count_; ++k) bigger[k] = std::move(at(k));
        buf_ = std::move(bigger);
        head_ = 0;
    }

    std::vector<T> buf_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace device
