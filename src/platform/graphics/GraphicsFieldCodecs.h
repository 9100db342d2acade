#pragma once
// How templates write the graphics value types (see content/templates/README.md):
//
//   sprite            "diamond"                  (a name of art/sprites.json; none, and
//                                                unchecked, while no sprite is loaded)
//   material          "glowable"                 (a named material, shared)
//                     {"shader": "sprite", "properties": {"_EmissionColor": [1, 0, 0, 1]}}
//   sortingLayer      "Foreground"
//   MinMaxCurve       2.5, or [min, max]
//   Gradient          {"colorKeys": [{"color": [1, 1, 1], "time": 0}], "alphaKeys": [{"alpha": 1, "time": 0}]}
//   Rect              [x, y, width, height]
//   targetTexture     {"width": 256, "height": 256, "depth": 16}
//   particle modules  objects of their fields, e.g. "emission": {"rateOverTime": 10}
//
// Sprites and materials are looked up in the current SpriteRegistry and
// ShaderLibrary, so those are loaded before templates.
#include <memory>

#include "foundation/Bounds.h"
#include "platform/engine/FieldCodec.h"
#include "platform/graphics/Gradient.h"
#include "platform/graphics/Material.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/RenderTexture.h"
#include "platform/graphics/SortingLayer.h"
#include "platform/graphics/Sprite.h"

namespace gr {

template <>
struct FieldCodec<const Sprite*> : CopyByValue {
    static void read(const nlohmann::json& j, const Sprite*& out, TemplateReadContext& ctx);
};
// Copies share the material asset; a renderer makes its own on first change.
template <>
struct FieldCodec<std::shared_ptr<Material>> : CopyByValue {
    static void read(const nlohmann::json& j, std::shared_ptr<Material>& out, TemplateReadContext& ctx);
};
// Copies draw into the same texture.
template <>
struct FieldCodec<std::shared_ptr<RenderTexture>> : CopyByValue {
    static void read(const nlohmann::json& j, std::shared_ptr<RenderTexture>& out, TemplateReadContext& ctx);
};
template <>
struct FieldCodec<SortingLayer> : CopyByValue {
    static void read(const nlohmann::json& j, SortingLayer& out, TemplateReadContext& ctx);
};
template <>
struct FieldCodec<MinMaxCurve> : CopyByValue {
    static void read(const nlohmann::json& j, MinMaxCurve& out, TemplateReadContext& ctx);
};
template <>
struct FieldCodec<Gradient> : CopyByValue {
    static void read(const nlohmann::json& j, Gradient& out, TemplateReadContext& ctx);
};
template <>
struct FieldCodec<Rect> : CopyByValue {
    static void read(const nlohmann::json& j, Rect& out, TemplateReadContext& ctx);
};
template <>
struct FieldCodec<ParticleSystem::EmissionModule> : CopyByValue {
    static void read(const nlohmann::json& j, ParticleSystem::EmissionModule& out, TemplateReadContext& ctx);
};
template <>
struct FieldCodec<ParticleSystem::ShapeModule> : CopyByValue {
    static void read(const nlohmann::json& j, ParticleSystem::ShapeModule& out, TemplateReadContext& ctx);
};
template <>
struct FieldCodec<ParticleSystem::VelocityOverLifetimeModule> : CopyByValue {
    static void read(const nlohmann::json& j, ParticleSystem::VelocityOverLifetimeModule& out,
                     TemplateReadContext& ctx);
};
template <>
struct FieldCodec<ParticleSystem::LimitVelocityOverLifetimeModule> : CopyByValue {
    static void read(const nlohmann::json& j, ParticleSystem::LimitVelocityOverLifetimeModule& out,
                     TemplateReadContext& ctx);
};
template <>
struct FieldCodec<ParticleSystem::RotationOverLifetimeModule> : CopyByValue {
    static void read(const nlohmann::json& j, ParticleSystem::RotationOverLifetimeModule& out,
                     TemplateReadContext& ctx);
};
template <>
struct FieldCodec<ParticleSystem::ColorOverLifetimeModule> : CopyByValue {
    static void read(const nlohmann::json& j, ParticleSystem::ColorOverLifetimeModule& out, TemplateReadContext& ctx);
};
template <>
struct FieldCodec<ParticleSystem::SizeOverLifetimeModule> : CopyByValue {
    static void read(const nlohmann::json& j, ParticleSystem::SizeOverLifetimeModule& out, TemplateReadContext& ctx);
};

}  // namespace gr
