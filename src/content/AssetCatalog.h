#pragma once
// The names of the non-record assets the content may refer to, per kind.
// A kind without a name set is not checked: its pipeline may not exist yet.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/AssetRef.h"

namespace gr {

class AssetCatalog {
public:
    // Checks references of `kind` against exactly these names from now on.
    void setKnown(AssetKind kind, std::set<std::string> names);
    // Stops checking references of `kind`.
    void skip(AssetKind kind);

    bool isChecked(AssetKind kind) const { return known_.count(kind) != 0; }
    // True when the name exists, is one the game builds in code, is one of
    // the templates this build does not have yet, or when the kind is not
    // checked.
    bool accepts(AssetKind kind, const std::string& name) const;
    // Templates the game builds in code when no file of that name exists
    // (the level's portals, diamond, pick-ups and minimap markers; the black hole;
    // the enemy ship and its bullet).
    static const std::set<std::string>& templatesBuiltInCode();
    // Templates the records name for parts of the game this build does not
    // have yet. They are accepted so the rest can be checked, and listed by
    // notBuiltYet() until a file provides them.
    static const std::set<std::string>& templatesNotBuiltYet();
    // The names of templatesNotBuiltYet() that no file provides (empty while
    // templates are not checked).
    std::vector<std::string> notBuiltYet() const;
    // The known names of a checked kind (empty for an unchecked one).
    const std::set<std::string>& names(AssetKind kind) const;
    // Which of templates, sprites and sounds are not checked.
    std::vector<AssetKind> uncheckedKinds() const;

    // Names found under a content root: templates/*.json, art/*.svg or *.png,
    // audio/*.json or *.wav (file names without extension). A kind whose
    // folder holds no such file is skipped when `skipAbsentKinds` is set, and
    // otherwise checked against the empty set (every reference fails).
    static AssetCatalog discover(const std::filesystem::path& root, bool skipAbsentKinds = true);

private:
    std::map<AssetKind, std::set<std::string>> known_;
};

}  // namespace gr
