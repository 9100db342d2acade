#pragma once
// Where the game's sound is heard. The listener object rides along with
// the player's vehicle during play; the class-wide pause silences every
// audio source that does not ignore it (the tutorial pauses the listener
// while the music plays on), holding their places until it is lifted.
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"

namespace gr {

class AudioListener : public Behaviour {
public:
    AudioListener() = default;
    AudioListener(const AudioListener&) = default;

    // The listener pause of the current engine's audio.
    static bool pause();
    static void setPause(bool paused);
};
GR_COMPONENT(AudioListener, "AudioListener");

}  // namespace gr
