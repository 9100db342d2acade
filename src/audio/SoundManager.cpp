/*
 * Turns game events into sounds and runs the background music. AddToScene builds the objects and
 * wakes the manager, OnEnable connects the events, and Update handles what depends on time:
 * switching off the effects source, choosing the next track and starting pitch glides. The music's
 * loudness is kept as two factors, the master volume it is heading for and the current track's own
 * level, so either can change without losing the other. Timers use real time and tweens unscaled
 * time, so they do not depend on the game's time scale.
 */
#include "audio/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "audio/Checkboxes.h"
#include "audio/VolumeSlider.h"
#include "bodies/AbsorberBase.h"
#include "bodies/Collectable.h"
#include "content/Content.h"
#include "foundation/Errors.h"
#include "foundation/ExtensionMethods.h"
#include "foundation/Random.h"
#include "hazards/Jumper.h"
#include "level/CollectableProperties.h"
#include "level/Database.h"
#include "level/GameStatus.h"
#include "level/LevelManager.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/save/ISaveStore.h"
#include "platform/tween/Tweens.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/SettingsKeys.h"
#include "ui/ButtonClickEvent.h"
#include "ui/GameUI.h"
#include "ui/SceneFader.h"
#include "ui/WorldButton.h"
#include "vehicle/BodyPart.h"
#include "vehicle/Character.h"
#include "vehicle/Rockets.h"
#include "vehicle/Vehicle.h"

