#pragma once
// A TrueType font (through SDL_ttf) and its faces: one face per pixel size,
// each with a glyph atlas, a picture that holds every glyph drawn so far at
// that size. Glyphs are rasterised the first time a text needs them; the
// atlas grows as needed and goes to the GPU again at the next draw.
//
// All glyph measures are in pixels of the face, with y up: a glyph's box
// starts `offset` from the pen on the baseline.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Bounds.h"
#include "foundation/Vector.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Texture.h"

struct _TTF_Font;

namespace gr {

struct Glyph {
    // Bottom-left of the glyph's picture from the pen on the baseline.
    Vector2 offset;
    Vector2 size;
    float advance = 0;
    // Where the picture sits in the atlas (0 to 1, v up).
    Rect uv;
};

class FontFace {
public:
    FontFace(_TTF_Font* font, std::string name, int pixelSize);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int pixelSize() const { return pixelSize_; }
    // Height above and depth below the baseline (descent is negative).
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    // Distance between baselines of consecutive lines.
    float lineHeight() const { return lineHeight_; }

    // The glyph of the character; a character the font lacks shows as '?'.
    const Glyph& glyph(char32_t c);
    // Extra advance between two characters (usually 0 or negative).
    float kerning(char32_t previous, char32_t c);

    // The atlas, with every glyph asked for so far once flush() has run.
    const std::shared_ptr<Texture>& texture();
    void flush();

private:
    const Glyph& rasterise(char32_t c);
    bool place(int w, int h, int& x, int& y);
    void ensureAtlas();

    _TTF_Font* font_;
    std::string name_;
    int pixelSize_;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    std::map<char32_t, Glyph> glyphs_;
    Image atlas_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    bool dirty_ = true;
    std::shared_ptr<Texture> texture_;
};

class Font {
public:
    // Reads a .ttf file. A missing or unreadable file is a GameError whose
    // message starts with `label` ("fonts/DejaVuSans.ttf: ...").
    static std::shared_ptr<Font> load(const std::filesystem::path& path, std::string name, const std::string& label);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    // The face at that pixel size (clamped to MIN_SIZE..MAX_SIZE).
    FontFace& face(int pixelSize);

    static constexpr int MIN_SIZE = 4;
    static constexpr int MAX_SIZE = 400;

private:
    Font(std::string name, std::string label, std::vector<std::uint8_t> bytes);
    std::string name_;
    std::string label_;
    std::vector<std::uint8_t> bytes_;
    std::map<int, std::unique_ptr<FontFace>> faces_;
};

}  // namespace gr
