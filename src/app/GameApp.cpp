#include "app/GameApp.h"

#include <chrono>
#include <csignal>
#include <ostream>
#include <system_error>
#include <thread>

#include "app/AppScenes.h"
#include "content/ContentValidation.h"
#include "foundation/Random.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/graphics/GlRenderDevice.h"
#include "platform/graphics/GraphicsError.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/HeadlessRenderDevice.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/Window.h"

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

std::uint64_t clockSeed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// Options that name work still to come.
const char* notAvailableYet(const Options& o) {
    if (o.level) return "--level";
    if (!o.script.empty()) return "--script";
    if (!o.report.empty()) return "--report";
    return nullptr;
}
}  // namespace

GameApp::GameApp(Options options, std::string argv0, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), argv0_(std::move(argv0)), out_(out), err_(err) {}

int GameApp::run() {
    const std::filesystem::path content = options_.contentDir.empty() ? defaultContentRoot(argv0_.c_str())
                                                                      : std::filesystem::path(options_.contentDir);
    if (options_.validateContent) return validateContent(content, out_);
    if (const char* option = notAvailableYet(options_)) {
        err_ << "gravity-rover: " << option << " is not available yet\n";
        return 1;
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(content, ec)) {
        err_ << "gravity-rover: " << content.string() << ": no content folder there (see --content)\n";
        return 1;
    }

    std::unique_ptr<SpriteRegistry> sprites;
    std::unique_ptr<ShaderLibrary> shaders;
    std::unique_ptr<Window> window;
    try {
        sprites = SpriteRegistry::load(content / "art");
        shaders = ShaderLibrary::load(content / "shaders");
        if (!options_.headless) {
            WindowOptions wo;
            wo.width = options_.width;
            wo.height = options_.height;
            wo.fullscreen = options_.fullscreen;
            window = std::make_unique<Window>(wo);
            // Every picture now, so a missing or broken one stops the start.
            sprites->loadTextures();
        }
    } catch (const NoDisplayError& e) {
        err_ << "gravity-rover: " << e.what()
             << "; run with --headless to play without a window (or set SDL_VIDEODRIVER=offscreen to render "
                "without a display)\n";
        return 1;
    } catch (const GraphicsError& e) {
        err_ << "gravity-rover: " << e.what() << "\n";
        return 1;
    }
    SpriteRegistry::setCurrent(sprites.get());
    ShaderLibrary::setCurrent(shaders.get());

    // Runs nobody watches repeat exactly: fixed frame time, fixed seed.
    const bool fixedTime = window == nullptr || !window->onDisplay();
    Random::InitState(options_.seed.value_or(fixedTime ? FIXED_SEED : clockSeed()));

    int code = 0;
    {
        std::unique_ptr<Clock> clock;
        if (fixedTime) {
            clock = std::make_unique<VirtualClock>();
        } else {
            clock = std::make_unique<RealClock>();
        }
        Engine engine(std::move(clock));
        std::unique_ptr<RenderDevice> device;
        GlRenderDevice* gl = nullptr;
        try {
            if (window) {
                auto glDevice = std::make_unique<GlRenderDevice>(*window, *shaders);
                gl = glDevice.get();
                device = std::move(glDevice);
            } else {
                device = std::make_unique<HeadlessRenderDevice>(options_.width, options_.height);
            }
        } catch (const GraphicsError& e) {
            err_ << "gravity-rover: " << e.what() << "\n";
            return 1;
        }
        engine.addSystem<GraphicsSystem>(std::move(device));

        AppScenes::registerAll(engine);
        SceneManager::LoadScene(AppScenes::startScene(options_, engine));

        const StopSignals signals;
        const auto frameTime = std::chrono::duration<double>(1.0 / TARGET_FRAME_RATE);
        const bool paceBySleeping = !fixedTime && !window->vsync();
        auto nextFrame = std::chrono::steady_clock::now();
        std::int64_t frames = 0;
        while (stopRequested == 0) {
            if (window) {
                window->pollEvents();
                if (window->quitRequested()) break;
            }
            engine.tick();
            ++frames;
            if (options_.frames && frames >= *options_.frames) break;
            if (options_.seconds && Time::unscaledTimeAsDouble() >= *options_.seconds - 1e-9) break;
            if (paceBySleeping) {
                nextFrame += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frameTime);
                std::this_thread::sleep_until(nextFrame);
                // After a long stall start afresh instead of racing to catch up.
                if (std::chrono::steady_clock::now() - nextFrame > frameTime * 4) nextFrame = std::chrono::steady_clock::now();
            }
        }

        if (!options_.screenshot.empty() && gl != nullptr) {
            try {
                gl->readScreen().savePng(options_.screenshot);
            } catch (const GraphicsError& e) {
                err_ << "gravity-rover: " << e.what() << "\n";
                code = 1;
            }
        }
    }
    SpriteRegistry::setCurrent(nullptr);
    ShaderLibrary::setCurrent(nullptr);
    return code;
}

}  // namespace gr
