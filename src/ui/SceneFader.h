#pragma once
// Every change of scene goes through the scene's fader: a black cover over
// the whole screen fades in, OnSceneUnload is raised, the new scene loads
// (replacing the open ones), and that scene's own fader uncovers it. Both
// fades run on unscaled time, so they play while a level is paused, and a
// fade to a new scene releases a paused or frozen level first.
//
// One fader per scene, found through Instance(); AddToScene() builds one
// into the scene being built. While it covers, the fader's object is active
// and its overlay catches every touch, so the scene being left takes no
// more taps. While it uncovers a new scene, touches pass through to that
// scene (a tap in the first second skips a level's preview); once the screen
// is uncovered the object is switched off.
#include <string>
#include <vector>

#include "foundation/Event.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Singleton.h"
#include "platform/tween/Ease.h"
#include "platform/ui/UIImage.h"

namespace gr {

class SceneFader : public SceneSingleton<SceneFader> {
public:
    // Raised right before the new scene loads (the sound manager lets go of
    // its sources on it).
    static inline Event<> OnSceneUnload;
    // The fader's canvas draws over every other canvas.
    static constexpr int SORTING_ORDER = 10000;

    // The black cover.
    Ref<UIImage> overlay;
    // Seconds of each fade.
    float fadeTime = 1.0f;
    // Ease of covering and of uncovering.
    Ease fadeInEase = Ease::InQuad;
    Ease fadeOutEase = Ease::OutQuad;

    SceneFader() = default;
    SceneFader(const SceneFader& other)
        : SceneSingleton(other),
          overlay(other.overlay),
          fadeTime(other.fadeTime),
          fadeInEase(other.fadeInEase),
          fadeOutEase(other.fadeOutEase) {}
    static std::vector<Field> fields();

    // Covers the screen, then loads `scene`. Sets the time scale to 1 first.
    // A second call while covering goes on from the cover's current alpha
    // and loads only its own scene. A name no scene is registered under is
    // logged and nothing fades.
    void FadeTo(const std::string& scene);
    // Uncovers the screen from black, then switches the fader's object off.
    void FadeOut();
    // The scene the running cover will load, or empty.
    const std::string& sceneToLoad() const { return sceneToLoad_; }

    void Start() override;

    // Builds a fader into the scene being built: a canvas over every other
    // with a full-screen black overlay. The scene starts covered and fades in.
    static SceneFader& AddToScene();
    // FadeTo through the current scene's fader; a scene without one loads
    // `scene` at once (raising OnSceneUnload first all the same).
    static void FadeToScene(const std::string& scene);

private:
    std::string sceneToLoad_;
};
GR_COMPONENT(SceneFader, "SceneFader");

}  // namespace gr
