#pragma once
// One level: the placements the level manager builds the scene from, and the
// thresholds of its star rating.
#include <vector>

#include "content/AssetRef.h"
#include "content/ContentRecord.h"
#include "level/PositionedScriptableSpacebody.h"

namespace gr {

class Level : public ContentRecord {
public:
    static constexpr std::string_view KIND = "Level";
    std::string_view kind() const override { return KIND; }

    using Placements = std::vector<PositionedScriptableSpacebody>;

    // Distance added to the galaxy radius for the bounding belt.
    float asteroidBeltExpand = 16.0f;
    // Start portal (a PortalProperties); reused for every revive portal.
    PositionedScriptableSpacebody start;
    // End portal (a PortalProperties); its radius sizes the entry trigger.
    PositionedScriptableSpacebody end;
    Placements planets;
    Placements coins;
    Placements jumpBoosts;
    Placements nitroBoosts;
    Placements rocketsBoosts;
    Placements shieldBoosts;
    Placements gasBoosts;
    Placements blackholes;
    Placements asteroids;
    // Authored, but level construction does not build these two lists.
    Placements ufos;
    Placements jumpers;
    // Their count is the number of diamonds the player must collect.
    Placements diamonds;
    Placements enemies;
    // Policy meant for this level's enemy agents; the level does not read it.
    AssetRef enemyBrain;
    // The level's number from 1; the level stands at index - 1 of the database's levels.
    std::int32_t index = 1;
    float starForVisitedPlanetsThreshold = 0.5f;
    // Coins star: the collected share of the level's coin worth must exceed this.
    float starForCollectedCoinsSumThreshold = 0.5f;
    // Hits star: the number of vehicle hits must not exceed this.
    std::int32_t starForHitsThreshold = 3;
    // Time star: the level time must be below this, in seconds. The only
    // field written at run time: replaced after each completed run.
    float estimatedCompletionTime = 10.0f;
    std::int32_t enemiesAmount = 3;
};

}  // namespace gr