namespace gr {

namespace {

float draw(const FloatRange& range) { return Random::Range(range.min, range.max); }

float now() { return Time::realtimeSinceStartup(); }

// The game's sound table: the first SoundSettings record of the content.
const SoundSettings* contentSoundSettings() {
    const Content* content = DataAndReferencesManager::content.get();
    if (content == nullptr) return nullptr;
    const auto all = content->all<SoundSettings>();
    return all.empty() ? nullptr : all.front();
}

// A source's volume from where it is to `to`, on unscaled time; a step after
// the source is gone does nothing.
TweenPtr tweenVolume(AudioSource& audio, float to, float seconds) {
    // The tween can outlive the source, so both callbacks go through a Ref and check it at each
    // step.
    const Ref<AudioSource> source(&audio);
    return Tweens::To<float>([source] { return source ? source->volume() : 0.0f; },
                             [source](float volume) {
                                 if (AudioSource* s = source.get()) s->setVolume(volume);
                             },
                             to, seconds)
        ->SetUpdate(true);
}

AudioSource& addSource(Transform& parent, const char* name) {
    GameObject* object = GameObject::Create(name);
    object->transform().SetParent(&parent, false);
    return *object->AddComponent<AudioSource>();
}

}  // namespace

// The mute flag wins over the store and leaves the stored value alone, so unmuting brings back the
// old volume. Clamping cannot repair NaN, so a non-finite value becomes the default, while a
// stored 1.7 becomes 1.
float SoundManager::GetVolume() {
    if (soundMuted) return 0.0f;
    ISaveStore* store = DataAndReferencesManager::store.get();
    const float stored = store != nullptr ? store->load<float>(SettingsKeys::volumeKey, SettingsKeys::VOLUME_DEFAULT)
                                          : SettingsKeys::VOLUME_DEFAULT;
    // A damaged value is read as the nearest volume there is.
    return std::isfinite(stored) ? std::clamp(stored, 0.0f, 1.0f) : SettingsKeys::VOLUME_DEFAULT;
}

void SoundManager::SaveVolume(float volume) {
    if (ISaveStore* store = DataAndReferencesManager::store.get()) {
        store->save(SettingsKeys::volumeKey, std::clamp(volume, 0.0f, 1.0f));
    }
}

// A source registered while sound is muted starts at 0, because GetVolume already takes the mute
// into account.
void SoundManager::AddSource(AudioSource& source) {
    audioSources.emplace_back(&source);
    source.setVolume(GetVolume());
}

// Entries whose source is already gone are swept out on the same pass.
void SoundManager::RemoveSource(AudioSource& source) {
    std::erase_if(audioSources, [&](const Ref<AudioSource>& s) { return !s || s.get() == &source; });
}

void SoundManager::InvokeMuteUnmute() {
    soundMuted = !soundMuted;
    const float volume = GetVolume();
    // Dead references go first, since the loop below uses each one without a check.
    std::erase_if(audioSources, [](const Ref<AudioSource>& s) { return !s; });
    for (const Ref<AudioSource>& source : audioSources) source->setVolume(volume);
    // The music too: a mute that left it playing would not be one.
    if (SoundManager* manager = _instance.get()) {
        // Music that is switched off needs no fade here: TryEnableBackgroundMusic asks for the
        // current volume when it comes back on.
        if (AudioSource* music = manager->backgroundAudioSource.get(); music && music->gameObject().activeSelf()) {
            manager->TweenMusicVolume(volume, MUTE_FADE_TIME);
        }
    }
}

SoundManager& SoundManager::AddToScene(const SoundSettings* table) {
    if (SoundManager* live = _instance.get()) return *live;
    GameObject* root = GameObject::Create("Sound Manager");
    root->SetActive(false);  // wakes once everything is in place
    Transform& parent = root->transform();
    AudioSource& sfx = addSource(parent, "Sfx Audio Source");
    AudioSource& music = addSource(parent, "Background Audio Source");
    music.setVolume(0);                   // the first track blends in
    music.gameObject().SetActive(false);  // only a scene load with music on, or the music checkbox, starts it
    AudioSource& rockets = addSource(parent, "Rockets Audio Source");
    rockets.setLoop(true);
    GameObject* listener = GameObject::Create("Audio Listener");
    listener->transform().SetParent(&parent, false);
    listener->AddComponent<AudioListener>();
    auto* manager = root->AddComponent<SoundManager>();
    // Without a given table or one in the content this stays null, and Play and
    // SetUpBackgroundMusic then do nothing.
    manager->settings = table != nullptr ? table : contentSoundSettings();
    manager->sfxAudioSource = &sfx;
    manager->backgroundAudioSource = &music;
    manager->rocketsAudioSource = &rockets;
    manager->audioListener = listener;
    // Activation has to come last: Awake publishes the settings and prepares the music and effects
    // sources, and OnEnable gives the rocket source its clip, so they need the fields assigned
    // above.
    root->SetActive(true);
    return *manager;
}

void SoundManager::Awake() {
    PersistentSingleton::Awake();
    // When the base leaves this component disabled, it must not publish its table over the live
    // one; OnEnable and Update check the same flag.
    if (!_enabled) return;
    soundSettings = settings;
    if (AudioSource* music = backgroundAudioSource.get()) music->setIgnoreListenerPause(true);
    // The effects object stays off while nothing sounds; PlaySFX switches it on and Update
    // switches it off again.
    if (GameObject* sfx = sfxAudioSource ? &sfxAudioSource->gameObject() : nullptr) sfx->SetActive(false);
}

void SoundManager::OnEnable() {
    if (!_enabled) return;
    // Read once: switching the sound effects takes effect at the next start of the app.
    if (SfxCheckbox::IsOn()) {
        subscriptions_ += Collectable::OnCollectablePickUp.subscribe([this](const CollectableProperties* p) {
            // The kind of pickup is told by its properties' class. A null pointer or another class
            // matches no branch and makes no sound.
            if (dynamic_cast<const PowerUpProperties*>(p) != nullptr) {
                Play(SoundTypes::PowerUp);
            } else if (dynamic_cast<const CoinProperties*>(p) != nullptr) {
                Play(SoundTypes::Coin);
            } else if (dynamic_cast<const ScriptableDiamond*>(p) != nullptr) {
                Play(SoundTypes::DiamondPickedUp);
            }
        });
        subscriptions_ += LevelManager::OnLevelEnded.subscribe([this](LevelEndedReason r) { HandleOnLevelEnded(r); });
        subscriptions_ += LevelManager::OnPlayerEnteredPortal.subscribe([this] { Play(SoundTypes::PortalAbsorbing); });
        subscriptions_ += LevelManager::OnCollectedAllDiamonds.subscribe([this] { Play(SoundTypes::PortalUnlocked); });
        subscriptions_ += Jumper::OnTriggeredAny.subscribe([this] { Jumper_OnTriggeredAny(); });
        subscriptions_ += GameUI::OnScoreTextLanded.subscribe([this] { Play(SoundTypes::Whoosh); });
        subscriptions_ += GameUI::OnFinishedAnimatingUI.subscribe([this] { Play(SoundTypes::HeavyStomp); });
        subscriptions_ += GameUI::OnStarParticlesPlay.subscribe([this] { Play(SoundTypes::ElectronicWin); });
        subscriptions_ += Character::OnAnyCharacterHit.subscribe([this] { Play(SoundTypes::PlayerHit); });
        subscriptions_ += Vehicle::OnAnyVehicleInitialised.subscribe([this](Vehicle& v) { AddRocketLaunchSound(v); });
        subscriptions_ += Rockets::OnFireAll.subscribe([this](bool fire) { TryPlayRocketSfx(fire); });
        // The loop gets its clip once and waits at volume 0, from where TryPlayRocketSfx fades it
        // in. If the clip cannot be loaded, that method returns early.
        if (AudioSource* rockets = rocketsAudioSource.get(); rockets != nullptr && settings != nullptr) {
            Sound engine;
            if (settings->Sounds.TryGetValue(SoundTypes::Rocket, engine)) rockets->setClip(clipOf(engine));
            rockets->setVolume(0);
        }
    }
    // The handlers from here on are connected with sound effects off as well, because the music
    // source and the listener ride on the vehicle either way.
    subscriptions_ += LevelManager::OnPlayerEnteredPortal.subscribe([this] { UnparentSources(); });
    subscriptions_ += LevelManager::OnPlayerRevive.subscribe([this] {
        UnparentSources();
        TryEnableBackgroundMusic();
    });
    subscriptions_ += AbsorberBase::OnEnterAny.subscribe([this](GameObject*) { UnparentSources(); });
    subscriptions_ += BodyPart::OnHit.subscribe([this] { UnparentSources(); });
    subscriptions_ += SceneFader::OnSceneUnload.subscribe([this] {
        UnparentSources();
        CancelTweening();
    });
    subscriptions_ +=
        SceneManager::sceneLoaded.subscribe([this](const std::string&, LoadSceneMode) { OnSceneLoaded(); });
    subscriptions_ += Vehicle::OnAnyVehicleInitialised.subscribe([this](Vehicle& v) { ParentSources(v); });
    subscriptions_ += MusicCheckbox::OnValueChange.subscribe([this](bool on) { MusicCheckbox_OnValueChange(on); });
    subscriptions_ +=
        PitchVarianceCheckbox::OnValueChange.subscribe([this](bool on) { PitchVarianceCheckbox_OnValueChange(on); });
    subscriptions_ += VolumeSlider::OnValueChange.subscribe([this](float v) { VolumeSlider_OnValueChange(v); });
    subscriptions_ += ButtonClickEvent::OnClick.subscribe([this] { Play(SoundTypes::ButtonClick); });
    subscriptions_ += WorldButton::OnClickAny.subscribe([this] { Play(SoundTypes::ButtonClick); });
}

// The handlers capture this manager, so they must be disconnected when it is switched off. The
// launch subscription is held apart because it is replaced with each new vehicle.
void SoundManager::OnDisable() {
    subscriptions_.clear();
    rocketLaunch_.reset();
}

void SoundManager::Update() {
    if (!_enabled) return;
    if (AudioSource* sfx = sfxAudioSource.get();
        sfx && sfx->gameObject().activeSelf() && now() >= turnOffSfxAudioTime) {
        sfx->gameObject().SetActive(false);
    }
    // An active music object that is not playing means no track has started yet or the last one
    // has ended. Both cases lead to a new random track.
    if (AudioSource* music = backgroundAudioSource.get();
        music && music->gameObject().activeSelf() && !music->isPlaying()) {
        SetUpBackgroundMusic();
    }
    // With NEVER, which is infinity, this test stays false. Before a first track exists
    // RandomPitchChange returns without moving the time, so it is tried again each frame.
    if (now() >= nextPitchChange) RandomPitchChange();
}

std::shared_ptr<const AudioClip> SoundManager::clipOf(const Sound& sound) {
    AudioClipLibrary* library = AudioClipLibrary::current();
    if (library == nullptr || sound.clip.empty()) return nullptr;
    try {
        return library->load(sound.clip.name);
    } catch (const GameError& e) {
        // Inserting reports success only for a name not seen before, so a clip that keeps failing
        // is logged once. Errors other than GameError pass through to the caller.
        if (missingClips_.insert(sound.clip.name).second) Log::Warning(std::string("no sound: ") + e.what());
        return nullptr;
    }
}

void SoundManager::PlaySFX(const Sound& sound) {
    AudioSource* sfx = sfxAudioSource.get();
    if (sfx == nullptr) return;
    const std::shared_ptr<const AudioClip> clip = clipOf(sound);
    if (!clip) return;
    sfx->gameObject().SetActive(true);
    sfx->setPitch(draw(sound.pitch));
    // The master volume is a ceiling here, not a factor: with a master of 0.5, a draw of 0.8 plays
    // at 0.5 and a draw of 0.3 stays at 0.3. Muted, the result is 0.
    const float volume = std::min(draw(sound.volume), GetVolume());
    sfx->PlayOneShot(clip, volume);
    // A clip played slower lasts longer: keep the source on until its real end.
    const float length = clip->length() / std::max(sfx->pitch(), Mixer::MIN_PITCH);
    // The switch-off time only moves later, so a short sound cannot cut a longer one. A 1 second
    // clip at pitch 0.5 started at 10 lasts until 12, giving 12.01; a half-second sound started at
    // 11 leaves that time unchanged.
    if (turnOffSfxAudioTime < now() + length) turnOffSfxAudioTime = now() + length + SFX_TAIL;
}

void SoundManager::Play(SoundTypes type) {
    if (settings == nullptr) return;
    Sound sound;
    if (!settings->Sounds.TryGetValue(type, sound)) return;
    // PlaySFX gives no sign when a clip is missing, so it is checked here first; otherwise
    // OnSoundStarted would count a sound that could not be loaded.
    if (!clipOf(sound)) return;
    PlaySFX(sound);
    OnSoundStarted.invoke(type);
}

void SoundManager::Jumper_OnTriggeredAny() {
    UnparentSources();
    // The setting is read at the moment of the event, while the sources are let go of whether the
    // laugh plays or not.
    if (SfxCheckbox::IsOn()) Play(SoundTypes::EvilLaugh);
}

void SoundManager::SetUpBackgroundMusic() {
    AudioSource* music = backgroundAudioSource.get();
    if (music == nullptr || settings == nullptr || settings->backgroundSounds.empty()) return;
    const Sound& track = ExtensionMethods::PickRandom(settings->backgroundSounds);
    const std::shared_ptr<const AudioClip> clip = clipOf(track);
    // The music is still not playing after this return, so Update comes back on the next frame and
    // draws again, perhaps another track.
    if (!clip) return;
    // Kept because RandomPitchChange draws its targets from the current track's pitch range.
    backgroundSound = &track;
    // The new track's own level; a blend under way goes on towards the same volume.
    const float level = draw(track.volume);
    if (level != musicLevel_) {
        musicLevel_ = level;
        if (musicVolumeTween_ && musicVolumeTween_->IsActive()) {
            // Only the time left is used, so a 3 second blend that is 1 second in ends after 2
            // more seconds, now aimed at the new track's level. Restarting it in full would make
            // the blend longer at each track change.
            TweenMusicVolume(musicTarget_, musicVolumeTween_->duration() - musicVolumeTween_->elapsed());
        } else {
            // With no blend running, a master target of 0.8 and a track level of 0.5 put the
            // source at 0.4 directly.
            music->setVolume(musicTarget_ * musicLevel_);
        }
    }
    music->setClip(clip);
    music->Play();
    OnBackgroundTrackStarted.invoke(track.clip.name);
}

void SoundManager::RandomPitchChange() {
    // With music off at start no track has been chosen yet: nothing to glide.
    if (backgroundSound == nullptr) return;
    PitchChange(draw(backgroundSound->pitch));
}

void SoundManager::PitchChange(float target) {
    AudioSource* music = backgroundAudioSource.get();
    const SoundSettings* table = settings;
    if (music == nullptr || table == nullptr) return;
    // Two glides would both write the pitch. The new one reads the source's present pitch as its
    // start, so cutting the old one short causes no jump.
    if (pitchTween_) pitchTween_->Kill();
    Ref<AudioSource> source(music);
    pitchTween_ = Tweens::To<float>([source] { return source ? source->pitch() : 1.0f; },
                                    [source](float pitch) {
                                        if (source) source->setPitch(pitch);
                                    },
                                    target, draw(table->pitchTransitionTime))
                      ->SetTarget(*this)
                      ->SetUpdate(true);
    // The interval counts from the start of the glide, not its end. With a 5 second glide and a 20
    // second interval, the pitch rests for 15 seconds; an interval shorter than the glide cuts it
    // off with the next one.
    nextPitchChange = now() + draw(table->pitchChangeInterval);
}

void SoundManager::OnSceneLoaded() {
    if (!MusicCheckbox::IsOn()) return;
    // The timer starts at 0, which would begin a glide as soon as a track is chosen, so a
    // switched-off setting has to stop it here.
    if (!PitchVarianceCheckbox::IsOn()) nextPitchChange = NEVER;
    TryEnableBackgroundMusic();
}

void SoundManager::TweenMusicVolume(float volume, float seconds) {
    AudioSource* music = backgroundAudioSource.get();
    if (music == nullptr) return;
    if (musicVolumeTween_) musicVolumeTween_->Kill();
    // The target is stored without the track's level, so SetUpBackgroundMusic can aim the same
    // master volume at another track. For a volume of 0.8 and a level of 0.5 the source itself
    // goes to 0.4.
    musicTarget_ = volume;
    musicVolumeTween_ = tweenVolume(*music, volume * musicLevel_, std::max(seconds, 0.0f))->SetTarget(*this);
}

void SoundManager::TryEnableBackgroundMusic() {
    AudioSource* music = backgroundAudioSource.get();
    if (music == nullptr) return;
    // Only activates the object; if no track is playing, Update starts one while the blend-in is
    // already running.
    music->gameObject().SetActive(MusicCheckbox::IsOn());
    if (music->gameObject().activeSelf()) TweenMusicVolume(GetVolume(), MUSIC_BLEND_IN_TIME);
}

void SoundManager::HandleOnLevelEnded(LevelEndedReason reason) {
    float target = 0.0f;
    if (reason == LevelEndedReason::LevelCompleted) {
        const Database* db = DataAndReferencesManager::database;
        // Taking the smaller value means a win never raises the music: 0.3 from the database with
        // a master of 0.2 gives 0.2, and muted sound stays at 0. Without a database, or for
        // another reason of ending, the music fades out fully.
        target = std::min(db != nullptr ? db->musicVolumeOnWin : 0.0f, GetVolume());
    }
    TweenMusicVolume(target, MUSIC_BLEND_OUT_TIME);
    UnparentSources();
}

void SoundManager::ParentSources(Vehicle& vehicle) {
    Transform& carrier = vehicle.transform();
    auto ride = [&](GameObject* object) {
        if (object == nullptr) return;
        object->transform().SetParent(&carrier, false);
        // Each object is placed at the vehicle's origin, so the sources and the listener share one
        // position while they ride.
        object->transform().setLocalPosition({0, 0, 0});
    };
    ride(sfxAudioSource ? &sfxAudioSource->gameObject() : nullptr);
    ride(backgroundAudioSource ? &backgroundAudioSource->gameObject() : nullptr);
    ride(rocketsAudioSource ? &rocketsAudioSource->gameObject() : nullptr);
    ride(audioListener.get());
}

void SoundManager::UnparentSources() {
    Transform& home = transform();
    auto back = [&](GameObject* object) {
        // Objects already at home are skipped, so several events for the same accident can each
        // call this without further effect.
        if (object != nullptr && object->transform().parent() != &home) object->transform().SetParent(&home, true);
    };
    back(sfxAudioSource ? &sfxAudioSource->gameObject() : nullptr);
    back(backgroundAudioSource ? &backgroundAudioSource->gameObject() : nullptr);
    back(rocketsAudioSource ? &rocketsAudioSource->gameObject() : nullptr);
    back(audioListener.get());
}

void SoundManager::CancelTweening() {
    if (musicVolumeTween_) musicVolumeTween_->Kill();
    if (pitchTween_) pitchTween_->Kill();
    musicVolumeTween_.reset();
    pitchTween_.reset();
    // The engine loop belongs to a vehicle that is going away.
    if (AudioSource* rockets = rocketsAudioSource.get()) {
        // The rocket fades carry the source as their target and the music tweens carry the
        // manager, so this ends the rocket fades alone. Stopping the loop by hand is needed
        // because a killed fade-out no longer does it.
        Tweens::Kill(static_cast<const void*>(rockets));
        rockets->Stop();
    }
}

void SoundManager::AddRocketLaunchSound(Vehicle& vehicle) {
    // Dropped before the checks below, so the previous vehicle's rocket is let go of even when the
    // new vehicle has no rockets.
    rocketLaunch_.reset();
    if (!vehicle.rockets) return;
    // One rocket stands for the whole set, so firing several together gives a single launch sound.
    Rocket* first = vehicle.rockets->firstPresent();
    if (first == nullptr) return;
    Ref<Vehicle> carrier(&vehicle);
    rocketLaunch_ = first->OnFire.subscribe([this, carrier](bool fire) {
        // The launch sound belongs to a start from the ground: firing in the air, or after the
        // vehicle is gone, plays nothing here.
        if (fire && carrier && carrier->wheels.AnyWheelOnGround()) Play(SoundTypes::RocketLaunch);
    });
}

void SoundManager::TryPlayRocketSfx(bool fire) {
    AudioSource* rockets = rocketsAudioSource.get();
    if (rockets == nullptr || !rockets->clip()) return;
    // A fade-out still running would stop the loop when it completes, so it must go before the
    // rockets are fired again.
    Tweens::Kill(static_cast<const void*>(rockets));
    const float volume = GetVolume();
    if (fire) {
        rockets->setVolume(0);
        rockets->Play();
        tweenVolume(*rockets, volume, ROCKET_FADE_TIME)->SetTarget(static_cast<const void*>(rockets));
        OnSoundStarted.invoke(SoundTypes::Rocket);
    } else if (rockets->isPlaying()) {
        // The fade-out starts from the master volume even if the fade-in had not got there yet.
        rockets->setVolume(volume);
        Ref<AudioSource> source(rockets);
        // The source is stopped when the fade ends; left looping at volume 0 it would still count
        // as playing, and the next release would fade it again.
        tweenVolume(*rockets, 0, ROCKET_FADE_TIME)->SetTarget(static_cast<const void*>(rockets))->OnComplete([source] {
            if (AudioSource* s = source.get()) s->Stop();
        });
    }
}

void SoundManager::MusicCheckbox_OnValueChange(bool on) {
    // Switching off silences the music at once, without a blend. When switching on, the checkbox
    // has stored its value before raising the event, so TryEnableBackgroundMusic reads the new
    // setting.
    if (AudioSource* music = backgroundAudioSource.get()) music->gameObject().SetActive(on);
    if (on) TryEnableBackgroundMusic();
}

void SoundManager::PitchVarianceCheckbox_OnValueChange(bool on) {
    if (on) {
        RandomPitchChange();
        return;
    }
    PitchChange(1.0f);
    // This has to follow PitchChange, which sets a time for the next glide itself; in the other
    // order the glides would go on after the return to normal pitch.
    nextPitchChange = NEVER;
}

void SoundManager::VolumeSlider_OnValueChange(float value) {
    SaveVolume(value);
    // Muted music stays silent; the new volume is heard once sound is back on.
    if (AudioSource* music = backgroundAudioSource.get(); music != nullptr && !soundMuted) {
        // A running blend would keep writing its own volumes over the slider's. The new target is
        // stored too, so the next track starts from the volume chosen here.
        if (musicVolumeTween_) musicVolumeTween_->Kill();
        musicTarget_ = value;
        music->setVolume(value * musicLevel_);
    }
}

}  // namespace gr
