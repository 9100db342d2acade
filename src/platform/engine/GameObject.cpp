/*
 * Builds scene and template objects, attaches their components and tells the engine when something
 * changes that may affect which components are active. Objects owned by a template share this code
 * but skip those engine calls, so their flags and lists change without any hook running. Destroyed
 * objects skip them as well.
 */
#include "platform/engine/GameObject.h"

#include <string>

#include "foundation/Errors.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ObjectTemplate.h"

namespace gr {

// The transform is wired by hand instead of through attachComponent, so the engine is not called
// for an object still under construction. Being first, it stays at index 0.
GameObject::GameObject(std::string name, ObjectTemplate* owner) : name_(std::move(name)), template_(owner) {
    auto transform = std::make_unique<Transform>();
    transform_ = transform.get();
    transform->gameObject_ = this;
    transform->type_ = &componentTypeOf<Transform>();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Components go in reverse order, the transform last.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name) {
    return &Engine::current().createObject(std::move(name), nullptr, true);
}

void GameObject::setLayer(int value) {
    // Checked before the assignment, so a rejected value leaves the old layer in place.
    if (value < 0 || value > 31) {
        throw ArgumentOutOfRangeError("layer " + std::to_string(value) + " of \"" + name_ + "\" is not in 0..31",
                                      "value");
    }
    layer_ = value;
}

void GameObject::SetActive(bool value) {
    // Setting the same value again does no engine work.
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    if (template_ == nullptr && !destroyed_) Engine::current().refreshActive(*this);
}

GameObject& GameObject::CreateChild(std::string name) {
    if (template_ != nullptr) return template_->createObject(std::move(name), this);
    GameObject& child = Engine::current().createObject(std::move(name), scene_, false);
    child.transform_->SetParent(transform_, false);
    // Runs after SetParent, so the child's active state is worked out beneath its parent.
    Engine::current().refreshActive(child);
    return child;
}

Component* GameObject::AddComponent(const ComponentType& type) {
    if (!type.create) {
        throw InvalidOperationError("component type " + type.name +
                                    " cannot be created by name: it has no default constructor");
    }
    return attachComponent(type.create(), type);
}

Component* GameObject::attachComponent(std::unique_ptr<Component> component, const ComponentType& type) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    raw->type_ = &type;
    // The owner, type and hook bits are set before refreshComponent, since that call can run
    // Awake, which may already use them.
    componentHooks_ |= type.hooks;
    components_.push_back(std::move(component));
    if (template_ == nullptr && !destroyed_) Engine::current().refreshComponent(*raw);
    return raw;
}

void GameObject::parentChanged() {
    if (template_ != nullptr || destroyed_) return;
    Engine& engine = Engine::current();
    if (const Transform* parent = transform_->parent(); parent != nullptr && parent->gameObject().scene_ != scene_) {
        // The scene changes before the active state is refreshed, so hooks run by that refresh
        // find the object in its new scene. An object without a parent stays in its scene.
        engine.moveToScene(*this, *parent->gameObject().scene_);
    }
    engine.refreshActive(*this);
}

std::vector<Component*> GameObject::components() const {
    std::vector<Component*> out;
    out.reserve(components_.size());
    for (const auto& c : components_) out.push_back(c.get());
    return out;
}

// Returns a separate list, so a hook called from forEachLiveBehaviour can add components without
// disturbing the walk.
std::vector<Behaviour*> GameObject::liveBehaviours() const {
    std::vector<Behaviour*> out;
    for (const auto& c : components_) {
        if (auto* b = componentAs<Behaviour>(c.get()); b != nullptr && b->isActiveAndEnabled()) out.push_back(b);
    }
    return out;
}

}  // namespace gr
