#include "platform/graphics/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <system_error>

#include "platform/graphics/GraphicsError.h"

namespace gr {

namespace {
using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Writes `bytes` as the file at `path`, all or nothing: into a file beside it
// that replaces it only once every byte is on disk, so no reader ever finds
// half a picture. A device or pipe is written directly.
void writeFile(const std::filesystem::path& path, const std::vector<char>& bytes) {
    std::error_code ec;
    const bool direct = std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec);
    std::filesystem::path target = path;
    if (!direct) target += ".part";
    {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (out) out.close();
        if (!out) {
            const std::string why = std::strerror(errno);
            if (!direct) std::filesystem::remove(target, ec);
            throw GraphicsError(path.string() + ": cannot write the PNG (" + why + ")");
        }
    }
    if (direct) return;
    std::filesystem::rename(target, path, ec);
    if (ec) {
        const std::string why = ec.message();
        std::filesystem::remove(target, ec);
        throw GraphicsError(path.string() + ": cannot write the PNG (" + why + ")");
    }
}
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
    // Encoded in memory first: SDL_image's own file writer reports success
    // even when the disk refuses the bytes, which left cut-off pictures.
    std::vector<char> png;
    SDL_RWops* sink = SDL_AllocRW();
    if (sink == nullptr) throw GraphicsError(path.string() + ": cannot encode the PNG (" + SDL_GetError() + ")");
    sink->type = SDL_RWOPS_UNKNOWN;
    sink->hidden.unknown.data1 = &png;
    sink->size = [](SDL_RWops*) -> Sint64 { return -1; };
    sink->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    sink->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        auto* out = static_cast<std::vector<char>*>(rw->hidden.unknown.data1);
        const auto* bytes = static_cast<const char*>(data);
        out->insert(out->end(), bytes, bytes + size * count);
        return count;
    };
    sink->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    if (IMG_SavePNG_RW(surface.get(), sink, 1) != 0) {
        throw GraphicsError(path.string() + ": cannot encode the PNG (" + IMG_GetError() + ")");
    }
    writeFile(path, png);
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
