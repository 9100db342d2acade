/*
 * Turns numbers into label text and back, without regard to the locale.
 */
#include "ui/CountingText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace gr::CountingText {

// Whole numbers only: 2.5 gives "2" and 3.5 gives "4". A value such as -0.4 rounds to minus zero
// and loses its sign.
std::string counting(float value) {
    const double rounded = std::nearbyint(static_cast<double>(value));  // default mode: halves to even
    std::array<char, 48> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), rounded,
                                            std::chars_format::fixed, 0);
    if (error != std::errc()) return "0";
    std::string text(buffer.data(), end);
    return text == "-0" ? "0" : text;
}

// Keeps decimals, in the fewest digits that read back as the same float: 12.5 gives "12.5".
std::string final(float value) {
    std::array<char, 48> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    if (error != std::errc()) return "0";
    std::string text(buffer.data(), end);
    return text == "-0" ? "0" : text;
}

// Reads a leading number and ignores what follows: "12 coins" gives 12.
float parse(const std::string& text, float otherwise) {
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && std::isfinite(value) ? value : otherwise;
}

}  // namespace gr::CountingText
