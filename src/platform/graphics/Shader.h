#pragma once
// A shader: GLSL vertex and fragment sources with the properties it reads
// and their defaults, and how what it draws is blended. Shaders are assets of
// the ShaderLibrary; materials point at them. Property names ("_EmissionColor",
// "_Rad") are also known by small integer ids (PropertyToID), the cheap way
// to set them every frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "foundation/Color.h"
#include "foundation/Vector.h"
#include "platform/graphics/Texture.h"

namespace gr {

using ShaderValue = std::variant<float, Color, Vector4>;

enum class BlendMode {
    Alpha,     // premultiplied alpha over what is there
    Additive,  // adds light
};

class Shader {
public:
    struct Property {
        int id;
        ShaderValue defaultValue;
    };

    Shader(std::string name, std::string vertexSource, std::string fragmentSource,
           std::vector<Property> properties = {}, BlendMode blend = BlendMode::Alpha);

    // The id of a property name; the same name gives the same id for the
    // whole run.
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);
    // The library's shader of that name (ShaderLibrary::current()), or null.
    static std::shared_ptr<const Shader> Find(const std::string& name);

    const std::string& name() const { return name_; }
    const std::string& vertexSource() const { return vertexSource_; }
    const std::string& fragmentSource() const { return fragmentSource_; }
    const std::vector<Property>& properties() const { return properties_; }
    const Property* findProperty(int id) const;
    BlendMode blend() const { return blend_; }
    // True when the shader reads nothing but the material's colour and
    // emission, which the renderer writes into the vertices: materials that
    // differ only in those draw together.
    bool bakesMaterialColors() const { return bakesColors_; }

    GpuResource* gpu() const { return gpu_.get(); }
    void setGpu(std::unique_ptr<GpuResource> program) const { gpu_ = std::move(program); }

private:
    std::string name_;
    std::string vertexSource_;
    std::string fragmentSource_;
    std::vector<Property> properties_;
    BlendMode blend_;
    bool bakesColors_;
    mutable std::unique_ptr<GpuResource> gpu_;
};

}  // namespace gr
