#pragma once
// A screen with one of every interface widget, for looking at the interface
// layer and trying it by hand: texts (regular, bold, wrapped, aligned,
// faded), images (simple, 9-patch, filled along and round), buttons in their
// normal, pressed and disabled looks, checkboxes, a slider, a drop-down
// list, a circular text, the two drive buttons and the pause button with
// their keys, a clickable world object and the game surface behind.
//
// Everything it shows reports into the status line at the bottom, so a
// click, a key or a drag can be seen to arrive.
#include <string>

namespace gr {

class Engine;
class Text;

class UiTestScene {
public:
    static constexpr const char* NAME = "ui-test";

    static void registerWith(Engine& engine);
    // Builds the screen into the scene being loaded (or the active one).
    static void build();
};

}  // namespace gr
