// The content loader over the small test content with some of its files
// replaced or added by the input. The input is a list of files, each
// starting with a line "@@ <path>" ("@@ levels/level-01.json"); text before
// the first such line replaces database.json. Loading must give content or
// a list of problems, and never throw or crash.
#include <string>

#include "FuzzSupport.h"

namespace {

gr::ContentFiles withInput(std::string_view input) {
    gr::ContentFiles files = gr::fuzz::fixtureFiles();
    std::string path = "database.json";
    std::size_t start = 0;
    if (input.rfind("@@ ", 0) == 0) {
        const std::size_t end = input.find('\n');
        path = std::string(input.substr(3, end == std::string_view::npos ? std::string_view::npos : end - 3));
        start = end == std::string_view::npos ? input.size() : end + 1;
    }
    while (true) {
        const std::size_t next = input.find("\n@@ ", start);
        files[path] =
            std::string(input.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start));
        if (next == std::string_view::npos) break;
        const std::size_t header = next + 4;
        const std::size_t end = input.find('\n', header);
        path = std::string(input.substr(header, end == std::string_view::npos ? std::string_view::npos : end - header));
        start = end == std::string_view::npos ? input.size() : end + 1;
    }
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const gr::ContentLoadResult result =
        gr::loadContent(withInput(gr::fuzz::text(data, size)), gr::fuzz::fixtureOptions());
    // Content only without problems, problems only without content.
    if ((result.content != nullptr) == !result.problems.empty()) __builtin_trap();
    if (!result.problems.empty()) (void)result.problems.text();
    return 0;
}
