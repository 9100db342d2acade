#pragma once
// The sound table as content: which clip each sound effect plays and the
// ranges its pitch and volume are drawn from on every play, the background
// tracks, and the timing of the music's slow pitch glides. One record of
// this kind ("sound-settings" in content/records/sounds.json) is the game's.
#include <vector>

#include "audio/SoundTypes.h"
#include "content/AssetRef.h"
#include "content/ContentRecord.h"
#include "content/RecordValues.h"
#include "foundation/SerializableDictionary.h"

namespace gr {

// One playable sound: a clip by its content name (audio/<name>) and the
// ranges a play draws its pitch and volume from, uniformly.
struct Sound {
    AssetRef clip;
    FloatRange pitch{-1.0f, 1.0f};
    FloatRange volume{0.0f, 1.0f};
    bool operator==(const Sound&) const = default;
};

using SoundSettingsDictionary = SerializableDictionary<SoundTypes, Sound>;

class SoundSettings : public ContentRecord {
public:
    static constexpr std::string_view KIND = "SoundSettings";
    std::string_view kind() const override { return KIND; }

    // The sound of each SoundTypes value.
    SoundSettingsDictionary Sounds;
    // The background tracks; one is chosen at random each time a track ends.
    std::vector<Sound> backgroundSounds;
    // Seconds of one pitch glide.
    FloatRange pitchTransitionTime{1.0f, 2.0f};
    // Seconds between the starts of two pitch glides.
    FloatRange pitchChangeInterval{5.0f, 7.0f};
};

}  // namespace gr
