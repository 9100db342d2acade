#pragma once
// A picture in memory: 8-bit RGBA pixels, rows from the top. Loaded from and
// saved to PNG files (through SDL_image).
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Color.h"

namespace gr {

class Image {
public:
    Image() = default;
    // A picture of the given size filled with one colour.
    Image(int width, int height, Color fill = Color::clear());

    // Reads a PNG (or any format SDL_image knows). A missing or unreadable
    // file is a GraphicsError that names it (`label` in place of the path
    // when given, e.g. "art/diamond.png").
    static Image load(const std::filesystem::path& path, const std::string& label = {});
    // The width and height in a PNG file's header, read without decoding
    // the picture. A missing file, or one that does not start like a PNG,
    // is a GraphicsError naming it (`label` as for load).
    static std::pair<int, int> pngSize(const std::filesystem::path& path, const std::string& label = {});
    // Writes a PNG; a GraphicsError naming the file when it cannot.
    void savePng(const std::filesystem::path& path) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }

    // Pixel (x, y) with (0, 0) at the top-left.
    Color getPixel(int x, int y) const;
    void setPixel(int x, int y, Color c);
    // RGBA bytes, row after row from the top.
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

    // The next smaller mipmap level: half the size each way (rounded down,
    // at least 1 pixel), each pixel sampled bilinearly at its centre, which
    // is the 2 x 2 average where a side halves exactly. Meant for
    // premultiplied pixels, as the renderer keeps them.
    Image halfSize() const;
    // Turns the row order upside down (GL reads and writes rows from the bottom).
    void flipRows();
    // Multiplies colour by alpha, the form the renderer blends in.
    void premultiplyAlpha();
    // Both of the above in one pass over the pixels, as an upload needs them.
    void premultiplyAndFlipRows();
    // Divides colour by alpha again (for saving what the renderer produced).
    void unpremultiplyAlpha();

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> bytes_;
};

}  // namespace gr
