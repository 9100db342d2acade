#pragma once
// Object templates by asset name, loaded from JSON files (see
// content/templates/README.md for the format) or added from code.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/TemplateReadContext.h"

namespace gr {

class TemplateLibrary {
public:
    TemplateLibrary();
    ~TemplateLibrary();
    TemplateLibrary(const TemplateLibrary&) = delete;
    TemplateLibrary& operator=(const TemplateLibrary&) = delete;

    // Loads every *.json file of the folder, in name order; each template is
    // named after its file ("portal.json" is "portal") and files are named
    // "<prefix>/<file>" in messages. Returns one message per bad file; the
    // good ones are kept. References between templates may point either way.
    std::vector<std::string> loadDirectory(const std::filesystem::path& folder,
                                           const std::string& prefix = "templates");
    // Loads one file as template `name`; a problem is a TemplateError.
    const ObjectTemplate& loadFile(const std::filesystem::path& file, const std::string& displayName,
                                   const std::string& name);
    // Builds template `name` from JSON text; `displayName` names it in messages.
    const ObjectTemplate& loadText(const std::string& text, const std::string& displayName, const std::string& name);

    // Adds a template built from code under its own name, replacing any of
    // that name.
    const ObjectTemplate& add(std::unique_ptr<ObjectTemplate> tpl);
    const ObjectTemplate* find(const std::string& name) const;
    // A KeyNotFoundError when there is none.
    const ObjectTemplate& get(const std::string& name) const;
    std::vector<std::string> names() const;
    std::size_t size() const { return templates_.size(); }

private:
    struct Pending {
        std::unique_ptr<ObjectTemplate> tpl;
        std::unique_ptr<TemplateReadContext> ctx;
    };
    Pending parse(const std::string& text, const std::string& displayName, const std::string& name) const;

    std::map<std::string, std::unique_ptr<ObjectTemplate>> templates_;
    std::vector<std::unique_ptr<ObjectTemplate>> rejected_;
};

// Reads one object of a template (and its children) from JSON. Exposed for
// other content loaders that embed object trees.
void readTemplateObject(const nlohmann::json& j, GameObject& object, TemplateReadContext& ctx);

}  // namespace gr
