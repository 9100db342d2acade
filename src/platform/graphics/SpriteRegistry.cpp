/*
 * Reads the sprite description into Sprite and SpriteAnimation objects and serves them by name.
 * load() checks each field as it goes, sprites before animations, because animations hold pointers
 * to the sprites. The registry owns its sprites, and callers and animations only borrow them, so
 * they must not outlive it. load() does not make its result current; that takes a separate
 * setCurrent().
 */
#include "platform/graphics/SpriteRegistry.h"

#include "platform/graphics/GraphicsError.h"
#include "platform/graphics/GraphicsJson.h"

namespace gr {

namespace gj = graphics_json;

// Does not own the registry; whoever holds the pointer from load() does.
SpriteRegistry* SpriteRegistry::current_ = nullptr;

namespace {
constexpr int MAX_PICTURE_SIZE = 4096;

// A missing edge counts as 0. Each edge is first limited to the full side, then opposite edges are
// checked together: at a width of 10, 5 + 4 passes and 5 + 5 fails, as one pixel at least must
// remain between them.
SpriteBorder readBorder(const nlohmann::json& j, const std::string& where, int width, int height) {
    gj::object(j, where);
    gj::onlyKeys(j, where, {"left", "bottom", "right", "top"});
    auto edge = [&](const char* key, int limit) {
        const auto it = j.find(key);
        return it == j.end() ? 0 : gj::wholeNumber(*it, where + "." + key, 0, limit);
    };
    SpriteBorder b;
    b.left = static_cast<float>(edge("left", width));
    b.right = static_cast<float>(edge("right", width));
    b.bottom = static_cast<float>(edge("bottom", height));
    b.top = static_cast<float>(edge("top", height));
    if (b.left + b.right >= static_cast<float>(width) || b.bottom + b.top >= static_cast<float>(height)) {
        gj::fail(where, "the borders leave no middle to stretch");
    }
    return b;
}

// Builds one sprite from its entry. Only "size" is required, so that bounds and meshes can be
// worked out without decoding the picture; the other fields keep the defaults of Sprite when
// absent.
std::unique_ptr<Sprite> readSprite(const std::string& name, const nlohmann::json& j, const std::string& where,
                                   const std::filesystem::path& artDir) {
    gj::object(j, where);
    gj::onlyKeys(j, where, {"size", "pixelsPerUnit", "pivot", "border", "anchors"});
    const auto size = j.find("size");
    if (size == j.end()) gj::fail(where, "missing field \"size\"");
    if (!size->is_array() || size->size() != 2) gj::fail(where + ".size", "expected [width, height] in whole pixels");
    const int w = gj::wholeNumber((*size)[0], where + ".size[0]", 1, MAX_PICTURE_SIZE);
    const int h = gj::wholeNumber((*size)[1], where + ".size[1]", 1, MAX_PICTURE_SIZE);

    auto sprite = std::make_unique<Sprite>();
    sprite->name = name;
    sprite->pixelWidth = static_cast<float>(w);
    sprite->pixelHeight = static_cast<float>(h);
    if (const auto ppu = j.find("pixelsPerUnit"); ppu != j.end()) {
        sprite->pixelsPerUnit = gj::number(*ppu, where + ".pixelsPerUnit");
        // Sprite::size() divides by this, so 0 must not get through.
        if (sprite->pixelsPerUnit <= 0) gj::fail(where + ".pixelsPerUnit", "must be above 0");
    }
    if (const auto pivot = j.find("pivot"); pivot != j.end()) sprite->pivot = gj::pair(*pivot, where + ".pivot");
    if (const auto border = j.find("border"); border != j.end()) {
        sprite->border = readBorder(*border, where + ".border", w, h);
    }
    if (const auto anchors = j.find("anchors"); anchors != j.end()) {
        gj::object(*anchors, where + ".anchors");
        for (const auto& [anchorName, point] : anchors->items()) {
            sprite->anchors[anchorName] = gj::pair(point, where + ".anchors." + anchorName);
        }
    }
    // The sprite's name is also its file name: "coin" reads coin.png in artDir. The described
    // width and height go along with it.
    sprite->texture = Texture::fromFile(name, artDir / (name + ".png"), "art/" + name + ".png", w, h);
    return sprite;
}
}  // namespace

SpriteRegistry::~SpriteRegistry() {
    // Only the current registry clears the pointer, so destroying an older one after its successor
    // was made current leaves the successor in place.
    if (current_ == this) current_ = nullptr;
}

std::unique_ptr<SpriteRegistry> SpriteRegistry::load(const std::filesystem::path& artDir) {
    // A fixed label for messages, whatever directory artDir really is.
    const std::string file = "art/sprites.json";
    const nlohmann::json doc = gj::readFile(artDir / "sprites.json", file);
    gj::object(doc, file);
    gj::onlyKeys(doc, file, {"version", "sprites", "animations"});
    // The version may be left out, but when given it must be 1.
    if (const auto version = doc.find("version"); version != doc.end()) {
        gj::wholeNumber(*version, file + ": version", 1, 1);
    }
    const auto sprites = doc.find("sprites");
    if (sprites == doc.end()) gj::fail(file, "missing field \"sprites\"");
    gj::object(*sprites, file + ": sprites");

    // Held locally until the end, so an error on the way discards the half-filled registry and
    // leaves the current one as it was.
    auto registry = std::make_unique<SpriteRegistry>();
    registry->label_ = file;
    // All sprites must be in before the animations below look up their frames.
    for (const auto& [name, entry] : sprites->items()) {
        registry->sprites_[name] = readSprite(name, entry, file + ": sprites." + name, artDir);
    }
    if (const auto animations = doc.find("animations"); animations != doc.end()) {
        gj::object(*animations, file + ": animations");
        for (const auto& [name, entry] : animations->items()) {
            const std::string where = file + ": animations." + name;
            gj::object(entry, where);
            gj::onlyKeys(entry, where, {"frames", "fps", "loop"});
            SpriteAnimation animation;
            animation.name = name;
            const auto frames = entry.find("frames");
            // An empty list is refused, so frameAt() has a frame to return for every loaded
            // animation.
            if (frames == entry.end() || !frames->is_array() || frames->empty()) {
                gj::fail(where + ".frames", "expected a list of sprite names");
            }
            for (std::size_t i = 0; i < frames->size(); ++i) {
                const std::string frameWhere = where + ".frames[" + std::to_string(i) + "]";
                // The pointer stays good as the map grows, since each Sprite has its own heap
                // allocation. A name may appear in the list more than once.
                const Sprite* frame = registry->find(gj::string((*frames)[i], frameWhere));
                if (frame == nullptr)
                    gj::fail(frameWhere, "no sprite named \"" + (*frames)[i].get<std::string>() + "\"");
                animation.frames.push_back(frame);
            }
            if (const auto fps = entry.find("fps"); fps != entry.end()) {
                animation.fps = gj::number(*fps, where + ".fps");
                // frameAt() would stay on the first frame at a rate of 0 or below.
                if (animation.fps <= 0) gj::fail(where + ".fps", "must be above 0");
            }
            if (const auto loop = entry.find("loop"); loop != entry.end())
                animation.loop = gj::boolean(*loop, where + ".loop");
            registry->animations_[name] = std::move(animation);
        }
    }
    return registry;
}

const Sprite* SpriteRegistry::find(const std::string& name) const {
    const auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}

const Sprite& SpriteRegistry::get(const std::string& name) const {
    const Sprite* sprite = find(name);
    // The label is the description's file name after load(), and "sprites" for a registry filled
    // by code.
    if (sprite == nullptr) throw GraphicsError(label_ + ": no sprite named \"" + name + "\"");
    return *sprite;
}

const SpriteAnimation* SpriteRegistry::findAnimation(const std::string& name) const {
    const auto it = animations_.find(name);
    return it == animations_.end() ? nullptr : &it->second;
}

// The names come out sorted, as the map keeps them in order.
std::vector<std::string> SpriteRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(sprites_.size());
    for (const auto& [name, sprite] : sprites_) out.push_back(name);
    return out;
}

void SpriteRegistry::checkPictures() const {
    // Goes in name order, so with several bad pictures the alphabetically first is the one
    // reported.
    for (const auto& [name, sprite] : sprites_) sprite->texture->checkFile();
}

void SpriteRegistry::loadTextures() const {
    // Can be const although the textures change: they are reached through pointers, and the map
    // itself stays as it is.
    for (const auto& [name, sprite] : sprites_) sprite->texture->loadPixels();
}

// Takes ownership of the sprite, which must not be null. The returned reference stays valid
// through later additions.
const Sprite& SpriteRegistry::add(std::unique_ptr<Sprite> sprite) {
    const std::string name = sprite->name;
    // Animations and renderers point at sprites, so a name is never reused.
    if (sprites_.count(name) != 0) throw GraphicsError(label_ + ": a sprite named \"" + name + "\" already exists");
    auto& slot = sprites_[name];
    slot = std::move(sprite);
    return *slot;
}

}  // namespace gr
