#pragma once
// The game's shaders and named materials, read from shaders/shaders.json
// beside the GLSL files it names. The shaders are written in the GLSL subset
// that also compiles as GLSL ES 3.00; their files carry no #version line,
// the device adds it.
//
// One library is current at a time. When none has been loaded, a built-in
// one stands in: it declares the sprite shader (with its properties, without
// sources), which is all headless runs and tests need.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Material.h"
#include "platform/graphics/Shader.h"

namespace gr {

class ShaderLibrary {
public:
    // The name of the shader sprites, lines and particles draw with by default.
    static constexpr const char* SPRITE_SHADER = "sprite";
    // The material renderers use when they are given none.
    static constexpr const char* DEFAULT_MATERIAL = "sprite-default";

    // The built-in library: the sprite shader without sources, and the
    // default material over it.
    ShaderLibrary();
    ~ShaderLibrary();
    ShaderLibrary(const ShaderLibrary&) = delete;
    ShaderLibrary& operator=(const ShaderLibrary&) = delete;

    // Reads `<shaderDir>/shaders.json` and the files it names. Problems are
    // GraphicsErrors naming the file and the field.
    static std::unique_ptr<ShaderLibrary> load(const std::filesystem::path& shaderDir);

    std::shared_ptr<const Shader> findShader(const std::string& name) const;
    // The named material asset (shared by everything that names it), or null.
    std::shared_ptr<Material> findMaterial(const std::string& name) const;
    const std::shared_ptr<Material>& defaultSpriteMaterial() const { return defaultMaterial_; }
    std::vector<std::string> shaderNames() const;
    std::vector<std::string> materialNames() const;

    // The loaded library that is current, or the built-in one.
    static ShaderLibrary& current();
    // A library stops being current when it is destroyed.
    static void setCurrent(ShaderLibrary* library) { current_ = library; }

private:
    static ShaderLibrary* current_;
    std::map<std::string, std::shared_ptr<const Shader>> shaders_;
    std::map<std::string, std::shared_ptr<Material>> materials_;
    std::shared_ptr<Material> defaultMaterial_;
};

}  // namespace gr
