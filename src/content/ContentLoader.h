#pragma once
// Loading the content from its JSON files. Every problem found is collected
// (syntax, unknown and missing fields, references to unknown names, records
// of the wrong kind, values out of range, levels out of place), each naming
// its file and field path; the Content is handed out only when there is none.
//
// Layout under the content root:
//   database.json            the Database record
//   levels/<name>.json       one Level each; the file name is the level's asset name
//   records/, vehicles/, rockets/ *.json
//                            { "<asset name>": { "kind": "<RecordKind>", fields... }, ... }
//   policies/<name>.json     an agent policy network (content/policies/README.md)
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "content/AssetCatalog.h"
#include "content/Content.h"
#include "content/ContentProblem.h"

namespace gr {

// Content file texts by path relative to the root ("levels/level-01.json").
using ContentFiles = std::map<std::string, std::string>;

struct ContentLoadOptions {
    // Names of templates, sprites, sounds, ... that references may use.
    AssetCatalog assets;
};

struct ContentLoadResult {
    // Present only when `problems` is empty.
    std::unique_ptr<Content> content;
    ProblemList problems;
};

// Reads the record files under `root`; unreadable files and a missing root
// are reported in `problems`.
ContentFiles readContentFiles(const std::filesystem::path& root, ProblemList& problems);

ContentLoadResult loadContent(const ContentFiles& files, const ContentLoadOptions& options = {});

// Reads and loads the content under `root`, checking asset names against
// the assets found there (AssetCatalog::discover).
ContentLoadResult loadContentDirectory(const std::filesystem::path& root);
ContentLoadResult loadContentDirectory(const std::filesystem::path& root, const ContentLoadOptions& options);

}  // namespace gr
