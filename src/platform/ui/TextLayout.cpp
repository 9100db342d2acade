/*
 * Turns UTF-8 text into positioned glyphs. The bytes are decoded to code points, breakLines cuts
 * these into index ranges, and layoutText walks the ranges with a pen along each baseline.
 * Measuring and breaking are done in face pixels, so the area is divided by the units per pixel
 * first and positions are multiplied by it at the end. The y axis points up, so later lines have
 * smaller baselines.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>

namespace gr {

// A bad sequence gives one U+FFFD and skips one byte only, so decoding picks up again at the next
// byte that can start a character.
std::u32string decodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t c = 0;
        if (b < 0x80) {
            c = b;
        } else if ((b & 0xe0) == 0xc0) {
            c = b & 0x1f;
            extra = 1;
        } else if ((b & 0xf0) == 0xe0) {
            c = b & 0x0f;
            extra = 2;
        } else if ((b & 0xf8) == 0xf0) {
            c = b & 0x07;
            extra = 3;
        } else {
            // A continuation byte with no lead before it, or a byte from 0xF8 up, which starts
            // nothing.
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        if (i + static_cast<std::size_t>(extra) >= text.size()) {  // cut short at the end
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cb = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((cb & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: 0xC3 0xA9 starts as 3 and becomes 3 * 64 +
            // 0x29 = 0xE9.
            c = (c << 6) | (cb & 0x3f);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

namespace {

struct Line {
    std::size_t begin = 0, end = 0;  // code points [begin, end)
};

// Counts kerning only between pairs inside the range; the pair across `begin` is left to the
// caller.
float advanceOf(FontFace& face, const std::u32string& s, std::size_t begin, std::size_t end) {
    float w = 0;
    for (std::size_t i = begin; i < end; ++i) {
        if (i > begin) w += face.kerning(s[i - 1], s[i]);
        w += face.glyph(s[i]).advance;
    }
    return w;
}

// Width of the line without its trailing spaces.
float lineWidth(FontFace& face, const std::u32string& s, const Line& line) {
    // Trailing spaces would push centred and right-aligned lines to the left.
    std::size_t end = line.end;
    while (end > line.begin && s[end - 1] == U' ') --end;
    return advanceOf(face, s, line.begin, end);
}

// Returns at least one line, which layoutText relies on when it subtracts one from the count: an
// empty text gives one empty line, and a final "\n" adds another.
std::vector<Line> breakLines(FontFace& face, const std::u32string& s, float maxWidth, bool wrap) {
    std::vector<Line> lines;
    std::size_t start = 0;
    // Runs one past the last code point, so the end of the text closes a paragraph as "\n" does.
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && s[i] != U'\n') continue;
        // One paragraph [start, i).
        if (!wrap) {
            lines.push_back({start, i});
        } else {
            std::size_t lineStart = start;
            float width = 0;
            std::size_t j = start;
            while (j < i) {
                // The next word with the spaces before it.
                std::size_t wordEnd = j;
                while (wordEnd < i && s[wordEnd] == U' ') ++wordEnd;
                while (wordEnd < i && s[wordEnd] != U' ') ++wordEnd;
                // Adds the kerning with the letter before, which advanceOf leaves out.
                const float wordWidth =
                    advanceOf(face, s, j, wordEnd) + (j > lineStart ? face.kerning(s[j - 1], s[j]) : 0);
                // The first word of a line is taken even when too wide; sent to the next line
                // instead, it would never fit and the loop would not end.
                if (width + wordWidth <= maxWidth || j == lineStart) {
                    if (j == lineStart && width + wordWidth > maxWidth) {
                        // A word wider than the line: as many letters as fit (at least one).
                        std::size_t k = j;
                        float w = 0;
                        while (k < wordEnd) {
                            const float a = face.glyph(s[k]).advance;
                            // The first letter is accepted at any width, so each pass moves
                            // forward.
                            if (k > j && w + a > maxWidth) break;
                            w += a;
                            ++k;
                        }
                        if (k < wordEnd) {
                            lines.push_back({lineStart, k});
                            // The rest of the word is measured again as the first word of a new
                            // line.
                            lineStart = j = k;
                            width = 0;
                            continue;
                        }
                    }
                    width += wordWidth;
                    j = wordEnd;
                } else {
                    // With a limit of 100, words of 40, 50 and 50 (spaces included) reach 90 and
                    // then 140, so the line closes after the second.
                    lines.push_back({lineStart, j});
                    while (j < i && s[j] == U' ') ++j;  // a line starts with its word, not the spaces before it
                    lineStart = j;
                    width = 0;
                }
            }
            lines.push_back({lineStart, i});
        }
        start = i + 1;
    }
    return lines;
}

}  // namespace

TextLayoutResult layoutText(FontFace& face, float unitsPerPixel, std::string_view text, const Rect& area,
                            const TextLayoutSettings& settings) {
    TextLayoutResult result;
    const std::u32string s = decodeUtf8(text);
    const float k = unitsPerPixel;
    const float maxWidth = area.width / k;
    const std::vector<Line> lines = breakLines(face, s, maxWidth, settings.wrap);
    result.lines = static_cast<int>(lines.size());

    const float step = face.lineHeight() * settings.lineSpacing;
    const float blockHeight = static_cast<float>(lines.size() - 1) * step + face.ascent() - face.descent();
    // The anchors are numbered row by row: MiddleRight is 5, giving column 2 (right) and row 1
    // (middle).
    const int column = static_cast<int>(settings.alignment) % 3;
    const int row = static_cast<int>(settings.alignment) / 3;

    // The first baseline, in face pixels from the area's bottom.
    const float areaHeight = area.height / k;
    float baseline = 0;
    if (row == 0) baseline = areaHeight - face.ascent();
    // An area of 200 with the block of 120 above gives 160 - 30 = 130, leaving 40 free at the top
    // and at the bottom.
    if (row == 1) baseline = (areaHeight + blockHeight) * 0.5f - face.ascent();
    if (row == 2) baseline = blockHeight - face.ascent();

    float widest = 0;
    for (const Line& line : lines) {
        const float w = lineWidth(face, s, line);
        widest = std::max(widest, w);
        float pen = 0;
        if (column == 1) pen = (maxWidth - w) * 0.5f;
        if (column == 2) pen = maxWidth - w;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            // The same kerning as in advanceOf, so the drawn line matches the width it was aligned
            // by.
            if (i > line.begin) pen += face.kerning(s[i - 1], s[i]);
            const Glyph& g = face.glyph(s[i]);
            // A glyph with no picture, such as a space, only moves the pen.
            if (g.size.x > 0 && g.size.y > 0) {
                result.glyphs.push_back(
                    {&g, {area.x + (pen + g.offset.x) * k, area.y + (baseline + g.offset.y) * k}, g.size * k});
            }
            pen += g.advance;
        }
        baseline -= step;
    }
    result.size = {widest * k, blockHeight * k};
    return result;
}

}  // namespace gr
