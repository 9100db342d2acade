/*
 * Formats content problems as "file: path: message" lines and collects them in one list, which
 * keeps the order of adding until sortByFile regroups it.
 */
#include "content/ContentProblem.h"

#include <algorithm>

namespace gr {

std::string ContentProblem::text() const {
    std::string out = file;
    out += ": ";
    // Without this test a whole-file problem would show a doubled ": " before its message.
    if (!path.empty()) {
        out += path;
        out += ": ";
    }
    out += message;
    return out;
}

void ProblemList::add(std::string file, std::string path, std::string message) {
    problems_.push_back({std::move(file), std::move(path), std::move(message)});
}

void ProblemList::sortByFile() {
    std::stable_sort(problems_.begin(), problems_.end(),
                     [](const ContentProblem& a, const ContentProblem& b) { return a.file < b.file; });
}

std::string ProblemList::text() const {
    std::string out;
    for (const auto& p : problems_) {
        out += p.text();
        out += '\n';
    }
    return out;
}

}  // namespace gr
