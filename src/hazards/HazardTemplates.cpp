#include "hazards/HazardTemplates.h"

#include <memory>

#include "hazards/Blackhole.h"
#include "level/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider2D.h"

namespace gr {

namespace {
// Drawn over planets and pick-ups, under portals.
constexpr int BLACK_HOLE_ORDER = 2;
}  // namespace

std::vector<std::string> HazardTemplates::addMissing(TemplateLibrary& library) {
    std::vector<std::string> added;
    if (library.find(BLACK_HOLE) == nullptr) {
        auto tpl = std::make_unique<ObjectTemplate>(BLACK_HOLE);
        GameObject& root = tpl->root();
        root.setName("Black Hole");
        root.setLayer(Layers::HAZARD);
        auto* picture = root.AddComponent<SpriteRenderer>();
        picture->sortingOrder = BLACK_HOLE_ORDER;
        const SpriteRegistry* sprites = SpriteRegistry::current();
        picture->sprite = sprites != nullptr ? sprites->find(BLACK_HOLE) : nullptr;
        if (picture->sprite == nullptr)
            Log::Warning(std::string("hazard template \"") + BLACK_HOLE + "\": no sprite of that name");
        // SetUp sizes the trigger from the record.
        auto* trigger = root.AddComponent<CircleCollider2D>();
        trigger->setIsTrigger(true);
        root.AddComponent<Blackhole>()->collider = trigger;
        added.push_back(tpl->name());
        library.add(std::move(tpl));
    }
    return added;
}

}  // namespace gr
