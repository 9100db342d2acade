/*
 * Connects a button to the sound manager's mute switch. The caption is written from soundMuted at
 * start and again after each click, once the flag has flipped.
 */
#include "audio/MuteUnmuteButton.h"

#include "audio/SoundManager.h"
#include "platform/engine/GameObject.h"

namespace gr {

void MuteUnmuteButton::Start() {
    if (!button) button = GetComponent<Button>();
    ShowCaption();
    if (Button* b = button.get()) listener_ = b->onClick.subscribe([this] { Clicked(); });
}

void MuteUnmuteButton::OnDestroy() { listener_.reset(); }

void MuteUnmuteButton::Clicked() {
    SoundManager::InvokeMuteUnmute();
    ShowCaption();
}

void MuteUnmuteButton::ShowCaption() {
    if (Text* t = text.get()) t->text = SoundManager::soundMuted ? UNMUTE_TEXT : MUTE_TEXT;
}

}  // namespace gr
