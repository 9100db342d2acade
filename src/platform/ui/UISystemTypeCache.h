#pragma once
// Whether a component's class derives from any of Ts, worked out once per
// class. The interface asks this of every component of every widget and of
// every object under the mouse each frame; a failing dynamic_cast walks the
// class's bases (comparing type names), so asking the class once is much
// cheaper. A class derives or not for good, so the answer never goes stale.
#include <typeinfo>
#include <unordered_map>

#include "platform/engine/Component.h"

namespace gr {

template <typename... Ts>
bool classIsAny(const Component& c) {
    thread_local std::unordered_map<const std::type_info*, bool> answers;
    const std::type_info* type = &typeid(c);
    const auto it = answers.find(type);
    if (it != answers.end()) return it->second;
    const bool answer = (... || (dynamic_cast<const Ts*>(&c) != nullptr));
    answers.emplace(type, answer);
    return answer;
}

// The object's first component of class T (as GameObject::GetComponent), or null.
template <typename T, typename Object>
T* firstComponentOf(const Object& go) {
    for (int i = 0, n = go.componentCount(); i < n; ++i) {
        Component* c = go.componentAt(i);
        if (classIsAny<T>(*c)) return dynamic_cast<T*>(c);
    }
    return nullptr;
}

}  // namespace gr
