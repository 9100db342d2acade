#pragma once
// What benchmarks that play whole runs of the game share: where the built
// content is, and the script that drives a level.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>

namespace gr::bench {

// build/content beside the benchmark's folder, or the folder in GR_CONTENT.
inline std::filesystem::path contentRoot() {
    if (const char* dir = std::getenv("GR_CONTENT")) return dir;
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "content";
}

// Two taps skip the preview (the first ends the diamonds' tour, the second
// the enemies' and starts the game); then `right` is held from 1.5 s and the
// rockets fire for `burstLength` seconds every `burstEvery` from `firstBurst`
// until `until`.
inline std::string drivingScript(double until, double firstBurst, double burstEvery, double burstLength) {
    std::ostringstream s;
    s << R"({"events": [{"t": 0.5, "do": "tap"}, {"t": 1.0, "do": "tap"},)"
      << R"({"t": 1.5, "do": "press", "control": "right"})";
    for (double t = firstBurst; t + burstLength < until; t += burstEvery) {
        s << R"(, {"t": )" << t << R"(, "do": "press", "control": "rockets"})";
        s << R"(, {"t": )" << t + burstLength << R"(, "do": "release", "control": "rockets"})";
    }
    s << "]}";
    return s.str();
}

}  // namespace gr::bench
