/*
 * Turns JSON text into object templates and keeps them in a map by name. Parsing builds the tree
 * at once through readTemplateObject, which recurses into children and hands component values to
 * their registered fields, while work queued on the read context waits for runDeferred(). A single
 * load runs that work before adding the template; a directory load first adds every template that
 * parsed and then runs the work, so files can refer to each other. Problems travel as GameError
 * exceptions, which the directory load collects as messages.
 */
#include "platform/engine/TemplateLibrary.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/ComponentRegistry.h"

namespace gr {

namespace {
// Adds the component before it applies the other keys, so the place of "type" in the JSON does not
// matter. ctx.fail() throws and never returns, so the code after a check can rely on it.
void readComponent(const nlohmann::json& j, GameObject& object, TemplateReadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected an object with \"type\" and \"fields\"");
    const nlohmann::json* typeJson = json::member(j, "type");
    if (typeJson == nullptr) ctx.fail("missing \"type\"");
    std::string typeName;
    {
        auto scope = ctx.key("type");
        typeName = json::string(*typeJson, ctx);
        if (typeName == "Transform") ctx.fail("the transform is set by \"position\", \"rotation\" and \"scale\"");
        if (ComponentRegistry::find(typeName) == nullptr) ctx.fail("unknown component type \"" + typeName + "\"");
    }
    // Not null here: the same lookup was checked above, inside the scope that puts "type" in the
    // error path.
    const ComponentType& type = *ComponentRegistry::find(typeName);
    Component* component = nullptr;
    try {
        component = object.AddComponent(type);
    } catch (const GameError& e) {
        // Thrown again through the context, so the message gains the file and the path of this
        // component.
        ctx.fail(e.what());
    }
    for (const std::string& key : json::keys(j)) {
        auto scope = ctx.key(key);
        const nlohmann::json& value = j.at(key);
        if (key == "type") continue;
        if (key == "enabled") {
            auto* behaviour = dynamic_cast<Behaviour*>(component);
            if (behaviour == nullptr) ctx.fail(typeName + " is not a behaviour and has no enabled flag");
            behaviour->setEnabled(json::boolean(value, ctx));
        } else if (key == "fields") {
            if (!value.is_object()) ctx.fail("expected an object of field values");
            for (auto it = value.begin(); it != value.end(); ++it) {
                auto fieldScope = ctx.key(it.key());
                const Field* field = type.findField(it.key());
                if (field == nullptr) ctx.fail(typeName + " has no field \"" + it.key() + "\"");
                field->read(*component, it.value(), ctx);
            }
        } else {
            ctx.fail("unknown key (a component has \"type\", \"enabled\" and \"fields\")");
        }
    }
}
}  // namespace

void readTemplateObject(const nlohmann::json& j, GameObject& object, TemplateReadContext& ctx) {
    if (!j.is_object()) ctx.fail("expected an object");
    // nlohmann::json iterates keys alphabetically, not in file order: "active" is applied first,
    // and "children" are built before this object's own "components".
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        auto scope = ctx.key(key);
        if (key == "name") {
            object.setName(json::string(value, ctx));
        } else if (key == "tag") {
            object.setTag(json::string(value, ctx));
        } else if (key == "layer") {
            const std::int64_t layer = json::integer(value, ctx);
            // Checked while still 64 bits wide; narrowed first, 4294967296 would become 0 and
            // pass.
            if (layer < 0 || layer > 31) ctx.fail("layer " + std::to_string(layer) + " is not in 0..31");
            object.setLayer(static_cast<int>(layer));
        } else if (key == "active") {
            object.SetActive(json::boolean(value, ctx));
        } else if (key == "position") {
            Vector3 v;
            FieldCodec<Vector3>::read(value, v, ctx);
            object.transform().setLocalPosition(v);
        } else if (key == "rotation") {
            object.transform().setLocalEulerZ(static_cast<float>(json::number(value, ctx)));
        } else if (key == "scale") {
            Vector3 v;
            // A single number scales all axes alike: 2 gives (2, 2, 2). A pair such as [2, 3]
            // gives (2, 3, 1).
            if (value.is_number()) {
                const float uniform = static_cast<float>(json::number(value, ctx));
                v = {uniform, uniform, uniform};
            } else {
                FieldCodec<Vector3>::read(value, v, ctx);
                if (value.size() == 2) v.z = 1;  // a 2D scale leaves depth alone
            }
            object.transform().setLocalScale(v);
        } else if (key == "components") {
            const std::size_t n = json::arraySize(value, ctx, "an array of components");
            for (std::size_t i = 0; i < n; ++i) {
                auto element = ctx.index(i);
                readComponent(value.at(i), object, ctx);
            }
        } else if (key == "children") {
            const std::size_t n = json::arraySize(value, ctx, "an array of objects");
            for (std::size_t i = 0; i < n; ++i) {
                auto element = ctx.index(i);
                const nlohmann::json& child = value.at(i);
                std::string childName = "Child";
                // The name is looked up early because CreateChild needs one. A missing or
                // non-string name falls back to "Child" here, and the recursive call then reads
                // the "name" key again with its normal checks.
                if (const nlohmann::json* nameJson = json::member(child, "name"); nameJson && nameJson->is_string()) {
                    childName = nameJson->get<std::string>();
                }
                readTemplateObject(child, object.CreateChild(childName), ctx);
            }
        } else {
            ctx.fail(
                "unknown key (an object has name, tag, layer, active, position, rotation, scale, components, "
                "children)");
        }
    }
}

