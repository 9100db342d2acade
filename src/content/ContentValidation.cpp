/*
 * Finds the content folder next to the running program and checks it from the command line.
 * validateContent first discovers the asset names under the root, passes them to the loader in the
 * options, then prints either the problems with their count or a single summary line. The return
 * value is meant as the process exit code.
 */
#include "content/ContentValidation.h"

#include <system_error>

#include "content/AssetCatalog.h"
#include "content/ContentLoader.h"
#include "level/Database.h"

#ifndef GR_INSTALLED_CONTENT
// Taken relative to the executable's folder; the build may define another path, and an absolute
// one would replace that folder altogether.
#define GR_INSTALLED_CONTENT "../share/gravity-rover/content"
#endif

namespace gr {

std::filesystem::path defaultContentRoot(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc link the path comes from argv0, resolved against the working
    // directory.
    if (ec || exe.empty()) exe = std::filesystem::absolute(argv0 != nullptr ? argv0 : "", ec);
    // The build keeps the content beside the executable; an installed game
    // keeps it under the data folder (share/gravity-rover/content).
    const std::filesystem::path beside = exe.parent_path() / "content";
    if (std::filesystem::is_directory(beside, ec)) return beside;
    // Folding the ".." turns /usr/bin/../share into /usr/share, which reads better in messages.
    const std::filesystem::path installed = (exe.parent_path() / GR_INSTALLED_CONTENT).lexically_normal();
    if (std::filesystem::is_directory(installed, ec)) return installed;
    // With neither folder present the caller still gets a path, so it must not assume that the
    // folder exists.
    return beside;
}

int validateContent(const std::filesystem::path& root, std::ostream& out) {
    ContentLoadOptions options;
    options.assets = AssetCatalog::discover(root);
    const ContentLoadResult result = loadContentDirectory(root, options);
    if (!result.content) {
        out << result.problems.text();
        out << result.problems.size() << (result.problems.size() == 1 ? " problem" : " problems") << " in "
            << root.string() << "\n";
        return 1;
    }
    const Content& content = *result.content;
    const Database& database = content.database();
    out << "content OK: " << database.levels.size() << " levels, " << database.vehicles.size() << " vehicles, "
        << database.rockets.size() << " rockets, " << content.recordCount() << " records, " << content.policyCount()
        << (content.policyCount() == 1 ? " policy" : " policies") << " in " << root.string();
    const auto unchecked = options.assets.uncheckedKinds();
    // Kinds that were not checked are named, so "content OK" does not claim more than was tested.
    if (!unchecked.empty()) {
        out << "; not checked (no files yet):";
        for (std::size_t i = 0; i < unchecked.size(); ++i) {
            out << (i == 0 ? " " : ", ") << assetKindName(unchecked[i]) << " names";
        }
    }
    const auto pending = options.assets.notBuiltYet();
    if (!pending.empty()) {
        out << "; accepted though not built yet:";
        for (std::size_t i = 0; i < pending.size(); ++i) out << (i == 0 ? " template " : ", ") << pending[i];
    }
    out << "\n";
    return 0;
}

}  // namespace gr
