/*
 * Builds the pause screen and opens or shuts it. The root object carries the cover and this
 * component, and the panel inside it is what scales, so the root must be active before the panel
 * opens and stay so until the closing animation ends. A tap only resumes the level and leaves
 * hiding to the pause event, while Close does both itself.
 */
#include "ui/PauseUI.h"

#include "level/Database.h"
#include "level/LevelManager.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/PauseButton.h"
#include "ui/SceneButton.h"
#include "ui/ScreenWidgets.h"

namespace gr {

namespace {
const Color COVER{0.02f, 0.01f, 0.06f, 0.55f};
constexpr Vector2 PANEL_SIZE{760, 640};
}  // namespace

void PauseUI::Enable(bool active) {
    GameObject* box = panel.get();
    if (active) {
        // The panel can't show under an inactive root, so the root comes first.
        gameObject().SetActive(true);
        if (box == nullptr) return;
        box->SetActive(true);
        ScreenWidgets::openPanel(box->transform(), POP_UP_TIME);
        return;
    }
    // With no panel there is no animation to wait for, so the root is hidden at once.
    if (box == nullptr) {
        gameObject().SetActive(false);
        return;
    }
    // The callback runs when the animation is over, and the scene may be gone by then. Both
    // objects are therefore held as Refs and looked up again, each on its own.
    Ref<PauseUI> self(this);
    Ref<GameObject> boxRef(box);
    ScreenWidgets::closePanel(box->transform(), POP_UP_TIME, [self, boxRef] {
        if (GameObject* b = boxRef.get()) b->SetActive(false);
        if (PauseUI* p = self.get()) p->gameObject().SetActive(false);
    });
}

void PauseUI::Close(const PointerEventData& /*eventData*/) {
    LevelManager::PauseGame(false);
    Enable(false);
}

void PauseUI::handlePointerClick(PointerEventData& /*eventData*/) { LevelManager::PauseGame(false); }

PauseUI& PauseUI::Create(Transform& parent) {
    using W = ScreenWidgets;
    const W::Dialog dialog = W::dialog(parent, "Pause Screen", COVER, PANEL_SIZE, "PAUSED", 80);
    GameObject& root = *dialog.root;
    GameObject& box = *dialog.panel;
    Transform& inside = box.transform();

    // The three buttons hang from the panel's top edge, 140 units apart; at 120 high that leaves
    // gaps of 20.
    Button& resume =
        W::textButton(inside, "Resume Button", "button-rect-green", {0.5f, 1}, {460, 120}, {0, -200}, "RESUME");
    resume.gameObject().AddComponent<ResumeButton>();
    Button& home = W::textButton(inside, "Home Button", "button-rect-blue", {0.5f, 1}, {460, 120}, {0, -340}, "HOME");
    auto* toHome = home.gameObject().AddComponent<SceneButton>();
    // Without a database the button keeps its default scene name.
    if (const Database* db = DataAndReferencesManager::database) toHome->sceneToLoad = db->homeScene;
    Button& giveUp =
        W::textButton(inside, "Give Up Button", "button-rect", {0.5f, 1}, {460, 120}, {0, -480}, "GIVE UP");
    giveUp.gameObject().AddComponent<GiveUpButton>();

    auto* pause = root.AddComponent<PauseUI>();
    pause->panel = &box;
    // Both start inactive, matching the state in which a finished close leaves them.
    box.SetActive(false);
    root.SetActive(false);
    return *pause;
}

}  // namespace gr
