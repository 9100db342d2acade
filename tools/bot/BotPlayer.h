#pragma once
// The bot at the controls: an engine system that, at the start of every
// frame, looks at the game (the level manager's class-wide state, the
// vehicle, the HUD meters), lets the BotBrain decide, and turns every change
// of the three controls into a script entry for the game's ScriptPlayer.
// So the bot presses its keys through exactly the path a script file takes,
// and the entries it played, written out, replay the run to the same state.
//
// A decision made in one frame is timed half a frame later, so the
// ScriptPlayer (which runs before this system) plays it at the start of the
// next frame, as it will when the script is replayed from a file.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/ScriptPlayer.h"
#include "bot/BotBrain.h"
#include "platform/engine/EngineSystem.h"

namespace gr::bot {

// What the bot leaves behind when the run is over (the engine and its
// systems are gone by then): the entries it pressed, how many of them the
// game played, and what it saw last.
struct BotRecord {
    std::vector<ScriptEvent> events;
    std::size_t played = 0;
    float gas = 0;     // fill of the gas meter, 0 to 1
    float health = 0;  // fill of the health meter
    std::string mode;  // the brain's last mode
};

class BotPlayer final : public EngineSystem {
public:
    // `trace`, when given, gets one line per frame of play: time, pose,
    // speed, wheels down, mode and controls.
    // `seed` also seeds the bot's hand: like a person's, it now and then
    // reacts a frame late, so every seed plays a little differently.
    BotPlayer(ScriptPlayer& player, BotRecord& record, std::FILE* trace, std::uint64_t seed);
    // Only looks and traces, leaving the controls to a script already loaded
    // into the ScriptPlayer (how a scripted run is studied).
    bool watchOnly = false;

    void frameStart() override;

private:
    // The game as a player sees it this frame; none outside play.
    std::optional<BotView> look();
    // Adds the enemy ships and the bullets in flight to the view.
    static void appendShips(BotView& view);
    void hold(ScriptControl control, bool down, bool& held, double t);

    ScriptPlayer& player_;
    std::FILE* trace_;
    BotBrain brain_;
    BotRecord& record_;
    BotControls held_;
    int previewTaps_ = 0;
    std::mt19937_64 hand_;
};

}  // namespace gr::bot
