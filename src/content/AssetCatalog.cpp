/*
 * Answers whether an asset name used in the content is known. The answers rest on one map from
 * kind to name set: a kind with no entry is unchecked and accepts any name, while a kind with an
 * empty set is checked and has no names from files. discover fills the map from the folders under
 * a root, and setKnown and skip change it by hand. Templates have a further source, the names
 * listed here in code.
 */
#include "content/AssetCatalog.h"

#include <array>
#include <initializer_list>
#include <system_error>

namespace gr {

// Replaces the kind's earlier set; it does not add to it.
void AssetCatalog::setKnown(AssetKind kind, std::set<std::string> names) { known_[kind] = std::move(names); }

void AssetCatalog::skip(AssetKind kind) { known_.erase(kind); }

bool AssetCatalog::accepts(AssetKind kind, const std::string& name) const {
    const auto it = known_.find(kind);
    if (it == known_.end() || it->second.count(name) != 0) return true;
    // Only templates get this second chance. If neither set has `diamond`, a template of that name
    // still passes, but a sprite of that name fails.
    return kind == AssetKind::Template &&
           (templatesBuiltInCode().count(name) != 0 || templatesNotBuiltYet().count(name) != 0);
}

const std::set<std::string>& AssetCatalog::templatesBuiltInCode() {
    static const std::set<std::string> NAMES = {"portal-start",
                                                "portal-end",
                                                "diamond",
                                                "powerup-speed",
                                                "powerup-gas",
                                                "powerup-jump",
                                                "powerup-rockets",
                                                "powerup-shield",
                                                "minimap-planet",
                                                "minimap-diamond",
                                                "minimap-player",
                                                "minimap-blackhole",
                                                "minimap-enemy",
                                                "minimap-portal",
                                                "black-hole",
                                                "bullet",
                                                "enemy-ship",
                                                "jumper",
                                                "ufo"};
    return NAMES;
}

const std::set<std::string>& AssetCatalog::templatesNotBuiltYet() {
    // Empty at present, so notBuiltYet returns an empty list.
    static const std::set<std::string> NAMES;
    return NAMES;
}

std::vector<std::string> AssetCatalog::notBuiltYet() const {
    std::vector<std::string> out;
    if (!isChecked(AssetKind::Template)) return out;
    for (const std::string& name : templatesNotBuiltYet()) {
        // A name drops out of the list once the known templates contain it.
        if (names(AssetKind::Template).count(name) == 0) out.push_back(name);
    }
    return out;
}

const std::set<std::string>& AssetCatalog::names(AssetKind kind) const {
    // A shared empty set lets an unchecked kind return a reference too. For a checked kind the
    // reference leads into known_, so it ends when skip removes that kind.
    static const std::set<std::string> NONE;
    const auto it = known_.find(kind);
    return it == known_.end() ? NONE : it->second;
}

std::vector<AssetKind> AssetCatalog::uncheckedKinds() const {
    std::vector<AssetKind> out;
    for (AssetKind kind : {AssetKind::Template, AssetKind::Sprite, AssetKind::Sound}) {
        if (!isChecked(kind)) out.push_back(kind);
    }
    return out;
}

namespace {

// Takes regular files directly in the folder and does not enter subfolders. Extensions are
// compared with case, so `ship.PNG` does not match `.png`. A missing folder gives the same empty
// set as one without a matching file.
std::set<std::string> namesIn(const std::filesystem::path& folder, std::initializer_list<const char*> extensions) {
    std::set<std::string> names;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return names;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const auto extension = entry.path().extension().string();
        for (const char* wanted : extensions) {
            // The set folds `ship.svg` and `ship.png` into the single name `ship`.
            if (extension == wanted) names.insert(entry.path().stem().string());
        }
    }
    return names;
}

}  // namespace

AssetCatalog AssetCatalog::discover(const std::filesystem::path& root, bool skipAbsentKinds) {
    struct Source {
        AssetKind kind;
        const char* folder;
        std::initializer_list<const char*> extensions;
    };
    const std::array<Source, 3> sources = {{
        {AssetKind::Template, "templates", {".json"}},
        {AssetKind::Sprite, "art", {".svg", ".png"}},
        {AssetKind::Sound, "audio", {".json", ".wav", ".ogg"}},
    }};
    AssetCatalog catalog;
    for (const auto& source : sources) {
        auto names = namesIn(root / source.folder, source.extensions);
        // Without skipAbsentKinds the empty set is stored and the kind counts as checked: sprite
        // and sound names then fail, and templates pass only through the lists in code.
        if (names.empty() && skipAbsentKinds) continue;
        catalog.setKnown(source.kind, std::move(names));
    }
    return catalog;
}

}  // namespace gr
