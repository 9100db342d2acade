#include "app/GameApp.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <system_error>
#include <thread>

#include "ads/HouseAdSettings.h"
#include "ads/HouseAdvertising.h"
#include "ads/HousePromotions.h"
#include "app/AppScenes.h"
#include "app/RunReport.h"
#include "app/Script.h"
#include "app/ScriptClock.h"
#include "app/ScriptPlayer.h"
#include "app/ScriptRecorder.h"
#include "content/Content.h"
#include "content/ContentValidation.h"
#include "foundation/Errors.h"
#include "foundation/Random.h"
#include "level/LevelScene.h"
#include "level/RecordFieldCodec.h"
#include "platform/ads/Advertising.h"
#include "platform/ads/NoAdvertising.h"
#include "platform/app/Application.h"
#include "platform/app/DesktopApplicationServices.h"
#include "platform/app/HeadlessApplicationServices.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioSourceSystem.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/engine/Time.h"
#include "platform/graphics/GlRenderDevice.h"
#include "platform/graphics/GraphicsError.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/HeadlessRenderDevice.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/Window.h"
#include "platform/input/InputSystem.h"
#include "platform/input/SdlInput.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/save/DataDirectory.h"
#include "platform/save/SqliteSaveStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/UISystem.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/ProgressStartup.h"
#include "progress/TutorialStep.h"
#include "ui/SceneFader.h"
#include "ui/Tutorial.h"

