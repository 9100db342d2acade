#pragma once
// A hidden window for the pixel tests that draw a whole screen offscreen
// (SDL_VIDEODRIVER=offscreen) and read it back. Where OpenGL cannot start,
// the window is absent and `whyNot` says why, so the test can skip.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/graphics/GlRenderDevice.h"
#include "platform/graphics/GraphicsError.h"
#include "platform/graphics/GraphicsSystem.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/Window.h"
#include "platform/ui/FontLibrary.h"

namespace gr::test {

inline std::unique_ptr<Window> openOffscreenWindow(int width, int height, std::string& whyNot) {
    try {
        WindowOptions options;
        options.width = width;
        options.height = height;
        options.hidden = true;
        options.vsync = false;
        return std::make_unique<Window>(options);
    } catch (const GraphicsError& e) {
        whyNot = std::string("no OpenGL here: ") + e.what();
        return nullptr;
    }
}

// Gives the engine a graphics system drawing into the window without showing
// it; the device stays reachable for reading the picture back.
inline GlRenderDevice& addOffscreenGraphics(Engine& engine, Window& window, const ShaderLibrary& shaders) {
    auto device = std::make_unique<GlRenderDevice>(window, shaders);
    device->setPresent(false);
    GlRenderDevice& gl = *device;
    engine.addSystem<GraphicsSystem>(std::move(device));
    return gl;
}

// The built content's shaders, art and fonts, loaded and made current for as
// long as the object lives.
struct BuiltArt {
    explicit BuiltArt(const std::filesystem::path& content)
        : shaders(ShaderLibrary::load(content / "shaders")),
          sprites(SpriteRegistry::load(content / "art")),
          fonts(FontLibrary::load(content / "fonts")) {
        ShaderLibrary::setCurrent(shaders.get());
        SpriteRegistry::setCurrent(sprites.get());
        FontLibrary::setCurrent(fonts.get());
    }
    ~BuiltArt() {
        ShaderLibrary::setCurrent(nullptr);
        SpriteRegistry::setCurrent(nullptr);
        FontLibrary::setCurrent(nullptr);
    }
    BuiltArt(const BuiltArt&) = delete;
    BuiltArt& operator=(const BuiltArt&) = delete;

    std::unique_ptr<ShaderLibrary> shaders;
    std::unique_ptr<SpriteRegistry> sprites;
    std::unique_ptr<FontLibrary> fonts;
};

}  // namespace gr::test
