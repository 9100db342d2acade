// Gravity Rover: program entry point.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include "content/ContentValidation.h"
#include "progress/ProgressStartup.h"

int main(int argc, char** argv) {
    CLI::App app{"Gravity Rover: drive and fly a rocket rover between planets."};
    app.set_version_flag("--version", std::string("gravity-rover ") + GR_VERSION);
    std::string contentDir;
    bool validate = false;
    std::optional<std::string> dataDir;
    app.add_option("--content", contentDir, "content root (default: the built content next to the executable)");
    app.add_flag("--validate-content", validate, "load and check all content, list every problem, exit 1 if any");
    app.add_option("--data-dir", dataDir,
                   "where save.db lives (default $XDG_DATA_HOME/gravity-rover, else ~/.local/share/gravity-rover)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    const std::filesystem::path contentRoot = contentDir.empty() ? gr::defaultContentRoot(argv[0]) : std::filesystem::path(contentDir);
    if (validate) return gr::validateContent(contentRoot, std::cout);
    if (const int failed = gr::loadProgressAtStartup(contentRoot, dataDir, std::cerr); failed != 0) return failed;
    std::cout << "gravity-rover " << GR_VERSION << "\n";
    return 0;
}
