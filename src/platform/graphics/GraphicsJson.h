#pragma once
// Reading the graphics description files (sprites.json, shaders.json) with
// errors that name the file and the field: "art/sprites.json: sprites.coin.size: expected [width, height]".
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/Color.h"
#include "foundation/Vector.h"

namespace gr::graphics_json {

// The parsed file; a missing file or a syntax error is a GraphicsError.
nlohmann::json readFile(const std::filesystem::path& path, const std::string& label);

// `where` is "file: field.path".
[[noreturn]] void fail(const std::string& where, const std::string& message);
const nlohmann::json& object(const nlohmann::json& j, const std::string& where);
float number(const nlohmann::json& j, const std::string& where);
int wholeNumber(const nlohmann::json& j, const std::string& where, int min, int max);
bool boolean(const nlohmann::json& j, const std::string& where);
std::string string(const nlohmann::json& j, const std::string& where);
// [x, y]
Vector2 pair(const nlohmann::json& j, const std::string& where);
// [r, g, b] or [r, g, b, a], each 0 to 1 (may exceed 1 for emission)
Color color(const nlohmann::json& j, const std::string& where);
// Fails on a key of the object that is not one of `known`.
void onlyKeys(const nlohmann::json& j, const std::string& where, std::initializer_list<const char*> known);

}  // namespace gr::graphics_json
