#pragma once
// The running program: content and saved progress, the window or headless
// graphics, input and sound, the engine and its frame loop, and the end of
// the run (screenshot, exit code). main() parses the command line and hands the options here.
//
// Frame loop: windowed runs take real time and let the display's refresh
// (vsync) pace them, or sleep to Application::targetFrameRate() without it;
// Application::Quit() ends the run after the current frame. Headless runs,
// runs with no display to show on (the offscreen driver), scripted runs and
// recorded sessions (--record) advance a fixed 1/60 s per frame, so they
// repeat exactly: on a display each frame sleeps to 1/60 s of real time,
// elsewhere they run as fast as they can.
//
// Recorded sessions: --record writes the window's key, finger and mouse
// input as a script at the end of the run (ScriptRecorder), with the
// headless command that replays it on stderr.
//
// Scripted runs: --script feeds a checked timeline into the input system
// (ScriptPlayer); --report writes the RunReport when the run stops; a
// headless run with neither --frames nor --seconds stops by itself once its
// level has ended and been rated, the end screen has paid everything (the
// level bonus, the stars, a doubled bonus), the script is done and no scene
// change is under way (a script's "next" plays on into the next level).
#include <chrono>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace gr {

class Engine;
class FontLibrary;
class Script;
class IApplicationServices;
class ShaderLibrary;
class SpriteRegistry;
class TemplateLibrary;
class Window;

class GameApp {
public:
    // Seed of the game's random generator in runs that repeat exactly.
    static constexpr std::uint64_t FIXED_SEED = 1;
    // Frame rate of windowed runs without vsync when the game sets none.
    static constexpr int TARGET_FRAME_RATE = 60;

    // `argv0` finds the built content when /proc/self/exe cannot.
    GameApp(Options options, std::string argv0, std::ostream& out, std::ostream& err);
    ~GameApp();

    // Runs to the end and returns the exit code: 0; EXIT_USAGE for a bad
    // script; 1 with a message on the error stream for anything else. The
    // report, when asked for, is written when the run stops (also on Ctrl-C
    // and quit).
    int run();

    // Whether a run advances the fixed 1/60 s a frame: headless, offscreen,
    // scripted and recorded runs do; only a person playing on a display
    // without --record runs on real time.
    static bool usesFixedClock(const Options& options, bool onDisplay) {
        return options.headless || !onDisplay || !options.script.empty() || !options.record.empty();
    }

    // Called before each frame reads its input, with the frames run so far:
    // tests drive a windowed run through the window's own event queue
    // (SDL_PushEvent) from here.
    void setBeforeFrame(std::function<void(std::int64_t frames)> hook) { beforeFrame_ = std::move(hook); }
    // Tools that play the game themselves (the bot) add their engine systems
    // here: called once the engine exists, before the input system is added,
    // so what such a system pushes in a frame's start is read that frame.
    std::function<void(Engine&)> addPlayerSystems;

private:
    int runEngine(const IApplicationServices& services);
    // Writes "gravity-rover: <message>" and gives the exit code 1.
    int fail(const std::string& message);

    // Writes the --log-startup line once the first frame is done.
    void logFirstFrame() const;

    Options options_;
    // When the game began, for --log-startup.
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::string argv0_;
    std::ostream& out_;
    std::ostream& err_;
    // The engine and its GL device live inside runEngine(), so they are gone
    // before these; GPU copies left in the sprites' textures belong to that
    // finished device and are never touched again.
    std::unique_ptr<SpriteRegistry> sprites_;
    std::unique_ptr<ShaderLibrary> shaders_;
    std::unique_ptr<FontLibrary> fonts_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<TemplateLibrary> templates_;
    std::unique_ptr<Script> script_;
    std::function<void(std::int64_t)> beforeFrame_;
};

}  // namespace gr
