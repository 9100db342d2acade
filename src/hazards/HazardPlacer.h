#pragma once
// Places the level's jumpers and UFOs. The level construction leaves the
// `jumpers` and `ufos` lists of a level record alone; the game scene adds
// this placer once the level is built (the training arena does not). For
// each placement it instantiates the record's template at the placement,
// sets the hazard up on the planet closest to it (a jumper stands on it and
// is pulled by the planets; a UFO circles it with its beam towards it) and
// wires it to the level: a vehicle it catches is folded into one piece
// before it is swallowed, and the level ends as PlayerDied once it is in.
//
// A placement that does not fit (no template, a template without the
// behaviour, a record of the wrong kind) is logged with the level and the
// list entry, and that one hazard is left out.
#include <string>
#include <vector>

#include "foundation/Event.h"
#include "level/PositionedScriptableSpacebody.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"

namespace gr {

class AbsorberBase;
class Jumper;
class Level;
class LevelManager;
class TemplateLibrary;
class UFO;

class HazardPlacer : public Behaviour {
public:
    // The level the hazards are placed into, and the templates its records name.
    Ref<LevelManager> levelManager;
    const TemplateLibrary* templates = nullptr;

    // What was placed, in the lists' order.
    std::vector<Ref<Jumper>> jumpers;
    std::vector<Ref<UFO>> ufos;

    HazardPlacer() = default;
    // One per level scene; never copied.
    HazardPlacer(const HazardPlacer&) = delete;

    // Makes the placer on an object of its own in the scene being built and
    // places the current level's jumpers and UFOs.
    static HazardPlacer& AddToScene(LevelManager& manager, const TemplateLibrary& library);

    // Reads the level's two lists and places each entry (once per run).
    void PlaceHazards(const Level& level);

    void OnDestroy() override;

private:
    GameObject* instantiate(const Level& level, const PositionedScriptableSpacebody& placement,
                            const std::string& where);
    void connect(AbsorberBase& hazard);
    // The placement's hazard of kind Hazard, wired to the level, and its
    // record of kind Record; null (with the problem logged) when either is missing.
    template <typename Hazard, typename Record>
    Hazard* placeOne(const Level& level, const PositionedScriptableSpacebody& placement, const std::string& where,
                     const Record*& record);

    Subscriptions subscriptions_;
};

GR_COMPONENT(HazardPlacer, "HazardPlacer");

}  // namespace gr
