/*
 * Builds and owns a tree of objects that belong to a template instead of a scene.
 */
#include "platform/engine/ObjectTemplate.h"

#include "foundation/Errors.h"

namespace gr {

ObjectTemplate::ObjectTemplate(std::string name) : name_(std::move(name)) {
    // The root must stay first in the list, since root() returns the front element.
    objects_.emplace_back(new GameObject(name_, this));
}

ObjectTemplate::~ObjectTemplate() {
    // Children first, so no object outlives the parent it points to.
    while (!objects_.empty()) objects_.pop_back();
}

GameObject& ObjectTemplate::createObject(std::string name, GameObject* parent) {
    if (parent != nullptr && parent->owningTemplate() != this) {
        throw ArgumentError("\"" + parent->name() + "\" does not belong to template \"" + name_ + "\"", "parent");
    }
    // A parent exists before its child is appended, so removal from the back reaches the child
    // first.
    objects_.emplace_back(new GameObject(std::move(name), this));
    GameObject& go = *objects_.back();
    go.transform().attachTo(parent != nullptr ? &parent->transform() : &root().transform());
    return go;
}

}  // namespace gr
