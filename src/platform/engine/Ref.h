#pragma once
// Weak reference to an engine object or component. It reads as absent
// (false, get() == nullptr) once the object has been destroyed, so code that
// holds on to other objects can ask "does it still exist" every frame.
#include <cstddef>
#include <type_traits>
#include <utility>

#include "platform/engine/Object.h"

namespace gr {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}              // NOLINT: a null reference reads like a null pointer
    Ref(T* object) { reset(object); }   // NOLINT: taking a reference is implicit
    Ref(T& object) { reset(&object); }  // NOLINT
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) {  // NOLINT: widening like a pointer
        reset(other.get());
    }

    Ref(const Ref& other) : line_(other.line_), ptr_(other.ptr_) { retain(); }
    Ref(Ref&& other) noexcept : line_(std::exchange(other.line_, nullptr)), ptr_(std::exchange(other.ptr_, nullptr)) {}
    Ref& operator=(const Ref& other) {
        if (this != &other) {
            release();
            line_ = other.line_;
            ptr_ = other.ptr_;
            retain();
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            release();
            line_ = std::exchange(other.line_, nullptr);
            ptr_ = std::exchange(other.ptr_, nullptr);
        }
        return *this;
    }
    ~Ref() { release(); }

    // The object, or null when it was never set or has been destroyed.
    T* get() const { return line_ != nullptr && line_->object != nullptr ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    void reset(T* object = nullptr) {
        release();
        if (object != nullptr) {
            line_ = static_cast<const Object*>(object)->lifeline();
            ptr_ = object;
            retain();
        }
    }

    // Two references are equal when they point at the same live object, or
    // are both absent.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    void retain() {
        if (line_ != nullptr) ++line_->refs;
    }
    void release() {
        if (line_ != nullptr && --line_->refs == 0 && line_->object == nullptr) delete line_;
        line_ = nullptr;
        ptr_ = nullptr;
    }

    detail::Lifeline* line_ = nullptr;
    T* ptr_ = nullptr;
};

// True when the pointer is set and the object it names has not been destroyed.
template <typename T>
bool isAlive(const Ref<T>& ref) {
    return static_cast<bool>(ref);
}

}  // namespace gr