namespace gr {

namespace {
volatile std::sig_atomic_t stopRequested = 0;
extern "C" void requestStop(int /*signal*/) { stopRequested = 1; }

// Ctrl-C and kill end the run at the next frame, cleanly (screenshot included).
class StopSignals {
public:
    StopSignals() {
        stopRequested = 0;
        previousInt_ = std::signal(SIGINT, requestStop);
        previousTerm_ = std::signal(SIGTERM, requestStop);
    }
    ~StopSignals() {
        std::signal(SIGINT, previousInt_);
        std::signal(SIGTERM, previousTerm_);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void (*previousInt_)(int);
    void (*previousTerm_)(int);
};

// Makes the run's sprites, shaders, fonts and application services the ones
// the game reaches, for as long as it lives.
class CurrentServices {
public:
    CurrentServices(SpriteRegistry& sprites, ShaderLibrary& shaders, FontLibrary& fonts,
                    IApplicationServices& services) {
        SpriteRegistry::setCurrent(&sprites);
        ShaderLibrary::setCurrent(&shaders);
        FontLibrary::setCurrent(&fonts);
        Application::setServices(&services);
    }
    ~CurrentServices() {
        Application::setServices(nullptr);
        FontLibrary::setCurrent(nullptr);
        ShaderLibrary::setCurrent(nullptr);
        SpriteRegistry::setCurrent(nullptr);
    }
    CurrentServices(const CurrentServices&) = delete;
    CurrentServices& operator=(const CurrentServices&) = delete;
};

// The player's saved progress, loaded for the run and let go at its end
// (the store writes its warnings to the error stream until then).
class LoadedProgress {
public:
    LoadedProgress() = default;
    ~LoadedProgress() {
        if (!loaded) return;
        TemplateRecords::use(nullptr);
        DataAndReferencesManager::unload();
    }
    LoadedProgress(const LoadedProgress&) = delete;
    LoadedProgress& operator=(const LoadedProgress&) = delete;
    bool loaded = false;
};

std::uint64_t clockSeed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// "gravity-rover: " before every line of a message.
std::string eachLinePrefixed(const std::string& message) {
    std::string out;
    std::size_t start = 0;
    while (start < message.size()) {
        std::size_t end = message.find('\n', start);
        if (end == std::string::npos) end = message.size();
        out += "gravity-rover: " + message.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out;
}

// Sleeps to a frame rate: the fixed clock's on a display, so its frames keep
// to real time; else the game's target frame rate (60 when it sets none).
class FramePacer {
public:
    explicit FramePacer(bool fixedClock) : fixedClock_(fixedClock) {}
    void wait() {
        const double rate = fixedClock_                          ? 1.0 / VirtualClock::DEFAULT_STEP
                            : Application::targetFrameRate() > 0 ? Application::targetFrameRate()
                                                                 : GameApp::TARGET_FRAME_RATE;
        const auto frame =
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / rate));
        next_ += frame;
        std::this_thread::sleep_until(next_);
        // After a long stall start afresh instead of racing to catch up.
        if (std::chrono::steady_clock::now() - next_ > frame * 4) next_ = std::chrono::steady_clock::now();
    }

private:
    bool fixedClock_;
    std::chrono::steady_clock::time_point next_ = std::chrono::steady_clock::now();
};

// The run's advertising network, installed for as long as it lives: the
// game's own house ads (tuned by the content's HouseAdSettings, failures
// drawn from the run's seed) or, with --ads none, the stand-in that never
// has an advertisement. A network installed before the run (a test's) is
// left in place.
class RunAdNetwork {
public:
    RunAdNetwork(const std::string& provider, std::uint64_t seed) {
        if (Advertising::installed()) return;
        if (provider == "none") {
            network_ = std::make_unique<NoAdvertising>();
        } else {
            HouseAdTuning settings;
            if (const Content* content = DataAndReferencesManager::content.get()) {
                const auto all = content->all<HouseAdSettings>();
                if (!all.empty()) settings = static_cast<const HouseAdTuning&>(*all.front());
            }
            auto house = std::make_unique<HouseAdvertising>(settings, seed);
            house->promotions = [turns = std::make_shared<HousePromotions>()] { return turns->next(); };
            network_ = std::move(house);
        }
        Advertising::setCurrent(network_.get());
    }
    ~RunAdNetwork() {
        if (network_) Advertising::setCurrent(nullptr);
    }
    RunAdNetwork(const RunAdNetwork&) = delete;
    RunAdNetwork& operator=(const RunAdNetwork&) = delete;

private:
    std::unique_ptr<IAdvertising> network_;
};

// Where a recording keeps the saved progress it started from.
std::filesystem::path startingSave(const std::string& recording) { return recording + ".save"; }

// Copies the save file (with its journal) out of `dataDir` into a fresh
// `folder`, before the game opens it; an empty folder for a player with no save yet.
void keepSaveForReplay(const std::filesystem::path& dataDir, const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    fs::remove_all(folder);
    fs::create_directories(folder);
    for (const char* suffix : {"", "-wal", "-journal"}) {
        const fs::path file = dataDir / (std::string(SqliteSaveStore::FILE_NAME) + suffix);
        std::error_code ec;
        if (fs::exists(file, ec)) fs::copy_file(file, folder / file.filename());
    }
}

// How a recorded session replays: headless, from the same start (a copy of
// the saved progress it began with), seed and screen size, for as many
// frames as it ran.
std::string replayCommand(const Options& o, std::uint64_t seed, std::int64_t frames, int width, int height) {
    std::string command = "cp -r " + startingSave(o.record).string() + " REPLAY-DIR && gravity-rover --headless";
    if (o.level) command += " --level " + std::to_string(*o.level);
    if (!o.scene.empty()) command += " --scene " + o.scene;
    if (!o.contentDir.empty()) command += " --content " + o.contentDir;
    if (o.ads != "house") command += " --ads " + o.ads;
    if (o.skipTutorial) command += " --skip-tutorial";
    command += " --seed " + std::to_string(seed) + " --width " + std::to_string(width) + " --height " +
               std::to_string(height) + " --frames " + std::to_string(frames) + " --data-dir REPLAY-DIR --script " +
               o.record;
    return command;
}
}  // namespace

GameApp::GameApp(Options options, std::string argv0, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), argv0_(std::move(argv0)), out_(out), err_(err) {}

GameApp::~GameApp() = default;

// The moment is given on the steady clock too (seconds since the machine
// started), so a program that starts the game can time it from its own start.
void GameApp::logFirstFrame() const {
    const auto now = std::chrono::steady_clock::now();
    const double since = std::chrono::duration<double>(now - started_).count();
    const double clock = std::chrono::duration<double>(now.time_since_epoch()).count();
    char line[160];
    std::snprintf(line, sizeof line, "gravity-rover: first frame %s %.3f s after the start (steady clock %.6f s)\n",
                  window_ ? "shown" : "done", since, clock);
    err_ << line << std::flush;
}

int GameApp::fail(const std::string& message) {
    err_ << "gravity-rover: " << message << "\n";
    return 1;
}

int GameApp::run() {
    const std::filesystem::path content =
        options_.contentDir.empty() ? defaultContentRoot(argv0_.c_str()) : std::filesystem::path(options_.contentDir);
    if (options_.validateContent) return validateContent(content, out_);
    std::error_code ec;
    // The script and the report's folder are checked before anything runs,
    // like the rest of the command line.
    if (!options_.script.empty()) {
        try {
            script_ = std::make_unique<Script>(Script::load(options_.script));
        } catch (const ScriptError& e) {
            err_ << eachLinePrefixed(e.what());
            return EXIT_USAGE;
        }
    }
    if (!options_.report.empty()) {
        if (const std::string wrong = RunReport::checkPlace(options_.report); !wrong.empty()) {
            err_ << "gravity-rover: --report " << options_.report << ": " << wrong << "\n";
            return EXIT_USAGE;
        }
    }
    if (!options_.record.empty()) {
        const std::filesystem::path folder = std::filesystem::path(options_.record).parent_path();
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
            err_ << "gravity-rover: --record " << options_.record << ": there is no folder " << folder.string() << "\n";
            return EXIT_USAGE;
        }
    }
    if (!std::filesystem::is_directory(content, ec)) {
        return fail(content.string() + ": no content folder there (see --content)");
    }
    // The window opens before the save is touched: a start with no display
    // to show on stops here and leaves the data folder as it was.
    if (!options_.headless) {
        try {
            WindowOptions wo;
            wo.width = options_.width;
            wo.height = options_.height;
            wo.fullscreen = options_.fullscreen;
            window_ = std::make_unique<Window>(wo);
        } catch (const NoDisplayError& e) {
            return fail(std::string(e.what()) +
                        "; run with --headless to play without a window (or set SDL_VIDEODRIVER=offscreen to "
                        "render without a display)");
        } catch (const GameError& e) {
            return fail(e.what());
        }
    }
    // Before the first scene: the content records and the saved player
    // (damaged saves are moved aside with a warning and a fresh record starts).
    LoadedProgress progress;
    const std::optional<std::string> dataDir =
        options_.dataDir.empty() ? std::nullopt : std::optional<std::string>(options_.dataDir);
    const auto levelExists = [this](const Content& loaded) {
        return options_.level ? levelCheckMessage(*options_.level, loaded.levels().size()) : std::string();
    };
    // A recording keeps the saved progress it starts from, so it replays from the same start.
    if (!options_.record.empty()) {
        try {
            keepSaveForReplay(resolveDataDirectory(dataDir), startingSave(options_.record));
        } catch (const std::exception& e) {
            return fail(std::string("--record: ") + e.what());
        }
    }
    if (const int failed = loadProgressAtStartup(content, dataDir, err_, levelExists); failed != 0) return failed;
    progress.loaded = true;
    if (options_.headless) DataAndReferencesManager::saveNotice.reset();  // the warning above says it
    try {
        // A headless run draws nothing, so content without pictures or
        // shaders (test fixtures, trimmed content) runs without them.
        const bool noArt = options_.headless && !std::filesystem::exists(content / "art" / "sprites.json", ec);
        const bool noShaders = options_.headless && !std::filesystem::exists(content / "shaders" / "shaders.json", ec);
        sprites_ = noArt ? std::make_unique<SpriteRegistry>() : SpriteRegistry::load(content / "art");
        shaders_ = noShaders ? std::make_unique<ShaderLibrary>() : ShaderLibrary::load(content / "shaders");
        const bool noFonts = options_.headless && !std::filesystem::is_directory(content / "fonts", ec);
        fonts_ = noFonts ? std::make_unique<FontLibrary>() : FontLibrary::load(content / "fonts");
        // Every picture's file now, so a missing or broken one stops the
        // start; each is decoded when it is first drawn.
        if (window_) sprites_->checkPictures();
    } catch (const GameError& e) {
        return fail(e.what());
    }
    std::unique_ptr<IApplicationServices> services;
    if (window_) {
        services = std::make_unique<DesktopApplicationServices>();
    } else {
        services = std::make_unique<HeadlessApplicationServices>();
    }
    const CurrentServices current(*sprites_, *shaders_, *fonts_, *services);
    // Templates name records, sprites and materials, so they are read once those are loaded.
    TemplateRecords::use(DataAndReferencesManager::content.get());
    templates_ = std::make_unique<TemplateLibrary>();
    if (std::filesystem::is_directory(content / "templates", ec)) {
        if (const auto problems = templates_->loadDirectory(content / "templates"); !problems.empty()) {
            for (const std::string& problem : problems) err_ << "gravity-rover: " << problem << "\n";
            return 1;
        }
    }
    // The game's sounds by name, for as long as the engine runs.
    // Without a window nothing is ever mixed, so sound effects only keep time.
    AudioClipLibrary clips(content / "audio",
                           options_.headless ? AudioClip::Samples::TimingOnly : AudioClip::Samples::Decoded);
    const struct CurrentClips {
        explicit CurrentClips(AudioClipLibrary& library) { AudioClipLibrary::setCurrent(&library); }
        ~CurrentClips() { AudioClipLibrary::setCurrent(nullptr); }
        CurrentClips(const CurrentClips&) = delete;
        CurrentClips& operator=(const CurrentClips&) = delete;
    } currentClips(clips);
    return runEngine(*services);
}

