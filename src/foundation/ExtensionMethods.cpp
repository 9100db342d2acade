/*
 * Text helpers that work on whole UTF-8 code points, plus two small vector helpers. ToSentence
 * decodes its input to find capitals, copies the original bytes with spaces put in, and hands the
 * trimmed result to FirstCharToUpper. That decodes the first character, converts its case, encodes
 * it again and appends the rest untouched.
 */
#include "foundation/ExtensionMethods.h"

#include <cwctype>

#include "foundation/Errors.h"
#include "foundation/Quaternion.h"

namespace gr {

namespace {
// Decodes one UTF-8 code point at `pos`, advancing it. Malformed bytes decode
// as themselves so text passes through unchanged.
char32_t decodeUtf8(const std::string& s, std::size_t& pos) {
    // Needs pos < s.size(). The lead byte gives the number of continuation bytes, each adding six
    // bits: C3 A9 starts with 3, then (3 << 6) | 0x29 gives U+00E9.
    const auto c0 = static_cast<unsigned char>(s[pos]);
    int extra = 0;
    char32_t cp = c0;
    if (c0 >= 0xF0 && c0 < 0xF8) {
        extra = 3;
        cp = c0 & 0x07;
    } else if (c0 >= 0xE0) {
        extra = 2;
        cp = c0 & 0x0F;
    } else if (c0 >= 0xC0) {
        extra = 1;
        cp = c0 & 0x1F;
    }
    if (pos + extra >= s.size()) {  // a truncated sequence at the end of the text
        ++pos;
        return c0;
    }
    for (int i = 1; i <= extra; ++i) {
        const auto c = static_cast<unsigned char>(s[pos + i]);
        if ((c & 0xC0) != 0x80) {
            // Step over one byte only, so the byte that broke the sequence is decoded afresh on
            // the next call.
            ++pos;
            return c0;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    pos += 1 + extra;
    return cp;
}

void encodeUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isUpper(char32_t cp) {
    if (cp < 0x80) return cp >= 'A' && cp <= 'Z';
    // Beyond ASCII the answer depends on the current C locale; ASCII is settled above without it.
    return std::iswupper(static_cast<wint_t>(cp)) != 0;
}

char32_t toUpper(char32_t cp) {
    if (cp < 0x80) return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
    return static_cast<char32_t>(std::towupper(static_cast<wint_t>(cp)));
}
}  // namespace

std::string ExtensionMethods::FirstCharToUpper(const char* input) {
    // Must come before the conversion, because building a std::string from a null pointer is
    // undefined.
    if (input == nullptr) throw ArgumentNullError("Value cannot be null.", "input");
    return FirstCharToUpper(std::string(input));
}

std::string ExtensionMethods::FirstCharToUpper(const std::string& input) {
    if (input.empty()) throw ArgumentError("input cannot be empty", "input");
    std::size_t pos = 0;
    const char32_t first = decodeUtf8(input, pos);
    std::string out;
    // Leaves room for an upper-case form that encodes to more bytes than the original.
    out.reserve(input.size() + 2);
    encodeUtf8(toUpper(first), out);
    out.append(input, pos, std::string::npos);
    return out;
}

std::string ExtensionMethods::ToSentence(const std::string& val) {
    std::string mapped;
    mapped.reserve(val.size() * 2);
    for (std::size_t pos = 0; pos < val.size();) {
        const std::size_t start = pos;
        const char32_t cp = decodeUtf8(val, pos);
        // Each capital gets its own space, so "HUD" becomes "H U D".
        if (isUpper(cp)) mapped += ' ';
        mapped.append(val, start, pos - start);
    }
    const std::size_t firstNonSpace = mapped.find_first_not_of(' ');
    // Drops the space put before a leading capital. Empty or all-space text reaches
    // FirstCharToUpper as an empty string and throws ArgumentError.
    return FirstCharToUpper(firstNonSpace == std::string::npos ? std::string() : mapped.substr(firstNonSpace));
}

Vector3 ExtensionMethods::RotatePointAroundPivot(Vector3 point, Vector3 pivot, float angles) {
    // Rotates the offset from the pivot, then moves it back: (3, 1) about (1, 1) by 90 degrees
    // gives (1, 3).
    return Quaternion::euler(0.0f, 0.0f, angles) * (point - pivot) + pivot;
}

std::vector<Vector3> ExtensionMethods::ToVector3Array(const std::vector<Vector2>& points) {
    std::vector<Vector3> out;
    out.reserve(points.size());
    for (const Vector2& p : points) out.emplace_back(p.x, p.y, 0.0f);
    return out;
}

}  // namespace gr
