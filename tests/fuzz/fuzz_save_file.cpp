// A whole save file: the input is written as save.db in a folder of its
// own and the game's start-up load opens it. Whatever the bytes, the start
// goes on with the record that can be read or a fresh one (damage is moved
// aside with a warning), and the record saves and reads back.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "platform/save/SqliteSaveStore.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/PlayerData.h"

namespace {

namespace fs = std::filesystem;

const fs::path& dataDir() {
    static const fs::path dir = [] {
        // In memory where there is a place for it: every save syncs to the disk.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string name = (base / "gr-fuzz-save-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr) std::abort();
        return fs::path(name);
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = dataDir();
    // Only this input's file: earlier files moved aside and journals go.
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());
    {
        std::ofstream file(dir / gr::SqliteSaveStore::FILE_NAME, std::ios::binary);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto store = std::make_shared<gr::SqliteSaveStore>(dir, gr::fuzz::quietWarning);
    gr::DataAndReferencesManager::loadAtStartup(gr::fuzz::fixtureContent(), store, gr::fuzz::quietWarning);
    gr::DataAndReferencesManager::SavePlayerData();
    if (!store->tryLoad<gr::PlayerData>(gr::DataAndReferencesManager::key)) __builtin_trap();
    gr::DataAndReferencesManager::unload();
    return 0;
}