namespace {
// A fade to another scene is under way, or its load waits for the next
// frame: a run that settled in one level goes on into the next one.
bool changingScene(const Engine& engine) {
    if (engine.hasPendingLoads()) return true;
    const SceneFader* fader = SceneFader::Instance();
    return fader != nullptr && !fader->sceneToLoad().empty();
}
// Seconds a headless run with nothing left to play waits at a tutorial hint.
constexpr double HINT_WAIT_LIMIT = 10.0;

// Whether a tutorial hint has held the game for HINT_WAIT_LIMIT; says so once.
bool hintLeftOpen(std::ostream& err) {
    const Tutorial* tutorial = Tutorial::Live();
    const std::optional<double> open = tutorial != nullptr ? tutorial->ShowingFor() : std::nullopt;
    if (!open || *open < HINT_WAIT_LIMIT) return false;
    const TutorialStep* step = tutorial->ShownStep();
    err << "gravity-rover: warning: the run stops at the tutorial hint \"" << (step != nullptr ? step->name : "")
        << "\", open for " << static_cast<int>(HINT_WAIT_LIMIT)
        << " s with nothing left to close it; a script closes hints with {\"do\": \"click\", \"button\": \""
        << Tutorial::BUTTON_CAPTION << "\"}, and --skip-tutorial runs without them\n";
    return true;
}

}  // namespace

