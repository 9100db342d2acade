#pragma once
// The object templates of the hazards, built here from the sprites they
// show while template files cannot yet describe sprite renderers and
// colliders; a template of the same name already in the library (from a
// file) is kept.
//
// - "black-hole": the picture, a circular trigger and the Blackhole behaviour.
// - "jumper": the creature's picture, a dynamic body with a solid circle, the
//   Jumper, and an Eye child (eyeball, pupil, glint) at the picture's "eye".
// - "ufo": the saucer's picture, a kinematic body with a solid hull box and a
//   glass dome circle, the UFO, an audio source, the beam child (picture and
//   trapezoid trigger, hidden until it scans) at the picture's "beam", and
//   the crash particles.
#include <string>
#include <vector>

namespace gr {

class TemplateLibrary;

class HazardTemplates {
public:
    static constexpr const char* BLACK_HOLE = "black-hole";
    static constexpr const char* JUMPER = "jumper";
    static constexpr const char* UFO_TEMPLATE = "ufo";

    // Adds every hazard template the library lacks and returns their names.
    // A sprite it cannot find leaves the picture out, with a warning.
    static std::vector<std::string> addMissing(TemplateLibrary& library);
};

}  // namespace gr
