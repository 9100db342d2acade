/*
 * Keeps a picture as one packed vector of bytes, four per pixel in the order R, G, B, A, so pixel
 * (x, y) starts at (y * width + x) * 4. Files come in and go out through SDL surfaces, while the
 * pixel, scaling, flipping and alpha methods work on the bytes directly. Nothing records whether
 * the colours are premultiplied or the rows flipped, so the caller has to keep track of it.
 */
#include "platform/graphics/Image.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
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
    // A path that does not exist yet is not direct; it takes the way through the side file.
    const bool direct = std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec);
    std::filesystem::path target = path;
    // "a.png" is written as "a.png.part" in the same folder, so the rename stays within one file
    // system.
    if (!direct) target += ".part";
    {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closed by hand because the last bytes may only be flushed now; a failure then shows in
        // `out`, whereas the destructor would drop it.
        if (out) out.close();
        if (!out) {
            // Taken before the remove below, which may change errno.
            const std::string why = std::strerror(errno);
            if (!direct) std::filesystem::remove(target, ec);
            throw GraphicsError(path.string() + ": cannot write the PNG (" + why + ")");
        }
    }
    if (direct) return;
    std::filesystem::rename(target, path, ec);
    if (ec) {
        // The message is taken first, because remove reuses ec. The picture that was at `path`
        // before is left as it was.
        const std::string why = ec.message();
        std::filesystem::remove(target, ec);
        throw GraphicsError(path.string() + ": cannot write the PNG (" + why + ")");
    }
}
}  // namespace

// Negative sides count as 0 and give a picture without bytes.
Image::Image(int width, int height, Color fill)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      bytes_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4) {
    const std::uint8_t px[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    if (px[0] == 0 && px[1] == 0 && px[2] == 0 && px[3] == 0) return;  // the vector starts cleared
    for (std::size_t i = 0; i < bytes_.size(); i += 4) std::copy(px, px + 4, bytes_.begin() + static_cast<long>(i));
}

Image Image::load(const std::filesystem::path& path, const std::string& label) {
    const std::string name = label.empty() ? path.string() : label;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw GraphicsError(name + ": file not found");
    SurfacePtr loaded(IMG_Load(path.string().c_str()), &SDL_FreeSurface);
    if (!loaded) throw GraphicsError(name + ": not a readable picture (" + IMG_GetError() + ")");
    // The art's PNGs decode as RGBA already; only other layouts need a converted copy.
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        // The conversion runs before reset frees the old surface, so it can still read from it.
        loaded.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!loaded) throw GraphicsError(name + ": cannot convert to RGBA (" + SDL_GetError() + ")");
    }
    const SDL_Surface* rgba = loaded.get();

    Image image(rgba->w, rgba->h);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    const std::size_t row = static_cast<std::size_t>(image.width_) * 4;
    for (int y = 0; y < image.height_; ++y) {
        // Copied row by row, because SDL may pad its rows: pitch can be larger than width * 4,
        // while rows here have no gaps.
        std::copy_n(src + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch), row,
                    image.bytes_.begin() + static_cast<long>(static_cast<std::size_t>(y) * row));
    }
    return image;
}

