/*
 * Links components to their object and to the running engine: enable changes and routines are
 * passed on to the engine, with this behaviour as the owner of its routines.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace gr {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }

const std::string& Component::name() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string detached = "(detached)";
    return gameObject_ != nullptr ? gameObject_->name() : detached;
}

void Behaviour::setEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The flag is stored first, so enabledSelf() already gives the new value during the refresh.
    // Detached, template and destroyed behaviours only store it.
    if (gameObject_ != nullptr && !gameObject_->isTemplate() && !destroyed_) Engine::current().refreshComponent(*this);
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) { return StartCoroutine(std::string(), std::move(routine)); }

RoutineHandle Behaviour::StartCoroutine(const std::string& name, Routine routine) {
    // Tests the object, not the enabled flag, so a disabled behaviour on an active object can
    // still start routines.
    if (gameObject_ == nullptr || !gameObject_->activeInHierarchy() || destroyed_) {
        Log::Warning("routine " + (name.empty() ? std::string() : "\"" + name + "\" ") + "could not start: \"" +
                     this->name() + "\" is inactive");
        return {};
    }
    return Engine::current().routines().start(this, name, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    if (Engine* e = Engine::currentOrNull()) e->routines().stop(handle, this);
}

void Behaviour::StopCoroutine(const std::string& name) {
    if (Engine* e = Engine::currentOrNull()) e->routines().stopNamed(this, name);
}

void Behaviour::StopAllCoroutines() {
    if (Engine* e = Engine::currentOrNull()) e->routines().stopAllOf(this);
}

}  // namespace gr
