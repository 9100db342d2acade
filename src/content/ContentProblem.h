#pragma once
// A problem found in the content, named by file and field path, and the list
// of all problems of one load.
#include <string>
#include <vector>

namespace gr {

struct ContentProblem {
    // Path of the file relative to the content root ("levels/level-03.json").
    std::string file;
    // Field path inside the file ("planets[2].properties"); empty for the whole file.
    std::string path;
    std::string message;

    // "levels/level-03.json: planets[2].properties: <message>"
    std::string text() const;
    bool operator==(const ContentProblem&) const = default;
};

class ProblemList {
public:
    void add(std::string file, std::string path, std::string message);
    bool empty() const { return problems_.empty(); }
    std::size_t size() const { return problems_.size(); }
    const ContentProblem& operator[](std::size_t i) const { return problems_[i]; }
    auto begin() const { return problems_.begin(); }
    auto end() const { return problems_.end(); }
    // Groups the problems by file, keeping their order within each file.
    void sortByFile();
    // Every problem's text, one per line.
    std::string text() const;

private:
    std::vector<ContentProblem> problems_;
};

}  // namespace gr