// Learns the size from the first 24 bytes without decoding the picture, so a file damaged further
// on still passes here and fails only in load.
std::pair<int, int> Image::pngSize(const std::filesystem::path& path, const std::string& label) {
    const std::string name = label.empty() ? path.string() : label;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw GraphicsError(name + ": file not found");
    // The 8-byte signature, then the IHDR chunk: length 13, "IHDR", width and height big-endian.
    std::array<unsigned char, 24> head{};
    std::ifstream in(path, std::ios::binary);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    static constexpr std::array<unsigned char, 16> START = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                                            0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // A file that is too short, or one that could not be opened, gives a smaller count and is
    // refused here as well.
    if (in.gcount() != static_cast<std::streamsize>(head.size()) ||
        !std::equal(START.begin(), START.end(), head.begin())) {
        throw GraphicsError(name + ": not a readable picture (not a PNG file)");
    }
    const auto word = [&](std::size_t at) {
        // Each byte is widened before its shift, as a plain byte would become a signed int and
        // could overflow at << 24. The bytes 0, 0, 2, 128 give 2 * 256 + 128 = 640.
        return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
               (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]};
    };
    const std::uint32_t width = word(16), height = word(20);
    constexpr std::uint32_t LARGEST = 1u << 24;
    // The upper limit also guarantees that both values fit an int in the casts below.
    if (width == 0 || height == 0 || width > LARGEST || height > LARGEST) {
        throw GraphicsError(name + ": not a readable picture (its header gives a size of " + std::to_string(width) +
                            "x" + std::to_string(height) + " pixels)");
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

void Image::savePng(const std::filesystem::path& path) const {
    if (empty()) throw GraphicsError(path.string() + ": nothing to save (the picture is empty)");
    // The surface borrows bytes_ without copying, and freeing it leaves them alone. The const_cast
    // holds because encoding only reads the pixels.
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
    // The write callback has no captures, so it finds the vector through this pointer; `png` has
    // to outlive the sink.
    sink->hidden.unknown.data1 = &png;
    // Only write and close do real work: size and seek report failure, and read gives nothing.
    sink->size = [](SDL_RWops*) -> Sint64 { return -1; };
    sink->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return -1; };
    sink->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    sink->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
        auto* out = static_cast<std::vector<char>*>(rw->hidden.unknown.data1);
        const auto* bytes = static_cast<const char*>(data);
        out->insert(out->end(), bytes, bytes + size * count);
        // SDL expects the number of items written, not of bytes; any smaller number would count as
        // a failed write.
        return count;
    };
    sink->close = [](SDL_RWops* rw) -> int {
        SDL_FreeRW(rw);
        return 0;
    };
    // The 1 hands the sink over: SDL_image closes it, which runs the close above and frees it, so
    // it must not be touched after this call.
    if (IMG_SavePNG_RW(surface.get(), sink, 1) != 0) {
        throw GraphicsError(path.string() + ": cannot encode the PNG (" + IMG_GetError() + ")");
    }
    // Reached only with a complete PNG in memory, so a failed encoding never touches the file.
    writeFile(path, png);
}

// A position outside the picture reads as clear, and setPixel ignores it, so callers may run over
// the edges.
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

namespace {
// Where each pixel of a side of `to` pixels samples a side of `from` pixels:
// the lower source pixel and the weight of the one after it.
struct Tap {
    int first;
    int second;
    float weight;
};

// Pixel centres are mapped onto each other. From 5 to 2 the scale is 2.5: pixel 0 samples at 0.5 *
// 2.5 - 0.5 = 0.75, a mix of pixels 0 and 1 with weight 0.75 on the second, and pixel 1 samples at
// 3.25, pixels 3 and 4 with weight 0.25. At the far edge `second` stays on the last pixel.
std::vector<Tap> taps(int from, int to) {
    std::vector<Tap> out(static_cast<std::size_t>(to));
    const float scale = static_cast<float>(from) / static_cast<float>(to);
    for (int i = 0; i < to; ++i) {
        const float at = std::clamp((static_cast<float>(i) + 0.5f) * scale - 0.5f, 0.0f, static_cast<float>(from - 1));
        const int first = static_cast<int>(at);
        out[static_cast<std::size_t>(i)] = {first, std::min(first + 1, from - 1), at - static_cast<float>(first)};
    }
    return out;
}
}  // namespace

