#pragma once
// What the game loads before its first scene: the content, which saved
// references are resolved against, and the player's saved progress.
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace gr {

class Content;

// Loads the content under `contentRoot`, opens save.db in the data
// directory (`dataDir` is the --data-dir argument; see
// resolveDataDirectory) and runs DataAndReferencesManager's start-up load.
// Warnings (a damaged save moved or kept aside, a saved name the content no
// longer has) go to `err` as "gravity-rover: warning: ..." lines and the
// game goes on. Returns 0 when it can, else 1 after saying why on `err`:
// content with problems (each listed) or a data directory or save file that
// cannot be used. `err` must outlive the store, which keeps writing its
// warnings there until DataAndReferencesManager::unload().
//
// `checkContent`, when given, runs on the loaded content before the save is
// opened: a message back (a command-line choice the content does not have)
// is written to `err` and the start ends with 2, the code of a bad command line.
int loadProgressAtStartup(const std::filesystem::path& contentRoot, const std::optional<std::string>& dataDir,
                          std::ostream& err, const std::function<std::string(const Content&)>& checkContent = {});

}  // namespace gr
