/*
 * Keeps a shader together with the property values that override its defaults. The typed getters
 * read through value, which looks in the material's own list before asking the shader, and the
 * setters end in set. Both set and setShader raise version_.
 */
#include "platform/graphics/Material.h"

#include "foundation/Errors.h"
#include "platform/graphics/ShaderLibrary.h"

namespace gr {

Material::Material(std::shared_ptr<const Shader> shader, std::string name)
    : name_(std::move(name)), shader_(std::move(shader)) {
    if (!shader_) throw ArgumentNullError("a material needs a shader", "shader");
}

// The version is not copied; the new material starts again at 1.
Material::Material(const Material& other) : name_(other.name_), shader_(other.shader_), values_(other.values_) {}

const std::shared_ptr<Material>& Material::defaultSprite() { return ShaderLibrary::current().defaultSpriteMaterial(); }

void Material::setShader(std::shared_ptr<const Shader> shader) {
    if (!shader) throw ArgumentNullError("a material needs a shader", "shader");
    shader_ = std::move(shader);
    ++version_;
}

// An id already present is overwritten in place, so each id occurs once. The version rises even
// when the new value equals the old.
void Material::set(int id, ShaderValue value) {
    ++version_;
    for (auto& [key, v] : values_) {
        if (key == id) {
            v = value;
            return;
        }
    }
    values_.emplace_back(id, value);
}

// Do not keep the pointer across a change: adding a value can move the list's storage.
const ShaderValue* Material::value(int id) const {
    for (const auto& [key, v] : values_) {
        if (key == id) return &v;
    }
    if (const Shader::Property* p = shader_->findProperty(id)) return &p->defaultValue;
    return nullptr;
}

float Material::GetFloat(int id) const {
    const ShaderValue* v = value(id);
    const float* f = v != nullptr ? std::get_if<float>(v) : nullptr;
    return f != nullptr ? *f : 0.0f;
}

Color Material::GetColor(int id) const {
    const ShaderValue* v = value(id);
    const Color* c = v != nullptr ? std::get_if<Color>(v) : nullptr;
    return c != nullptr ? *c : Color::clear();
}

Vector4 Material::GetVector(int id) const {
    const ShaderValue* v = value(id);
    const Vector4* vec = v != nullptr ? std::get_if<Vector4>(v) : nullptr;
    return vec != nullptr ? *vec : Vector4{};
}

bool Material::HasProperty(int id) const { return value(id) != nullptr; }

}  // namespace gr
