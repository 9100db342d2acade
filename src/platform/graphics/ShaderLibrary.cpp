/*
 * Reads shaders.json and the source files it names into tables of shaders and materials, looked up
 * by name. load() fills the shaders first, because each material resolves its shader by name, and
 * settles the default material last. Bad input goes to gj::fail together with its place in the
 * JSON, and the code after such a call relies on it not returning. current() gives the installed
 * library, or a built-in one with just the sprite shader and the default material.
 */
#include "platform/graphics/ShaderLibrary.h"

#include <fstream>
#include <sstream>

#include "platform/graphics/GraphicsError.h"
#include "platform/graphics/GraphicsJson.h"

namespace gr {

namespace gj = graphics_json;

ShaderLibrary* ShaderLibrary::current_ = nullptr;

namespace {
std::vector<Shader::Property> spriteProperties() {
    return {{Shader::PropertyToID(Material::COLOR), Color::white()},
            {Shader::PropertyToID(Material::EMISSION_COLOR), Color::black()}};
}

std::string readSource(const std::filesystem::path& dir, const std::string& file, const std::string& where) {
    // Any name containing ".." is refused, even "a..b". Absolute paths need their own test because
    // dir / file would discard dir for them.
    if (file.find("..") != std::string::npos || std::filesystem::path(file).is_absolute()) {
        gj::fail(where, "\"" + file + "\" must be a file in the shaders folder");
    }
    std::ifstream in(dir / file);
    if (!in) gj::fail(where, "shaders/" + file + ": file not found");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

ShaderValue readValue(const nlohmann::json& j, const std::string& where) {
    // The JSON type picks the variant's alternative: 0.5 becomes a float, [1, 0, 0, 1] a Color and
    // {"vector": [1, 2, 3, 4]} a Vector4. A bare array is read as a colour, which is why vectors
    // need the wrapper object.
    if (j.is_number()) return gj::number(j, where);
    if (j.is_array()) return gj::color(j, where);
    if (j.is_object()) {
        gj::onlyKeys(j, where, {"vector"});
        const auto v = j.find("vector");
        // The end() test must come first, since the later ones dereference v; the size test guards
        // the four index reads below.
        if (v == j.end() || !v->is_array() || v->size() != 4) gj::fail(where, "expected {\"vector\": [x, y, z, w]}");
        return Vector4{gj::number((*v)[0], where), gj::number((*v)[1], where), gj::number((*v)[2], where),
                       gj::number((*v)[3], where)};
    }
    gj::fail(where, "expected a number, a colour [r, g, b, a] or {\"vector\": [x, y, z, w]}");
}

// Serves both shaders, where the values become defaults, and materials, where they are set on the
// material. An entry without "properties" gives an empty list.
std::vector<std::pair<int, ShaderValue>> readProperties(const nlohmann::json& entry, const std::string& where) {
    std::vector<std::pair<int, ShaderValue>> out;
    const auto props = entry.find("properties");
    if (props == entry.end()) return out;
    gj::object(*props, where + ".properties");
    for (const auto& [name, value] : props->items()) {
        out.emplace_back(Shader::PropertyToID(name), readValue(value, where + ".properties." + name));
    }
    return out;
}
}  // namespace

ShaderLibrary::ShaderLibrary() {
    // Reads nothing from disk, so current() can build this library without a shaders folder.
    auto sprite = std::make_shared<const Shader>(SPRITE_SHADER, "", "", spriteProperties());
    shaders_[SPRITE_SHADER] = sprite;
    // The field and the table share one material object, so a change made through either shows in
    // both.
    defaultMaterial_ = std::make_shared<Material>(sprite, DEFAULT_MATERIAL);
    materials_[DEFAULT_MATERIAL] = defaultMaterial_;
}

ShaderLibrary::~ShaderLibrary() {
    // Only the current library resets the pointer; current() then falls back to the built-in one
    // rather than returning a destroyed object.
    if (current_ == this) current_ = nullptr;
}

// The caller owns the result. current_ is not touched here, so loading does not by itself change
// what current() returns.
std::unique_ptr<ShaderLibrary> ShaderLibrary::load(const std::filesystem::path& shaderDir) {
    const std::string file = "shaders/shaders.json";
    const nlohmann::json doc = gj::readFile(shaderDir / "shaders.json", file);
    gj::object(doc, file);
    gj::onlyKeys(doc, file, {"version", "shaders", "materials"});
    const auto shaders = doc.find("shaders");
    if (shaders == doc.end()) gj::fail(file, "missing field \"shaders\"");
    gj::object(*shaders, file + ": shaders");

    auto library = std::make_unique<ShaderLibrary>();
    // Drops the entries the constructor put in; otherwise a file without "sprite" would pass the
    // check further down on the built-in shader.
    library->shaders_.clear();
    library->materials_.clear();
    for (const auto& [name, entry] : shaders->items()) {
        const std::string where = file + ": shaders." + name;
        gj::object(entry, where);
        gj::onlyKeys(entry, where, {"vertex", "fragment", "properties", "blend"});
        const auto vertex = entry.find("vertex");
        const auto fragment = entry.find("fragment");
        if (vertex == entry.end()) gj::fail(where, "missing field \"vertex\"");
        if (fragment == entry.end()) gj::fail(where, "missing field \"fragment\"");
        // Stays Alpha when "blend" is absent; a mode other than the two known names is an error,
        // not a fallback.
        BlendMode blend = BlendMode::Alpha;
        if (const auto b = entry.find("blend"); b != entry.end()) {
            const std::string mode = gj::string(*b, where + ".blend");
            if (mode == "additive") {
                blend = BlendMode::Additive;
            } else if (mode != "alpha") {
                gj::fail(where + ".blend", "expected \"alpha\" or \"additive\", not \"" + mode + "\"");
            }
        }
        std::vector<Shader::Property> properties;
        for (auto& [id, value] : readProperties(entry, where)) properties.push_back({id, value});
        library->shaders_[name] = std::make_shared<const Shader>(
            name, readSource(shaderDir, gj::string(*vertex, where + ".vertex"), where + ".vertex"),
            readSource(shaderDir, gj::string(*fragment, where + ".fragment"), where + ".fragment"),
            std::move(properties), blend);
    }
    // The default material may be built from this shader below, where operator[] on a missing name
    // would insert a null pointer instead of failing.
    if (library->shaders_.count(SPRITE_SHADER) == 0) gj::fail(file + ": shaders", "the \"sprite\" shader is missing");

    if (const auto materials = doc.find("materials"); materials != doc.end()) {
        gj::object(*materials, file + ": materials");
        for (const auto& [name, entry] : materials->items()) {
            const std::string where = file + ": materials." + name;
            gj::object(entry, where);
            gj::onlyKeys(entry, where, {"shader", "properties"});
            const auto shaderName = entry.find("shader");
            if (shaderName == entry.end()) gj::fail(where, "missing field \"shader\"");
            const std::string shader = gj::string(*shaderName, where + ".shader");
            auto found = library->findShader(shader);
            if (!found) gj::fail(where + ".shader", "no shader named \"" + shader + "\"");
            auto material = std::make_shared<Material>(found, name);
            for (auto& [id, value] : readProperties(entry, where)) {
                // Sends each value to the setter for its type. The id = id capture makes a real
                // variable of the structured binding, which a C++17 lambda cannot capture
                // directly.
                std::visit(
                    [&, id = id](const auto& v) {
                        using V = std::decay_t<decltype(v)>;
                        // if constexpr compiles only the branch that fits V, so no setter is
                        // instantiated with another alternative's type.
                        if constexpr (std::is_same_v<V, float>)
                            material->SetFloat(id, v);
                        else if constexpr (std::is_same_v<V, Color>)
                            material->SetColor(id, v);
                        else
                            material->SetVector(id, v);
                    },
                    value);
            }
            library->materials_[name] = std::move(material);
        }
    }
    // The file may define the default material itself. If it does not, one is made from the file's
    // sprite shader and also listed, so findMaterial and materialNames include it.
    const auto def = library->materials_.find(DEFAULT_MATERIAL);
    if (def != library->materials_.end()) {
        library->defaultMaterial_ = def->second;
    } else {
        library->defaultMaterial_ = std::make_shared<Material>(library->shaders_[SPRITE_SHADER], DEFAULT_MATERIAL);
        library->materials_[DEFAULT_MATERIAL] = library->defaultMaterial_;
    }
    return library;
}

std::shared_ptr<const Shader> ShaderLibrary::findShader(const std::string& name) const {
    // find() keeps an unknown name from adding an empty entry, as operator[] would; load() turns
    // the null result into an error.
    const auto it = shaders_.find(name);
    return it == shaders_.end() ? nullptr : it->second;
}

// Hands out the library's own material, not a copy, so changes to it reach everyone who holds it.
std::shared_ptr<Material> ShaderLibrary::findMaterial(const std::string& name) const {
    const auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
}

std::vector<std::string> ShaderLibrary::shaderNames() const {
    std::vector<std::string> out;
    for (const auto& [name, s] : shaders_) out.push_back(name);
    return out;
}

std::vector<std::string> ShaderLibrary::materialNames() const {
    std::vector<std::string> out;
    for (const auto& [name, m] : materials_) out.push_back(name);
    return out;
}

ShaderLibrary& ShaderLibrary::current() {
    if (current_ != nullptr) return *current_;
    // Built on the first call that finds no current library, then kept for later ones.
    static ShaderLibrary builtIn;
    return builtIn;
}

}  // namespace gr
