#pragma once
// Reads a recipe from JSON and checks every field. A problem is reported as
// "<file>: <field path>: <what is wrong>", e.g.
// "audio/coin.json: layers[1].envelope.attack: must be >= 0".
#include <filesystem>
#include <stdexcept>
#include <string>

#include "synth/Recipe.h"

namespace gr::synth {

class RecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses recipe text; fileName is only used in messages.
Recipe parseRecipe(const std::string& text, const std::string& fileName);
// Reads and parses a recipe file; displayName names it in messages.
Recipe loadRecipe(const std::filesystem::path& path, const std::string& displayName);

}  // namespace gr::synth
