/*
 * Turns the JSON values of templates into graphics values, one FieldCodec per type. Object-shaped
 * values go through readObject, which walks the keys and hands each to a small lambda; that lambda
 * passes the value on to the codec of the field it fills, so codecs nest as deep as the types do.
 * Sprites, materials and shaders are looked up by name in the registries that are current at the
 * time of reading. Errors are reported through the context, and the code after a fail() counts on
 * it not returning.
 */
#include "platform/graphics/GraphicsFieldCodecs.h"

#include <nlohmann/json.hpp>

#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"

namespace gr {

namespace {
// Reads the object's members through `readMember(key, value)`, which says
// whether it knew the key; an unknown key or a non-object fails.
template <typename F>
void readObject(const nlohmann::json& j, TemplateReadContext& ctx, const char* what, F readMember) {
    // Comes before the walk, since the lookups below need an object. The text in `what` completes
    // the message, so callers pass a description of the expected form.
    if (!json::isObject(j)) ctx.fail(std::string("expected ") + what);
    for (const std::string& key : json::keys(j)) {
        // Held in a named variable so that it lasts while the member is read and while an unknown
        // key is reported.
        auto scope = ctx.key(key);
        if (!readMember(key, *json::member(j, key))) ctx.fail("unknown field \"" + key + "\"");
    }
}

// T is deduced from `out`, so the declared type of a field picks its codec. Changing a field's
// type therefore changes the JSON form it accepts, without a change in the readers below.
template <typename T>
void readValue(const nlohmann::json& j, T& out, TemplateReadContext& ctx) {
    FieldCodec<T>::read(j, out, ctx);
}

// The JSON form alone decides the kind of property: a number is a float, an object is a vector and
// anything else is read as a colour. The names are not checked here, so the lambda accepts every
// key.
void readProperties(const nlohmann::json& j, Material& material, TemplateReadContext& ctx) {
    readObject(j, ctx, "an object of shader properties", [&](const std::string& key, const nlohmann::json& v) {
        if (json::isNumber(v)) {
            material.SetFloat(key, static_cast<float>(json::number(v, ctx)));
        } else if (json::isObject(v)) {
            // A vector needs this wrapper because a bare list is taken for a colour: [1, 0, 0, 1]
            // sets a colour, {"vector": [1, 0, 0, 1]} sets a vector.
            const nlohmann::json* vec = json::member(v, "vector");
            if (vec == nullptr || json::arraySize(*vec, ctx, "{\"vector\": [x, y, z, w]}") != 4) {
                ctx.fail("expected {\"vector\": [x, y, z, w]}");
            }
            Vector4 out;
            // The order of these pointers ties list positions 0 to 3 to x, y, z and w.
            float* parts[4] = {&out.x, &out.y, &out.z, &out.w};
            for (std::size_t i = 0; i < 4; ++i) *parts[i] = static_cast<float>(json::number(json::at(*vec, i), ctx));
            material.SetVector(key, out);
        } else {
            Color c;
            readValue(v, c, ctx);
            material.SetColor(key, c);
        }
        return true;
    });
}

// Starts from a default key, so a member left out keeps its default; without "time" the key sits
// at 0.
Gradient::ColorKey readColorKey(const nlohmann::json& j, TemplateReadContext& ctx) {
    Gradient::ColorKey key;
    readObject(j, ctx, "{\"color\": ..., \"time\": ...}", [&](const std::string& k, const nlohmann::json& v) {
        if (k == "color")
            readValue(v, key.color, ctx);
        else if (k == "time")
            readValue(v, key.time, ctx);
        else
            return false;
        return true;
    });
    return key;
}

// Works as readColorKey does; an empty object gives an opaque key at time 0.
Gradient::AlphaKey readAlphaKey(const nlohmann::json& j, TemplateReadContext& ctx) {
    Gradient::AlphaKey key;
    readObject(j, ctx, "{\"alpha\": ..., \"time\": ...}", [&](const std::string& k, const nlohmann::json& v) {
        if (k == "alpha")
            readValue(v, key.alpha, ctx);
        else if (k == "time")
            readValue(v, key.time, ctx);
        else
            return false;
        return true;
    });
    return key;
}

// Reads a list of any key type, with `read` turning one element into a key. The keys stay in the
// order written, so sorting, where it is needed, is up to the caller or the type that receives
// them.
template <typename Key, typename Read>
std::vector<Key> readKeys(const nlohmann::json& j, TemplateReadContext& ctx, Read read) {
    std::vector<Key> keys;
    const std::size_t n = json::arraySize(j, ctx, "a list of keys");
    for (std::size_t i = 0; i < n; ++i) {
        // Renewed for each element, so that a failure inside `read` is reported under that
        // element's index.
        auto scope = ctx.index(i);
        keys.push_back(read(json::at(j, i), ctx));
    }
    return keys;
}
}  // namespace

// The result is a plain pointer to what the registry found; the field does not own the sprite.
void FieldCodec<const Sprite*>::read(const nlohmann::json& j, const Sprite*& out, TemplateReadContext& ctx) {
    const std::string name = json::string(j, ctx);
    const SpriteRegistry* registry = SpriteRegistry::current();
    // No registry at all is an error, unlike a registry that is present but empty, which is
    // handled next.
    if (registry == nullptr) ctx.fail("no sprites are loaded to find \"" + name + "\" in");
    // Content without pictures (a headless run) draws nothing: its templates
    // keep no sprite, and their names are not checked.
    if (registry->size() == 0) {
        out = nullptr;
        return;
    }
    out = registry->find(name);
    if (out == nullptr) ctx.fail("no sprite named \"" + name + "\" in art/sprites.json");
}

void FieldCodec<std::shared_ptr<Material>>::read(const nlohmann::json& j, std::shared_ptr<Material>& out,
                                                 TemplateReadContext& ctx) {
    // Fetched before the form is known, because both forms need it: a string looks up a finished
    // material, an object looks up only the shader and builds its own material.
    const ShaderLibrary& library = ShaderLibrary::current();
    if (json::isString(j)) {
        const std::string name = json::string(j, ctx);
        // Hands out the library's material itself, so templates that name the same one share it.
        // The object form below makes a new one at each read.
        out = library.findMaterial(name);
        if (!out) ctx.fail("no material named \"" + name + "\" in shaders/shaders.json");
        return;
    }
    std::shared_ptr<const Shader> shader;
    const nlohmann::json* properties = nullptr;
    readObject(j, ctx, "a material name or {\"shader\": ..., \"properties\": {...}}",
               [&](const std::string& key, const nlohmann::json& v) {
                   if (key == "shader") {
                       const std::string name = json::string(v, ctx);
                       shader = library.findShader(name);
                       if (!shader) ctx.fail("no shader named \"" + name + "\" in shaders/shaders.json");
                   } else if (key == "properties") {
                       // Only remembered here, because "properties" may be visited before "shader"
                       // and there is no material to set them on until the shader is known. The
                       // pointer leads into `j`, which outlives this call.
                       properties = &v;
                   } else {
                       return false;
                   }
                   return true;
               });
    // Catches an object without the "shader" key; an unknown shader name has already failed in the
    // lambda.
    if (!shader) ctx.fail("a material needs a \"shader\"");
    out = std::make_shared<Material>(shader);
    if (properties != nullptr) {
        // readObject's own scope for this key ended with its loop, so it is opened again for
        // errors in the properties.
        auto scope = ctx.key("properties");
        readProperties(*properties, *out, ctx);
    }
}

void FieldCodec<std::shared_ptr<RenderTexture>>::read(const nlohmann::json& j, std::shared_ptr<RenderTexture>& out,
                                                      TemplateReadContext& ctx) {
    // Used for whichever keys are left out: an empty object gives a 256 x 256 texture with no
    // depth buffer.
    int width = 256, height = 256, depth = 0;
    readObject(j, ctx, "{\"width\": ..., \"height\": ..., \"depth\": ...}",
               [&](const std::string& key, const nlohmann::json& v) {
                   if (key == "width")
                       readValue(v, width, ctx);
                   else if (key == "height")
                       readValue(v, height, ctx);
                   else if (key == "depth")
                       readValue(v, depth, ctx);
                   else
                       return false;
                   return true;
               });
    // Checked after all keys are read, so the defaults pass through the same test, and before the
    // texture is made. Both 1 and 8192 are allowed.
    if (width < 1 || height < 1 || width > 8192 || height > 8192)
        ctx.fail("a render texture is 1 to 8192 pixels a side");
    if (depth != 0 && depth != 16 && depth != 24) ctx.fail("depth is 0, 16 or 24 bits");
    out = std::make_shared<RenderTexture>(width, height, depth);
}

// The name is checked before the layer is made from it; a negative ID means there is no such
// layer.
void FieldCodec<SortingLayer>::read(const nlohmann::json& j, SortingLayer& out, TemplateReadContext& ctx) {
    const std::string name = json::string(j, ctx);
    if (SortingLayer::NameToID(name) < 0) {
        std::string known;
        // Joins the names with commas, with none before the first, so the message shows what could
        // have been written.
        for (const std::string& layer : SortingLayer::layers()) known += (known.empty() ? "" : ", ") + layer;
        ctx.fail("no sorting layer named \"" + name + "\" (there are " + known + ")");
    }
    out = SortingLayer(name);
}

// A single number such as 2.5 uses the one-value constructor; a list such as [1, 3] must have
// exactly two entries and passes them as minimum and maximum.
void FieldCodec<MinMaxCurve>::read(const nlohmann::json& j, MinMaxCurve& out, TemplateReadContext& ctx) {
    if (json::isNumber(j)) {
        out = MinMaxCurve(static_cast<float>(json::number(j, ctx)));
        return;
    }
    if (json::arraySize(j, ctx, "a number or [min, max]") != 2) ctx.fail("expected a number or [min, max]");
    out = MinMaxCurve(static_cast<float>(json::number(json::at(j, 0), ctx)),
                      static_cast<float>(json::number(json::at(j, 1), ctx)));
}

// Both lists start empty and replace what `out` held, so a list left out means white or opaque
// rather than the former keys. `out` is untouched until both have been read.
void FieldCodec<Gradient>::read(const nlohmann::json& j, Gradient& out, TemplateReadContext& ctx) {
    std::vector<Gradient::ColorKey> colorKeys;
    std::vector<Gradient::AlphaKey> alphaKeys;
    readObject(j, ctx, "{\"colorKeys\": [...], \"alphaKeys\": [...]}",
               [&](const std::string& key, const nlohmann::json& v) {
                   if (key == "colorKeys")
                       colorKeys = readKeys<Gradient::ColorKey>(v, ctx, readColorKey);
                   else if (key == "alphaKeys")
                       alphaKeys = readKeys<Gradient::AlphaKey>(v, ctx, readAlphaKey);
                   else
                       return false;
                   return true;
               });
    // SetKeys sorts, so templates may list the keys in any order.
    out.SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

// The last two numbers are a size, not the opposite corner: [10, 20, 30, 40] starts at x = 10 and
// is 30 wide.
void FieldCodec<Rect>::read(const nlohmann::json& j, Rect& out, TemplateReadContext& ctx) {
    if (json::arraySize(j, ctx, "[x, y, width, height]") != 4) ctx.fail("expected [x, y, width, height]");
    float v[4];
    for (std::size_t i = 0; i < 4; ++i) v[i] = static_cast<float>(json::number(json::at(j, i), ctx));
    out = Rect(v[0], v[1], v[2], v[3]);
}

// Writes straight into `out`, as the other module codecs below do, so fields the template doesn't
// name keep the values they had. Setting a rate does not touch `enabled`; that changes only when
// it is named.
void FieldCodec<ParticleSystem::EmissionModule>::read(const nlohmann::json& j, ParticleSystem::EmissionModule& out,
                                                      TemplateReadContext& ctx) {
    readObject(j, ctx, "an emission object", [&](const std::string& key, const nlohmann::json& v) {
        if (key == "enabled")
            readValue(v, out.enabled, ctx);
        else if (key == "rateOverTime")
            readValue(v, out.rateOverTime, ctx);
        else if (key == "rateOverDistance")
            readValue(v, out.rateOverDistance, ctx);
        else
            return false;
        return true;
    });
}

// A new field of the module has to be added to this chain as well; until then, a template that
// names it fails with an unknown field.
void FieldCodec<ParticleSystem::ShapeModule>::read(const nlohmann::json& j, ParticleSystem::ShapeModule& out,
                                                   TemplateReadContext& ctx) {
    readObject(j, ctx, "a shape object", [&](const std::string& key, const nlohmann::json& v) {
        if (key == "enabled")
            readValue(v, out.enabled, ctx);
        else if (key == "angle")
            readValue(v, out.angle, ctx);
        else if (key == "radius")
            readValue(v, out.radius, ctx);
        else
            return false;
        return true;
    });
}

// x and y are the only axes a template can set here; "z" would be refused as unknown.
void FieldCodec<ParticleSystem::VelocityOverLifetimeModule>::read(const nlohmann::json& j,
                                                                  ParticleSystem::VelocityOverLifetimeModule& out,
                                                                  TemplateReadContext& ctx) {
    readObject(j, ctx, "a velocity-over-lifetime object", [&](const std::string& key, const nlohmann::json& v) {
        if (key == "enabled")
            readValue(v, out.enabled, ctx);
        else if (key == "x")
            readValue(v, out.x, ctx);
        else if (key == "y")
            readValue(v, out.y, ctx);
        else
            return false;
        return true;
    });
}

// `drag` is the only setting accepted besides `enabled`.
void FieldCodec<ParticleSystem::LimitVelocityOverLifetimeModule>::read(
    const nlohmann::json& j, ParticleSystem::LimitVelocityOverLifetimeModule& out, TemplateReadContext& ctx) {
    readObject(j, ctx, "a limit-velocity-over-lifetime object", [&](const std::string& key, const nlohmann::json& v) {
        if (key == "enabled")
            readValue(v, out.enabled, ctx);
        else if (key == "drag")
            readValue(v, out.drag, ctx);
        else
            return false;
        return true;
    });
}

// The number is stored as written; no conversion of angle units happens here.
void FieldCodec<ParticleSystem::RotationOverLifetimeModule>::read(const nlohmann::json& j,
                                                                  ParticleSystem::RotationOverLifetimeModule& out,
                                                                  TemplateReadContext& ctx) {
    readObject(j, ctx, "a rotation-over-lifetime object", [&](const std::string& key, const nlohmann::json& v) {
        if (key == "enabled")
            readValue(v, out.enabled, ctx);
        else if (key == "angularVelocity")
            readValue(v, out.angularVelocity, ctx);
        else
            return false;
        return true;
    });
}

// `color` is read by the codec of its declared type, which also decides how it must be written.
void FieldCodec<ParticleSystem::ColorOverLifetimeModule>::read(const nlohmann::json& j,
                                                               ParticleSystem::ColorOverLifetimeModule& out,
                                                               TemplateReadContext& ctx) {
    readObject(j, ctx, "a colour-over-lifetime object", [&](const std::string& key, const nlohmann::json& v) {
        if (key == "enabled")
            readValue(v, out.enabled, ctx);
        else if (key == "color")
            readValue(v, out.color, ctx);
        else
            return false;
        return true;
    });
}

// Unlike the gradient's keys, a size key is a bare pair with the time first: [0.5, 2] is size 2 at
// time 0.5.
void FieldCodec<ParticleSystem::SizeOverLifetimeModule>::read(const nlohmann::json& j,
                                                              ParticleSystem::SizeOverLifetimeModule& out,
                                                              TemplateReadContext& ctx) {
    readObject(j, ctx, "a size-over-lifetime object", [&](const std::string& key, const nlohmann::json& v) {
        if (key == "enabled") {
            readValue(v, out.enabled, ctx);
        } else if (key == "size") {
            // Replaces the whole list instead of adding to it, and keeps the order written. The
            // lambda takes its own context `c` because readKeys passes one in along with each
            // element.
            out.size = readKeys<ParticleSystem::SizeKey>(v, ctx, [](const nlohmann::json& k, TemplateReadContext& c) {
                if (json::arraySize(k, c, "[time, size]") != 2) c.fail("expected [time, size]");
                return ParticleSystem::SizeKey{static_cast<float>(json::number(json::at(k, 0), c)),
                                               static_cast<float>(json::number(json::at(k, 1), c))};
            });
        } else {
            return false;
        }
        return true;
    });
}

}  // namespace gr
