#pragma once
// The player's "Effects" setting: whether the vehicle's particle effects
// (wheel dust, engine smoke, rocket smoke) are made at all. It is on until
// the player switches it off on the settings screen, and it is read when
// the particle manager starts, so a change shows from the next level on.
namespace gr {

struct EffectsSetting {
    // The stored value under the "Effects" key, or on when nothing (or no store) is there.
    static bool IsOn();
};

}  // namespace gr
