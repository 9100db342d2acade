// Gravity Rover: program entry point.
#include <CLI/CLI.hpp>
#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"Gravity Rover: drive and fly a rocket rover between planets."};
    app.set_version_flag("--version", std::string("gravity-rover ") + GR_VERSION);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    std::cout << "gravity-rover " << GR_VERSION << "\n";
    return 0;
}
