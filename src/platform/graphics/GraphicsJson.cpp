/*
 * Reads a JSON file and checks single values of it, turning each mismatch into a GraphicsError
 * that carries the caller's place text. The checkers either return the plain value or leave
 * through fail, so code after a check can rely on the type. pair and color build on number and add
 * the index to the place, so a bad second entry is reported at "...[1]".
 */
#include "platform/graphics/GraphicsJson.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/graphics/GraphicsError.h"

namespace gr::graphics_json {

nlohmann::json readFile(const std::filesystem::path& path, const std::string& label) {
    std::ifstream in(path);
    if (!in) throw GraphicsError(label + ": file not found");
    std::stringstream text;
    text << in.rdbuf();
    // The parser's message knows nothing of the file, so the label is put in front of it here.
    try {
        return nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw GraphicsError(label + ": not valid JSON (" + e.what() + ")");
    }
}

void fail(const std::string& where, const std::string& message) { throw GraphicsError(where + ": " + message); }

const nlohmann::json& object(const nlohmann::json& j, const std::string& where) {
    if (!j.is_object()) fail(where, "expected an object");
    return j;
}

float number(const nlohmann::json& j, const std::string& where) {
    if (!j.is_number()) fail(where, "expected a number");
    const double v = j.get<double>();
    if (!std::isfinite(v)) fail(where, "expected a finite number");
    return static_cast<float>(v);
}

int wholeNumber(const nlohmann::json& j, const std::string& where, int min, int max) {
    // 3.0 is refused too: the parser stores a number with a fraction or exponent as floating
    // point.
    if (!j.is_number_integer()) fail(where, "expected a whole number");
    // Read wider than int, so that 3000000000 reaches the range test unwrapped. Both bounds are
    // allowed values.
    const auto v = j.get<long long>();
    if (v < min || v > max) {
        fail(where,
             std::to_string(v) + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
    }
    return static_cast<int>(v);
}

bool boolean(const nlohmann::json& j, const std::string& where) {
    if (!j.is_boolean()) fail(where, "expected true or false");
    return j.get<bool>();
}

std::string string(const nlohmann::json& j, const std::string& where) {
    if (!j.is_string()) fail(where, "expected a string");
    return j.get<std::string>();
}

Vector2 pair(const nlohmann::json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 2) fail(where, "expected [x, y]");
    return {number(j[0], where + "[0]"), number(j[1], where + "[1]")};
}

Color color(const nlohmann::json& j, const std::string& where) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) fail(where, "expected [r, g, b] or [r, g, b, a]");
    // Three numbers leave alpha at 1; a fourth replaces it.
    Color c{number(j[0], where + "[0]"), number(j[1], where + "[1]"), number(j[2], where + "[2]"), 1.0f};
    if (j.size() == 4) c.a = number(j[3], where + "[3]");
    return c;
}

void onlyKeys(const nlohmann::json& j, const std::string& where, std::initializer_list<const char*> known) {
    // Stops at the first unknown key; an empty object passes.
    for (const auto& [key, value] : j.items()) {
        bool found = false;
        for (const char* k : known) found = found || key == k;
        if (!found) fail(where, "unknown field \"" + key + "\"");
    }
}

}  // namespace gr::graphics_json
