#pragma once
// Parsing of one content file. Beyond JSON syntax it catches a key written
// twice in one object, which a plain parser would silently resolve by
// keeping one of the values.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "content/ContentProblem.h"

namespace gr {

// Keeps keys in file order, so problems and tables follow the file.
using Json = nlohmann::ordered_json;

// Parses `text`; problems are reported under `file`. The value is null when
// the text is not valid JSON.
Json parseContentJson(std::string_view text, const std::string& file, ProblemList& problems);

// A JSON path segment: "key" after a parent path joins with a dot, an index with brackets.
std::string joinPath(std::string_view parent, std::string_view key);
std::string indexPath(std::string_view parent, std::size_t index);

}  // namespace gr
