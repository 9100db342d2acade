/*
 * Builds a name-to-font map from a folder and answers lookups from it. Loading returns a filled
 * library but leaves the current one unchanged, so a caller must set it. Lookups hand out plain
 * pointers that the library's shared ownership keeps alive.
 */
#include "platform/ui/FontLibrary.h"

#include <algorithm>
#include <system_error>

#include "foundation/Errors.h"

namespace gr {

FontLibrary* FontLibrary::current_ = nullptr;

FontLibrary::~FontLibrary() {
    // Destroying an older library must not unset a newer one that has since become current.
    if (current_ == this) current_ = nullptr;
}

std::unique_ptr<FontLibrary> FontLibrary::load(const std::filesystem::path& fontDir, const std::string& label) {
    auto library = std::make_unique<FontLibrary>();
    // The required faces first, so their absence is named even when the folder is empty or missing.
    for (const char* required : {REGULAR, BOLD}) {
        const std::string file = std::string(required) + ".ttf";
        library->add(Font::load(fontDir / file, required, label + "/" + file));
    }
    std::error_code ec;
    std::vector<std::filesystem::path> others;
    for (const auto& entry : std::filesystem::directory_iterator(fontDir, ec)) {
        if (entry.path().extension() == ".ttf") others.push_back(entry.path());
    }
    // Directory order is unspecified; sorting fixes which bad file is reported first.
    std::sort(others.begin(), others.end());
    for (const auto& path : others) {
        const std::string name = path.stem().string();
        if (library->find(name) != nullptr) continue;
        library->add(Font::load(path, name, label + "/" + path.filename().string()));
    }
    return library;
}

Font* FontLibrary::find(const std::string& name) const {
    const auto it = fonts_.find(name);
    return it == fonts_.end() ? nullptr : it->second.get();
}

Font* FontLibrary::findBold(const std::string& name) const {
    // A name already bold, such as "DejaVuSans-Bold", finds no "DejaVuSans-Bold-Bold" and falls
    // back to itself.
    if (Font* bold = find(name + "-Bold")) return bold;
    return find(name);
}

std::vector<std::string> FontLibrary::names() const {
    std::vector<std::string> out;
    for (const auto& [name, font] : fonts_) out.push_back(name);
    return out;
}

void FontLibrary::add(std::shared_ptr<Font> font) {
    if (!font) throw ArgumentNullError("a font library cannot hold a missing font", "font");
    // Copied before the move below empties the pointer; a font already under this name is
    // replaced.
    const std::string name = font->name();
    fonts_[name] = std::move(font);
}

}  // namespace gr
