#include "platform/graphics/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <system_error>

#include "platform/graphics/GraphicsError.h"

namespace gr {

namespace {
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Image::Image(int width, int height, Color fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      bytes_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4) {
    const std::uint8_t px[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    for (std::size_t i = 0; i < bytes_.size(); i += 4) std::copy(px, px + 4, bytes_.begin() + static_cast<long>(i));
}

Image Image::load(const std::filesystem::path& path, const std::string& label) {
    const std::string name = label.empty() ? path.string() : label;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw GraphicsError(name + ": file not found");
    SurfacePtr loaded(IMG_Load(path.string().c_str()), &SDL_FreeSurface);
    if (!loaded) throw GraphicsError(name + ": not a readable picture (" + IMG_GetError() + ")");
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
    if (!rgba) throw GraphicsError(name + ": cannot convert to RGBA (" + SDL_GetError() + ")");

    Image image(rgba->w, rgba->h);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    const std::size_t row = static_cast<std::size_t>(image.width_) * 4;
    for (int y = 0; y < image.height_; ++y) {
        std::copy_n(src + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch), row,
                    image.bytes_.begin() + static_cast<long>(static_cast<std::size_t>(y) * row));
    }
    return image;
}

void Image::savePng(const std::filesystem::path& path) const {
    if (empty()) throw GraphicsError(path.string() + ": nothing to save (the picture is empty)");
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(bytes_.data()), width_, height_, 32,
                                                          width_ * 4, SDL_PIXELFORMAT_RGBA32),
                       &SDL_FreeSurface);
    if (!surface) throw GraphicsError(path.string() + ": cannot make a surface (" + SDL_GetError() + ")");
    if (IMG_SavePNG(surface.get(), path.string().c_str()) != 0) {
        throw GraphicsError(path.string() + ": cannot write the PNG (" + IMG_GetError() + ")");
    }
}

Color Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
    const std::uint8_t* p =
        &bytes_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
    return Color::fromRgba8(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p =
        &bytes_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4];
    p[0] = toByte(c.r);
    p[1] = toByte(c.g);
    p[2] = toByte(c.b);
    p[3] = toByte(c.a);
}

void Image::flipRows() {
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(bytes_.begin() + static_cast<long>(static_cast<std::size_t>(top) * row),
                         bytes_.begin() + static_cast<long>(static_cast<std::size_t>(top + 1) * row),
                         bytes_.begin() + static_cast<long>(static_cast<std::size_t>(bottom) * row));
    }
}

void Image::premultiplyAlpha() {
    for (std::size_t i = 0; i < bytes_.size(); i += 4) {
        const unsigned a = bytes_[i + 3];
        for (std::size_t k = 0; k < 3; ++k) bytes_[i + k] = static_cast<std::uint8_t>((bytes_[i + k] * a + 127) / 255);
    }
}

void Image::unpremultiplyAlpha() {
    for (std::size_t i = 0; i < bytes_.size(); i += 4) {
        const unsigned a = bytes_[i + 3];
        if (a == 0 || a == 255) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            bytes_[i + k] = static_cast<std::uint8_t>(std::min(255u, (bytes_[i + k] * 255u + a / 2) / a));
        }
    }
}

}  // namespace gr
