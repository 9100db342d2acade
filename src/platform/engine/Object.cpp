/*
 * Gives engine objects their ids, the lifeline that weak references watch, and deferred or
 * immediate destruction through the current engine.
 */
#include "platform/engine/Object.h"

#include "platform/engine/Engine.h"

namespace gr {

namespace {
std::uint64_t nextInstanceId = 0;
}

// Ids start at 1.
Object::Object() : instanceId_(++nextInstanceId) {}

Object::~Object() { severLifeline(); }

detail::Lifeline* Object::lifeline() const {
    if (lifeline_ == nullptr) {
        lifeline_ = new detail::Lifeline;
        lifeline_->object = this;
    }
    return lifeline_;
}

void Object::severLifeline() {
    if (lifeline_ == nullptr) return;
    lifeline_->object = nullptr;
    // If references remain, the last Ref to let go sees the cleared `object` and frees the
    // lifeline.
    if (lifeline_->refs == 0) delete lifeline_;
    lifeline_ = nullptr;
}

void Object::Destroy(Object* obj) {
    if (obj == nullptr || obj->destroyPending_) return;
    Engine* engine = Engine::currentOrNull();
    if (engine == nullptr) return;
    // Set before queueing, so a repeated Destroy returns early and the object is queued once.
    obj->destroyPending_ = true;
    engine->queueDestroy(*obj);
}

void Object::DestroyImmediate(Object* obj) {
    if (obj == nullptr) return;
    if (Engine* engine = Engine::currentOrNull()) engine->destroyNow(*obj);
}

}  // namespace gr
