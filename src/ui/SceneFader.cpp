/*
 * Covers and uncovers the screen around a scene change. FadeToScene hands the name to the current
 * scene's fader, whose FadeTo darkens the overlay and loads the scene once the tween completes;
 * Start in the next scene's fader then runs FadeOut. Both directions tween the same overlay, so
 * each first kills the tween still running on it.
 */
#include "ui/SceneFader.h"

#include "level/Layers.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace gr {

namespace {
bool sceneExists(const std::string& scene) {
    const Engine* engine = Engine::currentOrNull();
    if (engine != nullptr && engine->hasScene(scene)) return true;
    Log::Error("no scene named \"" + scene + "\" to fade to");
    return false;
}

// The event goes first, while the objects of the scene being left still exist; Single mode then
// replaces them.
void unloadAndLoad(const std::string& scene) {
    SceneFader::OnSceneUnload.invoke();
    SceneManager::LoadScene(scene, LoadSceneMode::Single);
}
}  // namespace

std::vector<Field> SceneFader::fields() {
    return {field("overlay", &SceneFader::overlay), field("fadeTime", &SceneFader::fadeTime),
            field("fadeInEase", &SceneFader::fadeInEase), field("fadeOutEase", &SceneFader::fadeOutEase)};
}

void SceneFader::Start() { FadeOut(); }

void SceneFader::FadeOut() {
    UIImage* cover = overlay.get();
    if (cover == nullptr) {
        gameObject().SetActive(false);
        return;
    }
    Tweens::Kill(static_cast<const Object*>(cover));
    sceneToLoad_.clear();
    cover->color = Color::black();
    // The new scene is already running under the lifting cover: a tap goes
    // through to it (the level's preview skips on the very first one).
    cover->raycastTarget = false;
    // The tween may outlive the fader, so the callback holds a Ref and checks it instead of
    // keeping `this`.
    Ref<SceneFader> self(this);
    Tweens::Fade(*cover, 0.0f, fadeTime)->SetEase(fadeOutEase)->SetUpdate(true)->OnComplete([self] {
        if (SceneFader* fader = self.get()) fader->gameObject().SetActive(false);
    });
}

void SceneFader::FadeTo(const std::string& scene) {
    // Checked before anything is touched, so an unknown name leaves a running fade and its pending
    // load as they were.
    if (!sceneExists(scene)) return;
    UIImage* cover = overlay.get();
    // Cancelling the running fade drops the load it would have done.
    if (cover != nullptr) Tweens::Kill(static_cast<const Object*>(cover));
    Time::setTimeScale(1.0f);
    // FadeOut switched the object off when it finished, so it has to come back on before the cover
    // can show.
    gameObject().SetActive(true);
    sceneToLoad_ = scene;
    // While it covers, the scene being left takes no more taps.
    if (cover != nullptr) cover->raycastTarget = true;
    if (cover == nullptr) {
        unloadAndLoad(scene);
        return;
    }
    Ref<SceneFader> self(this);
    // The name is captured by value because the caller's string may be gone when the fade ends.
    // The load does not depend on the fader still existing.
    Tweens::Fade(*cover, 1.0f, fadeTime)->SetEase(fadeInEase)->SetUpdate(true)->OnComplete([self, scene] {
        if (SceneFader* fader = self.get()) fader->sceneToLoad_.clear();
        unloadAndLoad(scene);
    });
}

SceneFader& SceneFader::AddToScene() {
    GameObject* root = GameObject::Create("Scene Fader");
    root->setLayer(Layers::UI);
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortingOrder = SORTING_ORDER;
    GameObject& cover = root->CreateChild("Overlay");
    cover.setLayer(Layers::UI);
    cover.AddComponent<RectTransform>()->stretchToParent();
    auto* image = cover.AddComponent<UIImage>();
    image->color = Color::black();
    auto* fader = root->AddComponent<SceneFader>();
    fader->overlay = image;
    return *fader;
}

void SceneFader::FadeToScene(const std::string& scene) {
    if (SceneFader* fader = Instance()) {
        fader->FadeTo(scene);
    } else if (sceneExists(scene)) {
        unloadAndLoad(scene);
    }
}

}  // namespace gr
