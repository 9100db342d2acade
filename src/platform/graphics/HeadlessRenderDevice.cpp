/*
 * Stands in for a GPU by drawing nothing: it takes its size from the shared Screen and counts the
 * camera passes.
 */
#include "platform/graphics/HeadlessRenderDevice.h"

#include "platform/graphics/GraphicsError.h"
#include "platform/graphics/Screen.h"

namespace gr {

HeadlessRenderDevice::HeadlessRenderDevice(int width, int height) { Screen::setSize(width, height); }

std::array<int, 2> HeadlessRenderDevice::screenSize() const { return {Screen::width(), Screen::height()}; }

RenderTexture& HeadlessRenderDevice::screenTarget() {
    // Adjusted on each call, so effects get a target of the present Screen size.
    screen_.setSize(Screen::width(), Screen::height());
    return screen_;
}

void HeadlessRenderDevice::drawCamera(const CameraPass& /*pass*/) { ++cameraPasses_; }

Image HeadlessRenderDevice::readScreen() {
    throw GraphicsError("a headless run draws no pictures, so there is no screen to read");
}

}  // namespace gr
