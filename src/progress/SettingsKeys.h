#pragma once
// The keys of everything the game keeps in the save store, with the value
// each setting has while nothing is stored under its key. The player record
// is one value under `key`; each setting is a value of its own. The time of
// the last rate prompt is stored under the database's `ratePopUpDateKey`
// ("RateUsPopUp" unless the content says otherwise). A data reset replaces
// the player record only; settings keep their values.
//
// DataAndReferencesManager exposes these under the same names
// (DataAndReferencesManager::volumeKey); code that only needs a key can
// include this header alone.
#include <string_view>

namespace gr {

struct SettingsKeys {
    // The player record (PlayerData).
    static constexpr std::string_view key = "playerData";
    // Master volume, float 0 to 1 (sound manager).
    static constexpr std::string_view volumeKey = "Volume";
    // Pitch variance on, bool (settings checkbox, sound manager).
    static constexpr std::string_view shiftPitchKey = "ShiftPitch";
    // Visual effects on, bool (settings checkbox).
    static constexpr std::string_view effectsKey = "Effects";
    // Music on, bool (settings checkbox, sound manager).
    static constexpr std::string_view musicKey = "Music";
    // Sound effects on, bool (settings checkbox, sound manager).
    static constexpr std::string_view sfxKey = "Sfx";
    // Glow quality as its index in the quality list, int (graphics quality).
    static constexpr std::string_view graphicsQualityKey = "gq";
    // Named for completeness; nothing reads or writes these two.
    static constexpr std::string_view autoEnabledPitchShiftKey = "AutoEnabledPitchShift";
    static constexpr std::string_view songsPlayedKey = "SongsPlayed";

    // Values of the settings while their key is absent.
    static constexpr float VOLUME_DEFAULT = 1.0f;
    static constexpr bool SHIFT_PITCH_DEFAULT = false;
    static constexpr bool EFFECTS_DEFAULT = true;
    static constexpr bool MUSIC_DEFAULT = true;
    static constexpr bool SFX_DEFAULT = true;
    // The list index of the Medium glow quality.
    static constexpr int GRAPHICS_QUALITY_DEFAULT = 2;
};

}  // namespace gr
