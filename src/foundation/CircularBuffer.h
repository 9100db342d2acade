#pragma once
// Fixed-capacity ring: pushing onto a full ring overwrites the oldest item.
// Beside the ring order it has an independent cursor, Next(), that cycles
// through every slot (a rocket cycles its flame sprites with it).
#include <initializer_list>
#include <vector>

#include "foundation/Errors.h"

namespace gr {

template <typename T>
class CircularBuffer {
public:
    explicit CircularBuffer(int capacity) : CircularBuffer(capacity, std::vector<T>{}) {}
    CircularBuffer(int capacity, const std::vector<T>* items) { construct(capacity, items); }
    CircularBuffer(int capacity, const std::vector<T>& items) { construct(capacity, &items); }
    CircularBuffer(int capacity, std::initializer_list<T> items) {
        const std::vector<T> v(items);
        construct(capacity, &v);
    }

    int Capacity() const { return static_cast<int>(buffer_.size()); }
    int Size() const { return size_; }
    bool IsFull() const { return size_ == Capacity(); }
    bool IsEmpty() const { return size_ == 0; }

    // The oldest item.
    const T& Front() const {
        if (IsEmpty()) throw InvalidOperationError("Cannot access an empty buffer.");
        return buffer_[start_];
    }

    void PushBack(T item) {
        const bool wasFull = IsFull();
        buffer_[end_] = std::move(item);
        end_ = advance(end_);
        if (wasFull) {
            start_ = end_;
        } else {
            ++size_;
        }
    }

    // Moves the cursor one slot on and returns that slot, whatever it holds.
    const T& Next() {
        index_ = advance(index_);
        return buffer_[index_];
    }

    // Items from oldest to newest.
    std::vector<T> ToVector() const {
        std::vector<T> out;
        out.reserve(size_);
        for (int i = 0, at = start_; i < size_; ++i, at = advance(at)) out.push_back(buffer_[at]);
        return out;
    }

private:
    void construct(int capacity, const std::vector<T>* items) {
        if (capacity <= 0) throw ArgumentError("Circular buffer cannot have negative or zero capacity.", "capacity");
        if (items == nullptr) throw ArgumentNullError("Value cannot be null.", "items");
        if (static_cast<int>(items->size()) > capacity) {
            throw ArgumentError("Too many items to fit circular buffer", "items");
        }
        buffer_.assign(capacity, T{});
        for (std::size_t i = 0; i < items->size(); ++i) buffer_[i] = (*items)[i];
        start_ = 0;
        size_ = static_cast<int>(items->size());
        end_ = size_ == capacity ? 0 : size_;
    }
    int advance(int i) const { return i + 1 == Capacity() ? 0 : i + 1; }

    std::vector<T> buffer_;
    int start_ = 0;
    int end_ = 0;
    int size_ = 0;
    int index_ = 0;
};

}  // namespace gr
