#pragma once
// The game's window with its OpenGL 3.3 core context (through SDL). It is
// resizable, high-DPI aware (drawing happens in drawable pixels, which may
// be more than the window's points), and F11 switches fullscreen.
//
// With no display and no offscreen driver asked for, opening one is a
// NoDisplayError. SDL_VIDEODRIVER=offscreen opens an invisible window with a
// real GL context (Mesa's llvmpipe), which is how tests and CI screenshots
// run without a display.
#include <array>
#include <string>

#include "foundation/Event.h"

union SDL_Event;
struct SDL_Window;

namespace gr {

struct WindowOptions {
    std::string title = "Gravity Rover";
    int width = 1280;  // points
    int height = 720;
    bool fullscreen = false;
    bool hidden = false;
    bool vsync = true;
};

class Window {
public:
    explicit Window(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The SDL video driver in use ("x11", "wayland", "offscreen", ...).
    const std::string& videoDriver() const { return driver_; }
    // False for the offscreen driver: nothing is shown and nothing paces the frames.
    bool onDisplay() const { return onDisplay_; }

    // Drawable size in pixels, and window size in points.
    std::array<int, 2> drawableSize() const;
    std::array<int, 2> size() const;
    float pixelsPerPoint() const;
    // Refresh rate of the display in Hz, 0 when unknown.
    int refreshRate() const;
    // Whether swap() waits for the display's refresh.
    bool vsync() const { return vsync_; }

    bool fullscreen() const { return fullscreen_; }
    void setFullscreen(bool value);

    // Handles what is the window's business (close, resize, F11) and passes
    // every event on to `events` (input listens there).
    void pollEvents();
    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    void makeCurrent();
    void swap();

    Event<const SDL_Event&> events;

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string driver_;
    bool onDisplay_ = true;
    bool vsync_ = false;
    bool fullscreen_ = false;
    bool quitRequested_ = false;
};

}  // namespace gr
