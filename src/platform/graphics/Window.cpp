/*
 * Opens an SDL window with an OpenGL context, keeps the Screen values in step with it and pumps
 * SDL's event queue. The constructor goes in stages: video subsystem, driver check, GL attributes,
 * window, context, swap interval. A failure on the way undoes the earlier stages by hand, since a
 * destructor does not run for an object whose constructor threw. Later changes come through
 * pollEvents, where a resize or a successful F11 switch updates Screen before the listeners of
 * `events` get the event.
 */
#include "platform/graphics/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/graphics/GraphicsError.h"
#include "platform/graphics/Screen.h"

#if defined(__SANITIZE_ADDRESS__)
#define GR_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GR_LEAK_CHECKED 1
#endif
#endif
#ifdef GR_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>
#endif

namespace gr {

namespace {
#ifdef GR_LEAK_CHECKED
// In a leak-checked build: the GL driver keeps a few allocations of its own
// until the process ends and unloads itself when the window closes, after
// which the leak report can no longer say whose they are. Keeping every
// module loaded so far resident to the end lets the report name the driver,
// so its known allocations can be told apart from ours.
void keepLoadedModulesForLeakReports() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) -> int {
            // RTLD_NOLOAD loads nothing new and only lets RTLD_NODELETE mark a module that is
            // already there. The main program is skipped, as it is listed with an empty name.
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#endif

// Drivers that draw nowhere. SDL falls back to them when there is no
// display, which for a windowed run means there is nothing to show on.
bool drawsNowhere(const std::string& driver) { return driver == "offscreen" || driver == "dummy"; }

bool askedFor(const std::string& driver) {
    const char* wanted = std::getenv("SDL_VIDEODRIVER");
    // A substring match, so a list such as "x11,offscreen" counts as asking for "offscreen".
    return wanted != nullptr && std::strstr(wanted, driver.c_str()) != nullptr;
}

void updateScreen(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    Screen::setSize(w, h);
    float dpi = 0;
    // If the DPI query fails, Screen keeps the value it had.
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) == 0) Screen::setDpi(dpi);
}
}  // namespace

Window::Window(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        throw NoDisplayError(std::string("no display to open a window on (") + SDL_GetError() + ")");
    }
    // SDL returns null when no driver is active, and a std::string must not be built from null.
    driver_ = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
    onDisplay_ = !drawsNowhere(driver_);
    if (!onDisplay_ && !askedFor(driver_)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw NoDisplayError("no display to open a window on");
    }

    // SDL reads these when it creates the window and the context, so they must be set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               std::max(1, options.width), std::max(1, options.height), flags);
    if (window_ == nullptr) {
        // Copied before the cleanup, whose SDL calls may replace the error text.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw GraphicsError("cannot open a window (" + why + ")");
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw GraphicsError("cannot create an OpenGL 3.3 core context (" + why + ")");
    }
#ifdef GR_LEAK_CHECKED
    // Runs once the context exists, because the GL driver's modules are loaded by then.
    keepLoadedModulesForLeakReports();
#endif
    fullscreen_ = options.fullscreen;
    Screen::setFullScreen(fullscreen_);
    // The swap interval applies to the current context, which the new one is by now. If -1 is
    // refused, 1 is tried; if both fail, vsync_ stays false.
    if (options.vsync && onDisplay_) {
        // Adaptive sync first (late frames are not held back), then plain sync.
        vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    updateScreen(window_);
}

Window::~Window() {
    // The context goes before the window it was made for, and the video subsystem last.
    if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::array<int, 2> Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

std::array<int, 2> Window::size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {std::max(1, w), std::max(1, h)};
}

// 2560 drawable pixels across a window of 1280 points give 2.0. size() returns at least 1, so the
// division is defined.
float Window::pixelsPerPoint() const { return static_cast<float>(drawableSize()[0]) / static_cast<float>(size()[0]); }

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void Window::setFullscreen(bool value) {
    if (value == fullscreen_) return;
    // fullscreen_ and Screen change only if SDL accepts the switch, so a refusal leaves them as
    // they were.
    if (SDL_SetWindowFullscreen(window_, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        fullscreen_ = value;
        Screen::setFullScreen(value);
        updateScreen(window_);
    }
}

void Window::pollEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT:
                quitRequested_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) {
                    updateScreen(window_);
                }
                break;
            case SDL_KEYDOWN:
                // Key repeats are ignored, or holding F11 would keep flipping the mode.
                if (e.key.keysym.sym == SDLK_F11 && e.key.repeat == 0) setFullscreen(!fullscreen_);
                break;
            default:
                break;
        }
        events.invoke(e);
    }
}

void Window::makeCurrent() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

void Window::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace gr
