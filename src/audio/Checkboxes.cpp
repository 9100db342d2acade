/*
 * Ties each settings checkbox to one stored bool. Start shows the stored value and then
 * subscribes, so a later change goes through Changed to the store. Music and pitch shifting also
 * raise an event after storing, so a listener that reads the setting back finds the new value. The
 * pitch checkbox listens to the music one and follows its state.
 */
#include "audio/Checkboxes.h"

#include "platform/engine/GameObject.h"
#include "platform/save/ISaveStore.h"
#include "platform/ui/Graphic.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/SettingsKeys.h"

namespace gr {

namespace {
// The colour a greyed caption takes, as a fraction of its own.
constexpr float GREYED_ALPHA = 0.4f;
}  // namespace

bool CheckboxBase::ReadSetting(std::string_view key, bool fallback) {
    ISaveStore* store = DataAndReferencesManager::store.get();
    return store != nullptr ? store->load<bool>(key, fallback) : fallback;
}

void CheckboxBase::StoreSetting(std::string_view key, bool value) {
    if (ISaveStore* store = DataAndReferencesManager::store.get()) store->save(key, value);
}

// Without a toggle set or found on the object, the checkbox stays unconnected and its setting
// keeps the stored value.
void CheckboxBase::Start() {
    if (!toggle) toggle = GetComponent<Toggle>();
    Toggle* t = toggle.get();
    if (t == nullptr) return;
    // Before listening, so showing the stored value stores nothing.
    t->setIsOn(Stored());
    listener_ = t->onValueChanged.subscribe([this](bool value) { Changed(value); });
}

void CheckboxBase::OnDestroy() { listener_.reset(); }

bool MusicCheckbox::IsOn() { return ReadSetting(SettingsKeys::musicKey, SettingsKeys::MUSIC_DEFAULT); }

void MusicCheckbox::Changed(bool value) {
    StoreSetting(SettingsKeys::musicKey, value);
    OnValueChange.invoke(value);
}

bool SfxCheckbox::IsOn() { return ReadSetting(SettingsKeys::sfxKey, SettingsKeys::SFX_DEFAULT); }
void SfxCheckbox::Changed(bool value) { StoreSetting(SettingsKeys::sfxKey, value); }

bool EffectsCheckbox::IsOn() { return ReadSetting(SettingsKeys::effectsKey, SettingsKeys::EFFECTS_DEFAULT); }
void EffectsCheckbox::Changed(bool value) { StoreSetting(SettingsKeys::effectsKey, value); }

bool PitchVarianceCheckbox::IsOn() {
    return ReadSetting(SettingsKeys::shiftPitchKey, SettingsKeys::SHIFT_PITCH_DEFAULT);
}

void PitchVarianceCheckbox::SetOnOff(bool value) {
    StoreSetting(SettingsKeys::shiftPitchKey, value);
    OnValueChange.invoke(value);
}

std::vector<Field> PitchVarianceCheckbox::fields() {
    auto out = CheckboxBase::fields();
    out.push_back(field("caption", &PitchVarianceCheckbox::caption));
    return out;
}

void PitchVarianceCheckbox::Start() {
    CheckboxBase::Start();
    // Later music changes arrive here; the call below covers the state at start, for which no
    // event is raised.
    musicListener_ = MusicCheckbox::OnValueChange.subscribe([this](bool on) { EnableDisable(on); });
    EnableDisable(MusicCheckbox::IsOn());
}

void PitchVarianceCheckbox::OnDestroy() {
    musicListener_.reset();
    CheckboxBase::OnDestroy();
}

void PitchVarianceCheckbox::EnableDisable(bool value) {
    if (Graphic* c = caption.get()) {
        Color colour = c->color;
        colour.a = value ? 1.0f : GREYED_ALPHA;
        c->color = colour;
    }
    Toggle* t = toggle.get();
    if (t == nullptr) return;
    t->setInteractable(value);
    // The base listener is already connected, so unticking a ticked box runs Changed(false), which
    // stores false and raises OnValueChange. Turning music back on makes the box clickable but
    // leaves it unticked.
    if (!value) t->setIsOn(false);
}

}  // namespace gr
