#pragma once
// Base record of every kind of space body a level can place. Used as it is
// for bodies that need nothing but their object template (enemy spaceships).
#include "content/AssetRef.h"
#include "content/ContentRecord.h"

namespace gr {

class ScriptableSpacebody : public ContentRecord {
public:
    static constexpr std::string_view KIND = "ScriptableSpacebody";
    std::string_view kind() const override { return KIND; }

    // What the level places for this kind: the sprite drawn for planets,
    // coins and asteroids; the object template instantiated for portals,
    // diamonds, black holes, power-up pick-ups and enemy spaceships.
    AssetRef component;
};

}  // namespace gr