int GameApp::runEngine(const IApplicationServices& services) {
    // Runs nobody watches, scripted runs and recorded sessions repeat
    // exactly: a fixed 1/60 s a frame (on a display paced to real time),
    // and a fixed seed.
    const bool fixedTime = usesFixedClock(options_, window_ != nullptr && window_->onDisplay());
    const std::uint64_t seed = options_.seed.value_or(fixedTime ? FIXED_SEED : clockSeed());
    Random::InitState(seed);
    // Declared before the engine, so the engine's objects let go of their
    // advertisements while the network still stands.
    const RunAdNetwork adNetwork(options_.ads, seed);
    // A headless run without a script has nobody to close a hint, which would
    // only freeze the level it runs: it plays as with --skip-tutorial.
    Tutorial::skipTutorial = options_.skipTutorial || (options_.headless && !script_);
    std::unique_ptr<Clock> clock;
    if (fixedTime) {
        clock = std::make_unique<VirtualClock>();
    } else {
        clock = std::make_unique<RealClock>();
    }
    Engine engine(std::move(clock));

    // A script's input goes in just before the input system reads the frame's events.
    ScriptPlayer* scriptPlayer = script_ ? &engine.addSystem<ScriptPlayer>(*script_) : nullptr;
    if (addPlayerSystems) addPlayerSystems(engine);
    // A recording stamps the window's input with the frame that applies it.
    ScriptRecorder* recorder = options_.record.empty() ? nullptr : &engine.addSystem<ScriptRecorder>();
    // Input comes first in every frame; on screen it is read from the window.
    InputSystem& input = engine.addSystem<InputSystem>();
    UISystem::current();  // the interface routes that input to widgets, world buttons and the game surface
    // Every system the game's components would otherwise add on first use is
    // added here, so none is added while the engine walks its systems.
    engine.addSystem<PhysicsWorld>();
    engine.addSystem<TweenManager>();
    std::optional<SdlInput> sdlInput;
    Subscription inputFeed;
    if (window_) {
        sdlInput.emplace();
        if (recorder != nullptr) sdlInput->onInput = [recorder](const InputEvent& e) { recorder->take(e); };
        inputFeed = window_->events.subscribe([&](const SDL_Event& e) { sdlInput->feed(e, input); });
    }
    // Sound plays when someone can hear it: on a display (or offscreen with
    // SDL_AUDIODRIVER set), never headless. Otherwise, or when the card
    // cannot open, sources keep time silently. An offscreen run that plays to
    // a named driver (SDL_AUDIODRIVER=disk records the game's sound into a
    // file) keeps to real time, so the recording matches the game's clock.
    const char* audioDriver = std::getenv("SDL_AUDIODRIVER");
    const bool recordingSound = window_ && !window_->onDisplay() && audioDriver != nullptr && *audioDriver != '\0' &&
                                std::strcmp(audioDriver, "dummy") != 0;
    engine.addSystem<AudioSourceSystem>(window_ ? SdlAudioDevice::openForGame(window_->onDisplay(), err_)
                                                : std::make_unique<HeadlessAudioDevice>());

    GlRenderDevice* gl = nullptr;
    try {
        if (window_) {
            auto device = std::make_unique<GlRenderDevice>(*window_, *shaders_);
            gl = device.get();
            engine.addSystem<GraphicsSystem>(std::move(device));
        } else {
            // Nobody sees a headless run's pictures: it works out only what the cameras see.
            engine.addSystem<GraphicsSystem>(std::make_unique<HeadlessRenderDevice>(options_.width, options_.height))
                .setPicturesShown(false);
        }
    } catch (const GraphicsError& e) {
        return fail(e.what());
    }
    AppScenes::registerAll(engine, *templates_);
    if (options_.level && !LevelScene::SelectLevel(*options_.level, err_)) return 1;
    const std::string start = AppScenes::startScene(options_, engine);
    if (!engine.hasScene(start)) {
        return fail("--scene " + start + ": there is no such scene (scenes: " + AppScenes::knownScenes(engine) + ")");
    }
    const ScriptClock runClock;
    const RunReport report(runClock);
    SceneManager::LoadScene(start);

    const StopSignals signals;
    // On a display the fixed clock keeps to real time by sleeping (vsync
    // alone would run it at the display's rate); the real clock needs it
    // only without vsync; and so does an offscreen run recording its sound.
    const bool paceBySleeping = (window_ && window_->onDisplay() && (fixedTime || !window_->vsync())) || recordingSound;
    // A headless run with no limit of its own ends when its level is over
    // and the script has nothing left to do.
    const bool stopWhenSettled = options_.headless && !options_.frames && !options_.seconds;
    FramePacer pacer(fixedTime);
    std::int64_t frames = 0;
    while (stopRequested == 0 && !services.quitRequested()) {
        if (beforeFrame_) beforeFrame_(frames);
        if (window_) {
            window_->pollEvents();
            if (window_->quitRequested()) break;
        }
        engine.tick();
        ++frames;
        if (options_.logStartup && frames == 1) logFirstFrame();
        if (options_.frames && frames >= *options_.frames) break;
        if (options_.seconds && Time::unscaledTimeAsDouble() >= *options_.seconds - 1e-9) break;
        const bool scriptDone = scriptPlayer == nullptr || scriptPlayer->finished();
        if (stopWhenSettled && report.levelSettled() && scriptDone && !changingScene(engine)) break;
        // A tutorial hint holds the game until its button is pressed; with
        // nothing left to press it, the run would wait for ever.
        if (stopWhenSettled && scriptDone && hintLeftOpen(err_)) break;
        if (paceBySleeping) pacer.wait();
    }

    if (!options_.report.empty()) {
        RunFacts facts = report.capture(seed, frames);
        if (scriptPlayer != nullptr) facts.skipped = scriptPlayer->skipped();
        try {
            RunReport::write(RunReport::toJson(facts), options_.report, out_);
        } catch (const GameError& e) {
            return fail(e.what());
        }
    }

    if (recorder != nullptr) {
        try {
            recorder->write(options_.record);
        } catch (const GameError& e) {
            return fail(e.what());
        }
        err_ << "gravity-rover: recorded " << recorder->events().size() << " inputs over " << frames << " frames in "
             << options_.record << " and the saved progress it started from in "
             << startingSave(options_.record).string()
             << "; replay them headless from a copy of it (a replay saves into its data folder):\n  "
             << replayCommand(options_, seed, frames, recorder->screenWidth(), recorder->screenHeight()) << "\n";
        if (recorder->leftOut() > 0) {
            err_ << "gravity-rover: warning: the recording leaves out " << recorder->leftOut()
                 << " gamepad inputs (scripts hold keys, fingers and the mouse); its replay may differ\n";
        }
        if (recorder->screenChanged()) {
            err_ << "gravity-rover: warning: the window changed its size during the recording; a replay plays at "
                    "the size it started with and may differ\n";
        }
    }

    if (!options_.screenshot.empty() && gl != nullptr) {
        try {
            gl->readScreen().savePng(options_.screenshot);
        } catch (const GraphicsError& e) {
            return fail(e.what());
        }
    }
    return 0;
}

}  // namespace gr
