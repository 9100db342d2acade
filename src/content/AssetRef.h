#pragma once
// A reference by name to an asset that is not a record: a sprite, an object
// template, a material, a shader, a sound or an enemy policy. The engine
// turns the name into the asset when it needs it; the content loader checks
// that the name exists when it knows the names of that kind.
#include <cstdint>
#include <string>
#include <string_view>

namespace gr {

enum class AssetKind : std::uint8_t {
    None = 0,
    Sprite,
    Template,
    Material,
    Shader,
    Sound,
    Policy,
};

// "sprite", "template", ... as content files and messages spell them.
std::string_view assetKindName(AssetKind kind);

struct AssetRef {
    AssetKind kind = AssetKind::None;
    std::string name;

    static AssetRef sprite(std::string n) { return {AssetKind::Sprite, std::move(n)}; }
    static AssetRef objectTemplate(std::string n) { return {AssetKind::Template, std::move(n)}; }
    static AssetRef material(std::string n) { return {AssetKind::Material, std::move(n)}; }
    static AssetRef shader(std::string n) { return {AssetKind::Shader, std::move(n)}; }

    bool empty() const { return kind == AssetKind::None || name.empty(); }
    bool isSprite() const { return kind == AssetKind::Sprite && !name.empty(); }
    bool isTemplate() const { return kind == AssetKind::Template && !name.empty(); }
    bool operator==(const AssetRef&) const = default;
};

}  // namespace gr
