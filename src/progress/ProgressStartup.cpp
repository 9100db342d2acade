/*
 * Runs the start-up steps in a fixed order and turns each handled failure into an exit code: the
 * content is loaded first, the optional check looks at it, and the save store is opened last. The
 * store and the manager's load share one warning sink, which writes to `err`.
 */
#include "progress/ProgressStartup.h"

#include <memory>

#include "content/AssetCatalog.h"
#include "content/ContentLoader.h"
#include "foundation/Errors.h"
#include "platform/save/DataDirectory.h"
#include "platform/save/SqliteSaveStore.h"
#include "progress/DataAndReferencesManager.h"

namespace gr {

int loadProgressAtStartup(const std::filesystem::path& contentRoot, const std::optional<std::string>& dataDir,
                          std::ostream& err, const std::function<std::string(const Content&)>& checkContent) {
    ContentLoadOptions options;
    options.assets = AssetCatalog::discover(contentRoot);
    ContentLoadResult loaded = loadContentDirectory(contentRoot, options);
    if (!loaded.content) {
        err << loaded.problems.text();
        err << "gravity-rover: error: cannot start: " << loaded.problems.size()
            << (loaded.problems.size() == 1 ? " problem" : " problems") << " in the content at " << contentRoot.string()
            << "\n";
        return 1;
    }
    if (checkContent) {
        // The check borrows the content while `loaded` still owns it, since the load below moves
        // it out. An empty message means the check passed.
        if (const std::string wrong = checkContent(*loaded.content); !wrong.empty()) {
            err << "gravity-rover: " << wrong << "\n";
            return 2;
        }
    }
    const SaveWarningSink warnings = [&err](const std::string& message) {
        err << "gravity-rover: warning: " << message << "\n";
    };
    try {
        // Resolving the directory and building the store sit inside the try, so a GameError from
        // either ends like one from the load.
        auto store = std::make_shared<SqliteSaveStore>(resolveDataDirectory(dataDir), warnings);
        DataAndReferencesManager::loadAtStartup(std::move(loaded.content), std::move(store), warnings);
    } catch (const GameError& e) {
        err << "gravity-rover: error: cannot start: " << e.what() << "\n";
        DataAndReferencesManager::unload();
        return 1;
    }
    return 0;
}

}  // namespace gr
