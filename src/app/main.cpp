// Gravity Rover: program entry point.
#include <iostream>

#include "app/CommandLine.h"
#include "app/GameApp.h"

// Prints what the command-line parser wrote, then runs the game, or returns the parser's exit code
// when there are no options.
int main(int argc, char** argv) {
    const gr::CommandLineResult cl = gr::parseCommandLine(argc, argv);
    std::cout << cl.out;
    std::cerr << cl.err;
    if (!cl.options) return cl.exitCode;
    return gr::GameApp(*cl.options, argc > 0 ? argv[0] : "", std::cout, std::cerr).run();
}
