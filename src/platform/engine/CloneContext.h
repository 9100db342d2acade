#pragma once
// Maps the objects and components of a tree being copied to their copies,
// so references inside the tree point into the copy after Instantiate.
#include <unordered_map>

#include "platform/engine/Object.h"

namespace gr {

class CloneContext {
public:
    // The copy of `source` when it is part of the copied tree, else `source`.
    template <typename T>
    T* remap(T* source) const {
        if (source == nullptr) return nullptr;
        const auto it = map_.find(static_cast<const Object*>(source));
        if (it == map_.end()) return source;
        return dynamic_cast<T*>(it->second);
    }
    void add(const Object* source, Object* copy) { map_[source] = copy; }

private:
    std::unordered_map<const Object*, Object*> map_;
};

}  // namespace gr
