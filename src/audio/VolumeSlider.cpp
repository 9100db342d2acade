/*
 * Ties a Slider to the sound manager's volume: Start shows the stored value, then forwards changes
 * through the static OnValueChange until OnDestroy ends the subscription.
 */
#include "audio/VolumeSlider.h"

#include "audio/SoundManager.h"
#include "platform/engine/GameObject.h"

namespace gr {

void VolumeSlider::Start() {
    if (!slider) slider = GetComponent<Slider>();
    Slider* s = slider.get();
    if (s == nullptr) return;
    s->setValue(SoundManager::GetVolume());  // before listening: showing it changes nothing
    listener_ = s->onValueChanged.subscribe([](float value) { OnValueChange.invoke(value); });
}

void VolumeSlider::OnDestroy() { listener_.reset(); }

}  // namespace gr
