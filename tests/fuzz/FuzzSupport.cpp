/*
 * Function-local statics form a chain in which the root feeds the files and options, and these
 * feed the loaded content. Each is built on its first call, so a target pays only for what it asks
 * for. A fixture that does not read or load throws here with its problem list.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <stdexcept>

#include "content/AssetCatalog.h"

namespace gr::fuzz {

const std::string& fixtureRoot() {
    static const std::string root = std::string(GR_FUZZ_FIXTURES) + "/content/minimal";
    return root;
}

const ContentFiles& fixtureFiles() {
    static const ContentFiles files = [] {
        ProblemList problems;
        ContentFiles read = readContentFiles(fixtureRoot(), problems);
        if (!problems.empty()) throw std::runtime_error("the fuzz fixture does not read: " + problems.text());
        return read;
    }();
    return files;
}

const ContentLoadOptions& fixtureOptions() {
    static const ContentLoadOptions options = [] {
        ContentLoadOptions o;
        o.assets = AssetCatalog::discover(fixtureRoot());
        return o;
    }();
    return options;
}

std::shared_ptr<const Content> fixtureContent() {
    static const std::shared_ptr<const Content> content = [] {
        ContentLoadResult loaded = loadContent(fixtureFiles(), fixtureOptions());
        // An exception leaves the static uninitialised, so a later call would run the load again.
        if (!loaded.content) throw std::runtime_error("the fuzz fixture does not load: " + loaded.problems.text());
        return std::shared_ptr<const Content>(std::move(loaded.content));
    }();
    return content;
}

void quietWarning(const std::string& message) {
    // The volatile write forces the size to be read although nothing uses it.
    volatile std::size_t length = message.size();
    (void)length;
}

}  // namespace gr::fuzz
