#pragma once
// The object template of the black hole ("black-hole"): the hazard's
// picture, its circular trigger and the Blackhole behaviour wired to it, on
// the hazard layer. Built here from the sprite it shows while template
// files cannot yet describe sprite renderers and colliders; a template of
// the same name already in the library (from a file) is kept.
#include <string>
#include <vector>

namespace gr {

class TemplateLibrary;

class HazardTemplates {
public:
    static constexpr const char* BLACK_HOLE = "black-hole";

    // Adds every hazard template the library lacks and returns their names.
    // A sprite it cannot find leaves the picture out, with a warning.
    static std::vector<std::string> addMissing(TemplateLibrary& library);
};

}  // namespace gr
