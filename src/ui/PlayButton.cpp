/*
 * Shades the play button under a finger and takes a click through to the game scene. Start ties
 * the button's own OnClick to SelectScene, which reads the scene's name from the database and may
 * first wait for an open hint. Both ways end in ShakeAndFade, which tosses the vehicle and starts
 * the fade.
 */
#include "ui/PlayButton.h"

#include "level/Database.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/tween/Tweens.h"
#include "progress/DataAndReferencesManager.h"
#include "ui/Home.h"
#include "ui/SceneFader.h"
#include "ui/Tutorial.h"
#include "vehicle/AutoPilot.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleController.h"

namespace gr {

std::vector<Field> PlayButton::fields() {
    return {field("vehicleController", &PlayButton::vehicleController), field("autoPilot", &PlayButton::autoPilot),
            field("spriteRenderer", &PlayButton::spriteRenderer)};
}

void PlayButton::Start() {
    // A renderer assigned beforehand is kept; the one on this object is only the fallback.
    if (!spriteRenderer) spriteRenderer = GetComponent<SpriteRenderer>();
    ownClick_ = OnClick.subscribe([this] { SelectScene(); });
}

void PlayButton::handlePointerDown(PointerEventData& /*eventData*/) { shade(-PRESS_SHADE); }

void PlayButton::handlePointerUp(PointerEventData& /*eventData*/) { shade(PRESS_SHADE); }

void PlayButton::shade(float by) {
    SpriteRenderer* picture = spriteRenderer.get();
    if (picture == nullptr) return;
    // The three colour channels shift by the same amount and alpha is kept.
    const Color now = picture->color;
    Tweens::Color(*picture, Color(now.r + by, now.g + by, now.b + by, now.a), SHADE_TIME);
}

void PlayButton::SelectScene() {
    const Database* database = DataAndReferencesManager::database;
    if (database == nullptr) {
        Log::Error("the play button needs the game database to find the game scene");
        return;
    }
    const PlayerData* player = DataAndReferencesManager::playerData.get();
    // Missing player data or no equipped vehicle skips the hint and goes straight to the fade.
    if (player != nullptr && player->EquippedVehicle() != nullptr && player->GetCurrentVehicleRockets().empty()) {
        // Raised before the check below, so a hint that a listener opens in answer is already seen
        // there.
        Home::OnTriedPlayWithoutRockets.invoke();
        // The hint about the rockets shop is read before the level comes.
        if (const Tutorial* hint = Tutorial::Live(); hint != nullptr && hint->Showing()) {
            // The closure is gone once this statement ends, while the routine lives on. The button
            // and the scene name are therefore passed as parameters, which the coroutine keeps in
            // its own frame, and not captured.
            StartCoroutine([](PlayButton* self, std::string scene) -> Routine {
                co_await WaitUntil([] {
                    // Looks the tutorial up afresh on each check, so the wait also ends when none
                    // is live any more.
                    const Tutorial* open = Tutorial::Live();
                    return open == nullptr || !open->Showing();
                });
                self->ShakeAndFade(scene);
            }(this, database->gameScene));
            // The routine does the fade later, so the one below must not run now.
            return;
        }
    }
    ShakeAndFade(database->gameScene);
}

void PlayButton::ShakeAndFade(const std::string& scene) {
    // The toss is optional: without a controller, vehicle or body the scene still fades.
    Vehicle* vehicle = vehicleController ? vehicleController->GetVehicle() : nullptr;
    if (vehicle != nullptr) {
        // The pilot lets go of the wheels before the impulse is applied.
        if (AutoPilot* pilot = autoPilot.get()) pilot->UnhookWheels(*vehicle);
        if (Rigidbody2D* body = vehicle->rb.get()) {
            // The body's own up, not the world's, so the toss follows its tilt: turned a quarter
            // left, up is (-1, 0) and it flies left.
            const Vector3 up = body->transform().up();
            body->AddForce(Vector2{up.x, up.y} * TOSS_IMPULSE, ForceMode2D::Impulse);
        }
    }
    SceneFader::FadeToScene(scene);
}

}  // namespace gr
