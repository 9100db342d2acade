/*
 * Reads the settings scene's name from the shared database at each click; without a database it
 * logs an error and the current scene stays.
 */
#include "ui/SettingsButton.h"

#include "level/Database.h"
#include "platform/engine/Log.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/SceneFader.h"

namespace gr {

void SettingsButton::Clicked() {
    const Database* database = DataAndReferencesManager::database;
    if (database == nullptr) {
        Log::Error("the settings button needs the game database to find the settings scene");
        return;
    }
    SceneFader::FadeToScene(database->settingsScene);
}

}  // namespace gr
