#pragma once
// The object templates of the level's own bodies: the two portals, the
// diamond, the five power-up pick-ups and the three minimap markers. They
// are put together here, from the records and sprites they show, because
// template files cannot yet describe sprite renderers and colliders; a
// template of the same name already in the library (from a file) is kept.
#include <string>
#include <vector>

namespace gr {

class Content;
class TemplateLibrary;

class LevelTemplates {
public:
    static constexpr const char* MINIMAP_PLANET = "minimap-planet";
    static constexpr const char* MINIMAP_DIAMOND = "minimap-diamond";
    static constexpr const char* MINIMAP_PLAYER = "minimap-player";
    static constexpr const char* MINIMAP_BLACKHOLE = "minimap-blackhole";
    static constexpr const char* MINIMAP_ENEMY = "minimap-enemy";
    static constexpr const char* MINIMAP_PORTAL = "minimap-portal";

    // Adds every level template the library lacks and returns their names.
    // A record or sprite a template needs and cannot find leaves that part
    // out (no picture, no record) with a warning.
    static std::vector<std::string> addMissing(TemplateLibrary& library, const Content& content);
};

}  // namespace gr
