/*
 * Copies a tree of game objects in two passes. The first walks the source depth first, makes each
 * object and component and records every original with its copy in one CloneContext. The second
 * copies registered fields, once each target inside the tree has a copy that references can be
 * mapped to. Only then is the new root attached, positioned and made active. The public overloads
 * just turn their arguments into a Placement and end in the same call.
 */
#include "platform/engine/Instantiate.h"

#include <string>
#include <vector>

#include "foundation/Errors.h"
#include "platform/engine/CloneContext.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ObjectTemplate.h"

namespace gr {

struct CloneOps {
    struct Pair {
        const Component* source;
        Component* copy;
    };

    static std::unique_ptr<Component> makeCopy(const Component& source) {
        const ComponentType& type = source.type();
        // A registered type starts as a fresh instance whose fields are filled in by the second
        // pass; the copy constructor is the fallback for the rest.
        if (type.registered && type.create) return type.create();
        if (type.copy) return type.copy(source);
        throw InvalidOperationError("cannot copy component " + type.name + " of \"" + source.name() +
                                    "\": register it with GR_COMPONENT or give it a copy constructor");
    }

    // Copies `source` and its children; `root` is set as soon as the first
    // object exists, so a failure part-way can remove what was made.
    static GameObject& copyObject(Engine& engine, const GameObject& source, Transform* parent, Scene* scene,
                                  CloneContext& ctx, std::vector<Pair>& pairs, GameObject*& root) {
        GameObject& copy = engine.createObject(source.name_, scene, false);
        if (root == nullptr) root = &copy;
        copy.tag_ = source.tag_;
        copy.layer_ = source.layer_;
        copy.activeSelf_ = source.activeSelf_;
        const Transform& st = *source.transform_;
        Transform& ct = *copy.transform_;
        ct.localPosition_ = st.localPosition_;
        ct.localEulerZ_ = st.localEulerZ_;
        ct.localScale_ = st.localScale_;
        // Attached before its components are copied, so if makeCopy throws, this object can
        // already be reached from the root that the caller destroys. The root itself gets a null
        // parent here.
        if (parent != nullptr) ct.attachTo(parent);
        ctx.add(&source, &copy);
        ctx.add(&st, &ct);
        // Slot 0 is left out, since the transform is handled separately above.
        for (std::size_t i = 1; i < source.components_.size(); ++i) {
            const Component& sc = *source.components_[i];
            std::unique_ptr<Component> cc = makeCopy(sc);
            cc->gameObject_ = &copy;
            cc->type_ = &sc.type();
            if (auto* sb = dynamic_cast<const Behaviour*>(&sc)) static_cast<Behaviour&>(*cc).enabled_ = sb->enabled_;
            ctx.add(&sc, cc.get());
            // The raw pointers stay valid after the move below, because moving a unique_ptr
            // doesn't move the component.
            pairs.push_back({&sc, cc.get()});
            copy.componentHooks_ |= sc.type().hooks;
            copy.components_.push_back(std::move(cc));
        }
        for (const Transform* child : st.children_) {
            copyObject(engine, child->gameObject(), &ct, scene, ctx, pairs, root);
        }
        return copy;
    }

    static Object* instantiate(const GameObject& original, const detail::Placement& placement, const Object* pick) {
        Engine& engine = Engine::current();
        if (placement.parent != nullptr && placement.parent->gameObject().isTemplate()) {
            throw ArgumentError("cannot instantiate \"" + original.name() + "\" under a template object", "parent");
        }
        Scene* scene =
            placement.parent != nullptr ? placement.parent->gameObject().scene() : &engine.sceneForNewObjects();
        CloneContext ctx;
        std::vector<Pair> pairs;
        GameObject* root = nullptr;
        try {
            // Field copying can't be merged into this walk: a field may refer to an object that
            // comes later in the tree and has no copy yet.
            copyObject(engine, original, nullptr, scene, ctx, pairs, root);
            for (const Pair& p : pairs) {
                for (const Field& f : p.source->type().fields) f.copy(*p.source, *p.copy, ctx);
            }
        } catch (...) {
            // A null root means the very first object could not be made, so there is nothing to
            // remove.
            if (root != nullptr) engine.destroyTree(*root);
            throw;
        }
        Transform& t = *root->transform_;
        // Attaching waits until copying is done, so a parent that lies inside the original doesn't
        // gain a child while its tree is being walked.
        if (placement.parent != nullptr) t.attachTo(placement.parent);
        // World placement has to follow attaching, because the local values depend on the parent.
        // Under an unrotated, unscaled parent at x = 10, a world x of 12 becomes a local x of 2.
        if (placement.world) t.SetPositionAndRotation(placement.position, placement.eulerZ);
        engine.refreshActive(*root);
        if (pick == nullptr) return root;
        // Looks up the copy that the first pass recorded for `pick`.
        return ctx.remap(const_cast<Object*>(pick));
    }
};

namespace detail {
Object* instantiateTree(const GameObject& original, const Placement& placement, const Object* pick) {
    return CloneOps::instantiate(original, placement, pick);
}
}  // namespace detail

namespace {
// The unchecked cast holds because callers pass a null pick, for which instantiate returns the
// root GameObject.
GameObject* asObject(Object* o) { return static_cast<GameObject*>(o); }
}  // namespace

GameObject* Instantiate(const GameObject& original) { return asObject(detail::instantiateTree(original, {}, nullptr)); }
GameObject* Instantiate(const GameObject& original, Transform* parent) {
    // With `world` false, the position and angle given here are ignored.
    return asObject(detail::instantiateTree(original, {false, {}, 0, parent}, nullptr));
}
GameObject* Instantiate(const GameObject& original, Vector3 position, float eulerZ, Transform* parent) {
    return asObject(detail::instantiateTree(original, {true, position, eulerZ, parent}, nullptr));
}
GameObject* Instantiate(const GameObject& original, Vector3 position, const Quaternion& rotation, Transform* parent) {
    // Only the rotation's z angle is passed on.
    return Instantiate(original, position, rotation.zDegrees(), parent);
}
GameObject* Instantiate(const ObjectTemplate& original) { return Instantiate(original.root()); }
GameObject* Instantiate(const ObjectTemplate& original, Transform* parent) {
    return Instantiate(original.root(), parent);
}
GameObject* Instantiate(const ObjectTemplate& original, Vector3 position, float eulerZ, Transform* parent) {
    return Instantiate(original.root(), position, eulerZ, parent);
}
GameObject* Instantiate(const ObjectTemplate& original, Vector3 position, const Quaternion& rotation,
                        Transform* parent) {
    return Instantiate(original.root(), position, rotation.zDegrees(), parent);
}

}  // namespace gr
