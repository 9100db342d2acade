#pragma once
// A material: a shader and the values of its properties (floats, colours,
// vectors). Properties the material has not set read as the shader's
// defaults. "_EmissionColor" is the light a sprite gives off: the glow
// effect picks it up and blooms it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Color.h"
#include "foundation/Vector.h"
#include "platform/graphics/Shader.h"

namespace gr {

class Material {
public:
    static constexpr const char* EMISSION_COLOR = "_EmissionColor";
    static constexpr const char* COLOR = "_Color";

    // A null shader is an ArgumentNullError.
    explicit Material(std::shared_ptr<const Shader> shader, std::string name = {});
    // A copy is a new material with the same shader and values.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    // The library's default sprite material (ShaderLibrary::current()).
    static const std::shared_ptr<Material>& defaultSprite();

    const std::string& name() const { return name_; }
    void setName(std::string value) { name_ = std::move(value); }
    const Shader& shader() const { return *shader_; }
    const std::shared_ptr<const Shader>& shaderPtr() const { return shader_; }
    // Keeps the values set so far.
    void setShader(std::shared_ptr<const Shader> shader);

    void SetFloat(int id, float value) { set(id, value); }
    void SetFloat(std::string_view name, float value) { set(Shader::PropertyToID(name), value); }
    void SetColor(int id, Color value) { set(id, value); }
    void SetColor(std::string_view name, Color value) { set(Shader::PropertyToID(name), value); }
    void SetVector(int id, Vector4 value) { set(id, value); }
    void SetVector(std::string_view name, Vector4 value) { set(Shader::PropertyToID(name), value); }

    // The value set, else the shader's default, else 0 / clear / zero. A
    // property of another kind reads as not set.
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const;
    Vector4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
    // Set on the material or declared by its shader.
    bool HasProperty(int id) const;
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

    // Every value set on the material, in the order first set.
    const std::vector<std::pair<int, ShaderValue>>& values() const { return values_; }
    // The value to give the shader: set, else default, else null.
    const ShaderValue* value(int id) const;
    // Bumped by every change, so devices know when to send uniforms again.
    std::uint64_t version() const { return version_; }

private:
    void set(int id, ShaderValue value);

    std::string name_;
    std::shared_ptr<const Shader> shader_;
    std::vector<std::pair<int, ShaderValue>> values_;
    std::uint64_t version_ = 1;
};

}  // namespace gr
