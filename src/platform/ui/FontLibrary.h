#pragma once
// The game's fonts by name, read from the content's fonts/ folder: every
// .ttf there, named after its file ("DejaVuSans", "DejaVuSans-Bold"). The
// two DejaVu Sans faces the interface uses are required; a missing one is a
// GameError naming its file.
//
// One library is current at a time; texts look their fonts up there.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Font.h"

namespace gr {

class FontLibrary {
public:
    static constexpr const char* REGULAR = "DejaVuSans";
    static constexpr const char* BOLD = "DejaVuSans-Bold";

    FontLibrary() = default;
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Reads every font in `fontDir`; `label` names the folder in messages
    // ("fonts").
    static std::unique_ptr<FontLibrary> load(const std::filesystem::path& fontDir, const std::string& label = "fonts");

    // The font of that name, or null.
    Font* find(const std::string& name) const;
    // The bold form of a font: "<name>-Bold" when there is one, else the font itself.
    Font* findBold(const std::string& name) const;
    std::vector<std::string> names() const;
    void add(std::shared_ptr<Font> font);

    // Null when none is current. A library stops being current when it is destroyed.
    static FontLibrary* current() { return current_; }
    static void setCurrent(FontLibrary* library) { current_ = library; }

private:
    static FontLibrary* current_;
    std::map<std::string, std::shared_ptr<Font>> fonts_;
};

}  // namespace gr