TemplateLibrary::TemplateLibrary() = default;
TemplateLibrary::~TemplateLibrary() = default;

// Builds the tree but leaves the deferred work queued, so the caller chooses when references are
// resolved. Nothing is added to the library here, and a failure discards the half-built template.
TemplateLibrary::Pending TemplateLibrary::parse(const std::string& text, const std::string& displayName,
                                                const std::string& name) const {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." -> "line 1, column 5: ..."
        const std::string marker = "parse error at ";
        // The marker has a space where the bracketed id has an underscore, so it matches only
        // after the id. In the example it is found at 33 and is 15 long, so the text kept starts
        // at 48. Without a match the whole message stays.
        if (const auto at = what.find(marker); at != std::string::npos) what = what.substr(at + marker.size());
        throw TemplateError(displayName + ": not valid JSON: " + what);
    }
    Pending p;
    p.tpl = std::make_unique<ObjectTemplate>(name);
    // The context points at the root of a heap-allocated template, so it stays valid when the
    // Pending is moved or the template passes to the library.
    p.ctx = std::make_unique<TemplateReadContext>(displayName, p.tpl->root(), this);
    if (!doc.is_object()) p.ctx->fail("expected an object at the top level");
    readTemplateObject(doc, p.tpl->root(), *p.ctx);
    return p;
}

const ObjectTemplate& TemplateLibrary::loadText(const std::string& text, const std::string& displayName,
                                                const std::string& name) {
    Pending p = parse(text, displayName, name);
    // Must come before add(): if it throws, the library is unchanged and a template already stored
    // under this name stays.
    p.ctx->runDeferred();
    return add(std::move(p.tpl));
}

const ObjectTemplate& TemplateLibrary::loadFile(const std::filesystem::path& file, const std::string& displayName,
                                                const std::string& name) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw TemplateError(displayName + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return loadText(text.str(), displayName, name);
}

std::vector<std::string> TemplateLibrary::loadDirectory(const std::filesystem::path& folder,
                                                        const std::string& prefix) {
    std::vector<std::string> problems;
    std::error_code ec;
    // The error_code overload reports a missing folder as a problem in the list instead of
    // throwing.
    if (!std::filesystem::is_directory(folder, ec)) {
        problems.push_back(prefix + ": not a folder: " + folder.string());
        return problems;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // Directory iteration has no specified order; sorting makes the load order and the order of
    // messages repeatable.
    std::sort(files.begin(), files.end());
    // Parse everything first, so references between templates resolve
    // whichever file comes first.
    std::vector<Pending> parsed;
    for (const auto& file : files) {
        const std::string displayName = prefix + "/" + file.filename().string();
        try {
            std::ifstream in(file, std::ios::binary);
            if (!in) throw TemplateError(displayName + ": cannot be read");
            std::ostringstream text;
            text << in.rdbuf();
            Pending p = parse(text.str(), displayName, file.stem().string());
            // Moves only the template out; the context goes into the list with its queued work,
            // still pointing at the root the library now owns. A file that fails to parse never
            // reaches this line, and the loop goes on with the next.
            add(std::move(p.tpl));
            parsed.push_back(std::move(p));
        } catch (const GameError& e) {
            problems.push_back(e.what());
        }
    }
    for (Pending& p : parsed) {
        try {
            p.ctx->runDeferred();
        } catch (const GameError& e) {
            problems.push_back(e.what());
            // Out of the library, but kept alive: other templates may already point at it.
            const auto it = templates_.find(p.ctx->root().owningTemplate()->name());
            if (it != templates_.end()) {
                rejected_.push_back(std::move(it->second));
                templates_.erase(it);
            }
        }
    }
    return problems;
}

// Takes ownership. Replacing a name destroys the old template, so pointers and references to it
// must not be used afterwards. Adding other names leaves the returned reference valid, since the
// map holds only pointers to the templates.
const ObjectTemplate& TemplateLibrary::add(std::unique_ptr<ObjectTemplate> tpl) {
    const std::string name = tpl->name();
    auto& slot = templates_[name];
    slot = std::move(tpl);
    return *slot;
}

const ObjectTemplate* TemplateLibrary::find(const std::string& name) const {
    const auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

const ObjectTemplate& TemplateLibrary::get(const std::string& name) const {
    const ObjectTemplate* tpl = find(name);
    if (tpl == nullptr) throw KeyNotFoundError("no template named \"" + name + "\"");
    return *tpl;
}

// The names come out sorted, as the map keeps its keys in order.
std::vector<std::string> TemplateLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, tpl] : templates_) out.push_back(name);
    return out;
}

}  // namespace gr
