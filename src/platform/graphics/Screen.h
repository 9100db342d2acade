#pragma once
// The size of what the game draws on: the window's drawable area in pixels
// (high-DPI pixels, not points), or the size a headless run pretends to
// have. Screen coordinates start at the bottom-left corner.
namespace gr {

class Screen {
public:
    static constexpr int DEFAULT_WIDTH = 1280;
    static constexpr int DEFAULT_HEIGHT = 720;

    static int width() { return width_; }
    static int height() { return height_; }
    // Dots per inch of the display, 0 when unknown (headless).
    static float dpi() { return dpi_; }
    static bool fullScreen() { return fullScreen_; }

    // Set by the window (or a headless device, or a test). Sizes below 1 become 1.
    static void setSize(int width, int height);
    static void setDpi(float dpi) { dpi_ = dpi; }
    static void setFullScreen(bool value) { fullScreen_ = value; }

private:
    static int width_;
    static int height_;
    static float dpi_;
    static bool fullScreen_;
};

}  // namespace gr
