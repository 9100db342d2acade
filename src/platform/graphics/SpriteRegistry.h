#pragma once
// The game's sprites by name, read from the art description
// (art/sprites.json: sizes, pixels per unit, pivots, 9-patch borders,
// anchors, animations). The pictures themselves (art/<name>.png) are decoded
// when a sprite is first drawn and freed once the GPU has them, so a window
// holds only the pictures it has shown and a headless run decodes none.
// checkPictures() looks at every file's header at start, so a missing or
// mis-sized picture stops the game before it runs.
//
// One registry is current at a time; game code and templates look sprites up
// there by name.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Sprite.h"

namespace gr {

class SpriteRegistry {
public:
    SpriteRegistry() = default;
    ~SpriteRegistry();
    SpriteRegistry(const SpriteRegistry&) = delete;
    SpriteRegistry& operator=(const SpriteRegistry&) = delete;

    // Reads `<artDir>/sprites.json`. Problems are GraphicsErrors naming the
    // file and the field ("art/sprites.json: sprites.coin.pivot: expected [x, y]").
    static std::unique_ptr<SpriteRegistry> load(const std::filesystem::path& artDir);

    // The sprite of that name, or null.
    const Sprite* find(const std::string& name) const;
    // The sprite of that name; an unknown name is a GraphicsError.
    const Sprite& get(const std::string& name) const;
    const SpriteAnimation* findAnimation(const std::string& name) const;
    std::vector<std::string> names() const;
    std::size_t size() const { return sprites_.size(); }

    // Checks every picture file without decoding it (there, a PNG, of the
    // described size); the first one that fails is a GraphicsError naming it.
    void checkPictures() const;
    // Decodes every picture now (tools and tests that read pixels); the first
    // one missing, unreadable or of the wrong size is a GraphicsError naming it.
    void loadTextures() const;

    // Adds a sprite made in code (tests, generated pictures); a name that is
    // taken already is a GraphicsError.
    const Sprite& add(std::unique_ptr<Sprite> sprite);

    // The registry name look-ups use; null when none is current. A registry
    // stops being current when it is destroyed.
    static SpriteRegistry* current() { return current_; }
    static void setCurrent(SpriteRegistry* registry) { current_ = registry; }

private:
    static SpriteRegistry* current_;
    std::map<std::string, std::unique_ptr<Sprite>> sprites_;
    std::map<std::string, SpriteAnimation> animations_;
    std::string label_ = "sprites";
};

}  // namespace gr
