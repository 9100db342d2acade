#pragma once
// Helpers for content tests: the small fixture sets under
// tests/fixtures/content/, edits applied to their JSON, and temporary folders.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/ContentLoader.h"
#include "content/JsonDocument.h"

namespace gr::test {

inline std::filesystem::path fixtureRoot(const std::string& name) {
    return std::filesystem::path(GR_TEST_FIXTURES) / "content" / name;
}

inline ContentFiles fixtureFiles(const std::string& name = "minimal") {
    ProblemList problems;
    ContentFiles files = readContentFiles(fixtureRoot(name), problems);
    if (!problems.empty()) throw std::runtime_error(problems.text());
    return files;
}

// One change to a content file: set the value at a JSON pointer, erase it
// (no value), or replace the whole text (empty pointer, text given).
struct Edit {
    std::string file;
    std::string pointer;
    std::optional<Json> value;
    std::optional<std::string> text = std::nullopt;
};

inline Edit setValue(std::string file, std::string pointer, Json value) {
    return {std::move(file), std::move(pointer), std::move(value)};
}
inline Edit erase(std::string file, std::string pointer) { return {std::move(file), std::move(pointer), {}}; }
inline Edit replaceText(std::string file, std::string text) { return {std::move(file), "", {}, std::move(text)}; }

inline ContentFiles edited(ContentFiles files, const std::vector<Edit>& edits) {
    for (const auto& e : edits) {
        if (e.text) {
            files[e.file] = *e.text;
            continue;
        }
        Json document = Json::parse(files.at(e.file));
        const Json::json_pointer pointer(e.pointer);
        if (e.value) {
            document[pointer] = *e.value;
        } else {
            document[pointer.parent_pointer()].erase(pointer.back());
        }
        files[e.file] = document.dump(2);
    }
    return files;
}

inline std::vector<std::string> problemTexts(const ProblemList& problems) {
    std::vector<std::string> out;
    for (const auto& p : problems) out.push_back(p.text());
    return out;
}

// A fresh folder under the system's temporary directory, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gr-content-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a temporary folder");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace gr::test
