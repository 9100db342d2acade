#include "platform/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "foundation/Errors.h"
#include "platform/engine/Log.h"

namespace gr {

namespace {
constexpr int ATLAS_WIDTH = 1024;
// A face starts with room for a shelf or two of glyphs (most faces show a
// few words) and doubles its height when it fills up.
constexpr int ATLAS_START_HEIGHT = 64;
constexpr int ATLAS_MAX_HEIGHT = 4096;
constexpr int PADDING = 1;

void ensureTtf() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0)
        throw GameError(std::string("cannot start the font renderer: ") + TTF_GetError());
}
}  // namespace

FontFace::FontFace(_TTF_Font* font, std::string name, int pixelSize)
    : font_(font), name_(std::move(name)), pixelSize_(pixelSize) {
    ascent_ = static_cast<float>(TTF_FontAscent(font_));
    descent_ = static_cast<float>(TTF_FontDescent(font_));
    lineHeight_ = static_cast<float>(TTF_FontLineSkip(font_));
}

// The atlas is made when the face is first drawn or given a glyph, so a face
// opened only to check its file (or measured, never drawn) holds no pixels.
void FontFace::ensureAtlas() {
    if (!atlas_.empty()) return;
    atlas_ = Image(ATLAS_WIDTH, ATLAS_START_HEIGHT);
    // A white texel in the corner lets texts draw underlines or boxes from the same atlas.
    atlas_.setPixel(0, 0, Color::white());
}

FontFace::~FontFace() { TTF_CloseFont(font_); }

bool FontFace::place(int w, int h, int& x, int& y) {
    if (w + 2 * PADDING > ATLAS_WIDTH) return false;
    ensureAtlas();
    if (shelfX_ + w + PADDING > ATLAS_WIDTH) {
        shelfY_ += shelfHeight_ + PADDING;
        shelfX_ = PADDING;
        shelfHeight_ = 0;
    }
    while (shelfY_ + h + PADDING > atlas_.height()) {
        if (atlas_.height() * 2 > ATLAS_MAX_HEIGHT) return false;
        // Grow downwards; glyphs already placed keep their pixels and rows.
        Image bigger(ATLAS_WIDTH, atlas_.height() * 2);
        std::copy(atlas_.bytes().begin(), atlas_.bytes().end(), bigger.bytes().begin());
        const float keep = static_cast<float>(atlas_.height()) / static_cast<float>(bigger.height());
        for (auto& [c, g] : glyphs_) {
            // v runs up from the bottom row, so old glyphs move up the picture.
            g.uv = Rect(g.uv.x, 1.0f - (1.0f - g.uv.y) * keep, g.uv.width, g.uv.height * keep);
        }
        atlas_ = std::move(bigger);
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + PADDING;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const Glyph& FontFace::rasterise(char32_t c) {
    Glyph g;
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    if (TTF_GlyphMetrics32(font_, c, &minx, &maxx, &miny, &maxy, &advance) != 0) return glyphs_[c] = g;
    g.advance = static_cast<float>(advance);
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font_, c, SDL_Color{255, 255, 255, 255});
    if (rendered == nullptr) return glyphs_[c] = g;
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (surface == nullptr) return glyphs_[c] = g;

    // The glyph's inked box inside the rendered picture.
    const auto* px = static_cast<const std::uint8_t*>(surface->pixels);
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            if (px[y * surface->pitch + x * 4 + 3] == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 >= x0 && y1 >= y0) {
        const int w = x1 - x0 + 1, h = y1 - y0 + 1;
        int ax = 0, ay = 0;
        if (place(w, h, ax, ay)) {
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const std::uint8_t a = px[(y0 + y) * surface->pitch + (x0 + x) * 4 + 3];
                    atlas_.setPixel(ax + x, ay + y, Color(1, 1, 1, static_cast<float>(a) / 255.0f));
                }
            }
            // The picture starts where the font's left edge lies (left of the
            // pen for glyphs that reach back); its top row is the ascent line.
            const int originX = minx < 0 ? -minx : 0;
            g.offset = {static_cast<float>(x0 - originX), ascent_ - static_cast<float>(y0 + h)};
            g.size = {static_cast<float>(w), static_cast<float>(h)};
            const float aw = static_cast<float>(atlas_.width()), ah = static_cast<float>(atlas_.height());
            g.uv = Rect(static_cast<float>(ax) / aw, 1.0f - static_cast<float>(ay + h) / ah, static_cast<float>(w) / aw,
                        static_cast<float>(h) / ah);
            dirty_ = true;
        } else {
            Log::Warning("font \"" + name_ + "\" at " + std::to_string(pixelSize_) +
                         " px: the glyph atlas is full; some characters will not show");
        }
    }
    SDL_FreeSurface(surface);
    return glyphs_[c] = g;
}

const Glyph& FontFace::glyph(char32_t c) {
    if (const auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
    if (c != U'?' && TTF_GlyphIsProvided32(font_, c) == 0) return glyph(U'?');
    return rasterise(c);
}

float FontFace::kerning(char32_t previous, char32_t c) {
    return static_cast<float>(TTF_GetFontKerningSizeGlyphs32(font_, previous, c));
}

const std::shared_ptr<Texture>& FontFace::texture() {
    if (!texture_) {
        ensureAtlas();
        texture_ = Texture::fromImage("font:" + name_ + "@" + std::to_string(pixelSize_), atlas_);
        dirty_ = false;
    }
    return texture_;
}

void FontFace::flush() {
    if (!texture_) {
        texture();
        return;
    }
    if (!dirty_) return;
    texture_->setPixels(atlas_);
    dirty_ = false;
}

Font::Font(std::string name, std::string label, std::vector<std::uint8_t> bytes)
    : name_(std::move(name)), label_(std::move(label)), bytes_(std::move(bytes)) {}

Font::~Font() = default;

std::shared_ptr<Font> Font::load(const std::filesystem::path& path, std::string name, const std::string& label) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw GameError(label + ": the font file is missing or cannot be read (" + path.string() + ")");
    // Read in one go: a font is most of a megabyte.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0) throw GameError(label + ": the font file cannot be read (" + path.string() + ")");
    if (size == 0) throw GameError(label + ": the font file is empty (" + path.string() + ")");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        throw GameError(label + ": the font file cannot be read whole (" + path.string() + ")");
    }
    ensureTtf();
    std::shared_ptr<Font> font(new Font(std::move(name), label, std::move(bytes)));
    // Open one face now, so a file that is not a font fails here and not at the first text.
    font->face(32);
    return font;
}

FontFace& Font::face(int pixelSize) {
    pixelSize = std::clamp(pixelSize, MIN_SIZE, MAX_SIZE);
    if (const auto it = faces_.find(pixelSize); it != faces_.end()) return *it->second;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    TTF_Font* ttf = rw != nullptr ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (ttf == nullptr) throw GameError(label_ + ": not a font SDL_ttf can read (" + TTF_GetError() + ")");
    TTF_SetFontHinting(ttf, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(ttf, 1);
    auto& slot = faces_[pixelSize];
    slot = std::make_unique<FontFace>(ttf, name_, pixelSize);
    return *slot;
}

}  // namespace gr
