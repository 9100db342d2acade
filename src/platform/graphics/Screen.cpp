/*
 * Defines the shared screen state: default size, not full screen and dpi 0 until the setters are
 * called.
 */
#include "platform/graphics/Screen.h"

#include <algorithm>

namespace gr {

int Screen::width_ = Screen::DEFAULT_WIDTH;
int Screen::height_ = Screen::DEFAULT_HEIGHT;
float Screen::dpi_ = 0;
bool Screen::fullScreen_ = false;

void Screen::setSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

}  // namespace gr