Image Image::halfSize() const {
    // Odd sides round down, but no side goes below 1: 5 x 1 becomes 2 x 1. An empty picture has
    // nothing to sample, so this new one is returned as it is.
    Image out(std::max(1, width_ / 2), std::max(1, height_ / 2));
    if (empty()) return out;
    const auto at = [this](int x, int y) {
        return &bytes_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) *
                       4];
    };
    std::uint8_t* dst = out.bytes_.data();
    if (width_ % 2 == 0 && height_ % 2 == 0) {
        // Each pixel is the mean of a 2 x 2 block, halves rounded up.
        for (int y = 0; y < out.height_; ++y) {
            for (int x = 0; x < out.width_; ++x) {
                const std::uint8_t* a = at(2 * x, 2 * y);
                const std::uint8_t* c = at(2 * x, 2 * y + 1);
                // a[k] and a[k + 4] are left and right neighbours in the upper row, c the same
                // below. For 10, 10, 11 and 11 the sum 42 + 2 shifted by 2 gives 11, the mean 10.5
                // rounded up.
                for (int k = 0; k < 4; ++k) {
                    *dst++ = static_cast<std::uint8_t>((a[k] + a[k + 4] + c[k] + c[k + 4] + 2) >> 2);
                }
            }
        }
        return out;
    }
    // One odd side is enough to come here. An even side still gets its plain mean, since each tap
    // then falls halfway between two pixels with weight 0.5.
    const std::vector<Tap> xs = taps(width_, out.width_);
    const std::vector<Tap> ys = taps(height_, out.height_);
    for (const Tap& ty : ys) {
        for (const Tap& tx : xs) {
            const std::uint8_t* a = at(tx.first, ty.first);
            const std::uint8_t* b = at(tx.second, ty.first);
            const std::uint8_t* c = at(tx.first, ty.second);
            const std::uint8_t* d = at(tx.second, ty.second);
            // Blends along x in both rows, then between the rows along y. The cast cuts off the
            // fraction, so 0.5 is added first to round to the nearest value.
            for (int k = 0; k < 4; ++k) {
                const float top =
                    static_cast<float>(a[k]) + (static_cast<float>(b[k]) - static_cast<float>(a[k])) * tx.weight;
                const float bottom =
                    static_cast<float>(c[k]) + (static_cast<float>(d[k]) - static_cast<float>(c[k])) * tx.weight;
                *dst++ = static_cast<std::uint8_t>(top + (bottom - top) * ty.weight + 0.5f);
            }
        }
    }
    return out;
}

void Image::flipRows() {
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    // The middle row of an odd height stays where it is, and with no rows the loop does not start.
    for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
        std::swap_ranges(bytes_.begin() + static_cast<long>(static_cast<std::size_t>(top) * row),
                         bytes_.begin() + static_cast<long>(static_cast<std::size_t>(top + 1) * row),
                         bytes_.begin() + static_cast<long>(static_cast<std::size_t>(bottom) * row));
    }
}

namespace {
// Adding 127 before the division rounds to the nearest value: colour 3 at alpha 220 gives 660, and
// 787 / 255 is 3 where 660 / 255 would be cut to 2. At alpha 255 the formula returns the colour
// unchanged, so skipping it alters nothing.
void premultiplyRow(std::uint8_t* row, std::size_t bytes) {
    for (std::size_t i = 0; i < bytes; i += 4) {
        const unsigned a = row[i + 3];
        if (a == 255) continue;
        for (std::size_t k = 0; k < 3; ++k) row[i + k] = static_cast<std::uint8_t>((row[i + k] * a + 127) / 255);
    }
}
}  // namespace

void Image::premultiplyAndFlipRows() {
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> swap(row);
    // Runs while top <= bottom, unlike flipRows, because the middle row of an odd height needs no
    // swap but still has to be multiplied. The break then keeps it from being multiplied twice.
    for (int top = 0, bottom = height_ - 1; top <= bottom; ++top, --bottom) {
        std::uint8_t* t = bytes_.data() + static_cast<std::size_t>(top) * row;
        std::uint8_t* b = bytes_.data() + static_cast<std::size_t>(bottom) * row;
        premultiplyRow(t, row);
        if (t == b) break;
        premultiplyRow(b, row);
        std::copy_n(t, row, swap.data());
        std::copy_n(b, row, t);
        std::copy_n(swap.data(), row, b);
    }
}

// Alpha itself is kept, as unpremultiplyAlpha divides by it. Call this once only: a second call
// would darken translucent pixels again.
void Image::premultiplyAlpha() {
    for (std::size_t i = 0; i < bytes_.size(); i += 4) {
        const unsigned a = bytes_[i + 3];
        for (std::size_t k = 0; k < 3; ++k) bytes_[i + k] = static_cast<std::uint8_t>((bytes_[i + k] * a + 127) / 255);
    }
}

void Image::unpremultiplyAlpha() {
    for (std::size_t i = 0; i < bytes_.size(); i += 4) {
        const unsigned a = bytes_[i + 3];
        // Alpha 0 would divide by zero, and at 255 the colour is already right.
        if (a == 0 || a == 255) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            // Adding a / 2 rounds to the nearest value. Low alpha does not come back exactly: 200
            // at alpha 10 is stored as 8 and returns as 2045 / 10 = 204. A colour above its alpha
            // would pass 255, as 100 at alpha 50 gives 510, so the result is capped.
            bytes_[i + k] = static_cast<std::uint8_t>(std::min(255u, (bytes_[i + k] * 255u + a / 2) / a));
        }
    }
}

}  // namespace gr
