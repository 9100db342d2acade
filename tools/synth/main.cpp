// gr-synth: turns a sound recipe (content/audio/<name>.json) into a WAV file,
// or an Ogg Vorbis file when OUT ends in ".ogg" (the music).
//   gr-synth RECIPE -o OUT.wav|OUT.ogg [--quality Q] [--root DIR] [--plot OUT.svg]
// --root names the content folder, so messages say "audio/coin.json" rather
// than a full path. Exits 1 with one line on stderr when the recipe is bad.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>

#include "synth/Ogg.h"
#include "synth/Plot.h"
#include "synth/Recipe.h"
#include "synth/RecipeReader.h"
#include "synth/Renderer.h"
#include "synth/Wav.h"

int main(int argc, char** argv) {
    CLI::App app{"Synthesises a Gravity Rover sound from its recipe."};
    std::string recipePath, outPath, root, plotPath;
    app.add_option("recipe", recipePath, "recipe file (JSON)")->required();
    float quality = gr::synth::DEFAULT_OGG_QUALITY;
    app.add_option("-o,--out", outPath, "WAV or Ogg Vorbis (.ogg) file to write")->required();
    app.add_option("--quality", quality, "Ogg Vorbis quality, -0.1 (smallest) to 1 (best)")
        ->check(CLI::Range(-0.1f, 1.0f));
    app.add_option("--root", root, "content folder that recipe names in messages are relative to");
    app.add_option("--plot", plotPath, "also draw the sound as an SVG picture");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    namespace fs = std::filesystem;
    std::string displayName = recipePath;
    if (!root.empty()) {
        std::error_code error;
        const fs::path relative = fs::relative(recipePath, root, error);
        if (!error && !relative.empty() && *relative.begin() != "..") displayName = relative.generic_string();
    }
    try {
        const gr::synth::Recipe recipe = gr::synth::loadRecipe(recipePath, displayName);
        const gr::synth::Buffer sound = gr::synth::render(recipe);
        if (fs::path(outPath).extension() == ".ogg") {
            gr::synth::writeOgg(sound, outPath, quality);
        } else {
            gr::synth::writeWav(sound, outPath);
        }
        if (!plotPath.empty()) gr::synth::writePlot(sound, displayName, plotPath);
    } catch (const std::exception& e) {
        std::cerr << "gr-synth: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
