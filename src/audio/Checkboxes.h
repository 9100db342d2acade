#pragma once
// The settings screen's checkboxes. Each shows its stored setting before its
// first frame (storing nothing), then stores every change the player makes.
// Music and pitch shifting also announce the change at once, so the sound
// manager follows; the sound-effects and visual-effects settings are read
// where they are used (the next start of the app for the sound effects, the
// next start of the particle manager for the visual effects).
#include <string_view>

#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Toggle.h"

namespace gr {

class Graphic;

class CheckboxBase : public Behaviour {
public:
    // The interface checkbox it drives; the one on its own object when not set.
    Ref<Toggle> toggle;

    static std::vector<Field> fields() { return {field("toggle", &CheckboxBase::toggle)}; }

    // Shows the stored value, then listens to the checkbox.
    void Start() override;
    void OnDestroy() override;

    // The bool stored under `key`, or `fallback` when nothing (or no store) is there.
    static bool ReadSetting(std::string_view key, bool fallback);
    static void StoreSetting(std::string_view key, bool value);

protected:
    CheckboxBase() = default;
    CheckboxBase(const CheckboxBase& other) : Behaviour(other), toggle(other.toggle) {}

    // The class's IsOn().
    virtual bool Stored() const = 0;
    // What a change of the checkbox does.
    virtual void Changed(bool value) = 0;

private:
    Subscription listener_;
};

class MusicCheckbox : public CheckboxBase {
public:
    // Raised after the music setting was stored.
    static inline Event<bool> OnValueChange;
    static bool IsOn();

    MusicCheckbox() = default;
    MusicCheckbox(const MusicCheckbox&) = default;

protected:
    bool Stored() const override { return IsOn(); }
    void Changed(bool value) override;
};
GR_COMPONENT(MusicCheckbox, "MusicCheckbox");

class SfxCheckbox : public CheckboxBase {
public:
    static bool IsOn();

    SfxCheckbox() = default;
    SfxCheckbox(const SfxCheckbox&) = default;

protected:
    bool Stored() const override { return IsOn(); }
    void Changed(bool value) override;
};
GR_COMPONENT(SfxCheckbox, "SfxCheckbox");

class EffectsCheckbox : public CheckboxBase {
public:
    static bool IsOn();

    EffectsCheckbox() = default;
    EffectsCheckbox(const EffectsCheckbox&) = default;

protected:
    bool Stored() const override { return IsOn(); }
    void Changed(bool value) override;
};
GR_COMPONENT(EffectsCheckbox, "EffectsCheckbox");

// Pitch shifting of the music; it only means something while the music
// plays, so it is clickable exactly while music is on, and switching music
// off switches it off too.
class PitchVarianceCheckbox : public CheckboxBase {
public:
    static inline Event<bool> OnValueChange;
    // Greyed with the checkbox while music is off (optional).
    Ref<Graphic> caption;

    static bool IsOn();
    // Stores the value and raises OnValueChange.
    static void SetOnOff(bool value);

    PitchVarianceCheckbox() = default;
    PitchVarianceCheckbox(const PitchVarianceCheckbox& other) : CheckboxBase(other), caption(other.caption) {}
    static std::vector<Field> fields();

    void Start() override;
    void OnDestroy() override;
    // Clickable exactly when `value`; false also switches it off.
    void EnableDisable(bool value);

protected:
    bool Stored() const override { return IsOn(); }
    void Changed(bool value) override { SetOnOff(value); }

private:
    Subscription musicListener_;
};
GR_COMPONENT(PitchVarianceCheckbox, "PitchVarianceCheckbox");

}  // namespace gr
