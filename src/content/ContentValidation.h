#pragma once
// `gravity-rover --validate-content`: load all content, list every problem.
#include <filesystem>
#include <ostream>

namespace gr {

// Where the running executable finds its content: <exe dir>/content in the
// build tree, <exe dir>/../share/gravity-rover/content once installed.
std::filesystem::path defaultContentRoot(const char* argv0);

// Loads the content under `root` and writes one line per problem, then the
// count; or a one-line summary when there is none. Returns the exit code:
// 0 when the content is clean, 1 otherwise.
int validateContent(const std::filesystem::path& root, std::ostream& out);

}  // namespace gr
