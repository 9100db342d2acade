#pragma once
// The game's one audio component, alive for the whole run of the app once
// the first scene has made it (a persistent singleton). It owns three audio
// sources (sound effects, background music, the rocket engine loop) and the
// audio listener; it plays random background tracks one after another with
// slow pitch glides, turns game events into sound effects, blends the music
// down at the end of a level, and keeps the master volume and the mute
// state. Components with their own sources (the UFO) register them so that
// volume and mute reach them too.
//
// During a level the sources and the listener ride on the player's vehicle;
// they come back to the manager before anything can destroy or shrink it
// (portals and black holes, hits, jumpers, revive, a change of scene).
//
// Clips come from AudioClipLibrary::current() by the content names of the
// sound table (SoundSettings); without a library, or for a clip that will
// not load (named once in the log), the sound is skipped.
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/SoundSettings.h"
#include "foundation/Event.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Singleton.h"
#include "platform/tween/Tween.h"

namespace gr {

class AudioClip;
class AudioSource;
class GameObject;
class Vehicle;
enum class LevelEndedReason : std::int32_t;

class SoundManager : public PersistentSingleton<SoundManager> {
public:
    // Seconds of the music's blend-in, of its blend-out at a level's end,
    // and of the rocket loop's fades.
    static constexpr float MUSIC_BLEND_IN_TIME = 3.0f;
    static constexpr float MUSIC_BLEND_OUT_TIME = 1.0f;
    static constexpr float ROCKET_FADE_TIME = 0.3f;
    // Kept on the effects source after a clip's end, seconds.
    static constexpr float SFX_TAIL = 0.01f;
    // Seconds a mute or unmute takes on the music.
    static constexpr float MUTE_FADE_TIME = 0.15f;
    static constexpr float NEVER = std::numeric_limits<float>::infinity();

    // The active sound table, published when the manager is made (the UFO
    // takes its scanning clip from it).
    static inline const SoundSettings* soundSettings = nullptr;
    // Sources registered by other components.
    static inline std::vector<Ref<AudioSource>> audioSources;
    // Not stored: every run starts with sound.
    static inline bool soundMuted = false;

    // Raised for every sound effect started (the rocket loop included) and
    // every background track started: what the run report counts.
    static inline Event<SoundTypes> OnSoundStarted;
    static inline Event<const std::string&> OnBackgroundTrackStarted;

    const SoundSettings* settings = nullptr;
    Ref<AudioSource> sfxAudioSource;
    Ref<AudioSource> backgroundAudioSource;
    Ref<AudioSource> rocketsAudioSource;
    Ref<GameObject> audioListener;
    // The track playing now, or none.
    const Sound* backgroundSound = nullptr;
    // Real time since start-up when the effects source may be switched off.
    float turnOffSfxAudioTime = 0.0f;
    // Real time since start-up when the next pitch glide starts; NEVER stops the glides.
    float nextPitchChange = 0.0f;

    // 0 while muted, else the stored master volume (1 when none is stored).
    static float GetVolume();
    static void SaveVolume(float volume);
    static void AddSource(AudioSource& source);
    static void RemoveSource(AudioSource& source);
    // Flips the mute state; registered sources (and the music) follow at once.
    static void InvokeMuteUnmute();

    // Plays one sound once on the effects source, layered over what still sounds.
    void PlaySFX(const Sound& sound);
    // The table's sound of that type (nothing when the table has none).
    void Play(SoundTypes type);
    // A jumper swallowed the vehicle: lets go of it, then laughs (with
    // effects on). Connected to Jumper::OnTriggeredAny.
    void Jumper_OnTriggeredAny();

    // Builds the manager (its sources, the listener and the sound table:
    // `table`, else the content's) into the scene being built, unless one
    // lives already.
    static SoundManager& AddToScene(const SoundSettings* table = nullptr);

    SoundManager() = default;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The steps the events lead to, public for the settings and for tests.
    void SetUpBackgroundMusic();
    void RandomPitchChange();
    void PitchChange(float target);
    void OnSceneLoaded();
    void TryEnableBackgroundMusic();
    void HandleOnLevelEnded(LevelEndedReason reason);
    void ParentSources(Vehicle& vehicle);
    void UnparentSources();
    void CancelTweening();
    void AddRocketLaunchSound(Vehicle& vehicle);
    void TryPlayRocketSfx(bool fire);

private:
    std::shared_ptr<const AudioClip> clipOf(const Sound& sound);
    // Blends the music to `volume` (a master volume, 0 to 1) over `seconds`,
    // at the playing track's level.
    void TweenMusicVolume(float volume, float seconds);
    void MusicCheckbox_OnValueChange(bool on);
    void PitchVarianceCheckbox_OnValueChange(bool on);
    void VolumeSlider_OnValueChange(float value);

    Subscriptions subscriptions_;
    Subscription rocketLaunch_;
    TweenPtr musicVolumeTween_;
    // The playing track's level under the effects (a draw from its volume
    // range; 1 before any track), and the master volume the music was last sent to.
    float musicLevel_ = 1.0f;
    float musicTarget_ = 0.0f;
    TweenPtr pitchTween_;
    // Clips already reported as missing, so each is named once.
    std::set<std::string> missingClips_;
};
GR_COMPONENT(SoundManager, "SoundManager");

}  // namespace gr
