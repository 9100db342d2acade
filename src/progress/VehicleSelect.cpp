/*
 * Builds an inactive copy of each database vehicle and runs the change from one selected copy to
 * the next. Start, the arrows and the swipes all end in select(), which announces the vehicle,
 * makes it currentVehicle and starts one routine for the copy leaving and one for the copy
 * arriving. Both routines test currentVehicle as they run and stop once it no longer suits them,
 * so a new selection cancels nothing explicitly. createVehicles() has to run first, since with an
 * empty list a selection does nothing.
 */
#include "progress/VehicleSelect.h"

#include <algorithm>
#include <cctype>

#include "foundation/ExtensionMethods.h"
#include "level/Database.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Log.h"
#include "platform/engine/TemplateLibrary.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "progress/DataAndReferencesManager.h"
#include "progress/ShopItemState.h"
#include "progress/VehicleSelectSettings.h"
#include "ui/ScreenInterface.h"
#include "vehicle/Vehicle.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleProperties.h"

namespace gr {

namespace {

std::shared_ptr<Material> materialNamed(const AssetRef& ref) {
    // With no name the result is null, and createVehicles() then leaves the renderers their own
    // material and applies just the tint.
    if (ref.name.empty()) return nullptr;
    return ShaderLibrary::current().findMaterial(ref.name);
}

}  // namespace

int VehicleSelect::count() const {
    const Database* db = DataAndReferencesManager::database;
    return db != nullptr ? static_cast<int>(db->vehicles.size()) : 0;
}

std::string VehicleSelect::displayName(const VehicleProperties& record) {
    std::string name = record.name;
    // toupper is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast to unsigned char.
    for (char& c : name)
        c = c == '-' || c == '_' ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

// Just the sign of x counts: -1 takes the same path as a swipe to the right and steps the index
// back.
void VehicleSelect::NextVehicle() { NextVehicle(Vector2{-1.0f, 0.0f}); }

void VehicleSelect::PreviousVehicle() { NextVehicle(Vector2{1.0f, 0.0f}); }

void VehicleSelect::NextVehicle(Vector2 distance) {
    // The list stays empty when createVehicles() gave up, even if the database has vehicles, so
    // the smaller count is the one that can be indexed.
    const int n = std::min(count(), static_cast<int>(vehicles.size()));
    if (n == 0) return;
    if (distance.x > 0) {
        // With three vehicles, index 2 steps forward to 0, and in the branch below index 0 steps
        // back to 2. An x of exactly 0 steps back too.
        currentVehicleIndex = currentVehicleIndex + 1 >= n ? 0 : currentVehicleIndex + 1;
    } else {
        currentVehicleIndex = currentVehicleIndex - 1 < 0 ? n - 1 : currentVehicleIndex - 1;
    }
    select(currentVehicleIndex);
}

void VehicleSelect::OnEnable() {
    dragged_ = ScreenInterface::OnDistanceDragged.subscribe([this](Vector2 distance) { NextVehicle(distance); });
}

void VehicleSelect::OnDisable() { dragged_.reset(); }

void VehicleSelect::Start() {
    Physics2D::setGravity(-ExtensionMethods::ToHeightVector2(GRAVITY));
    // Both distances are measured from the entry point and are signed. With entry 12, centre 0 and
    // exit -12 they are -12 and -24. They must be set before the first select(), because
    // rideTowards() does nothing for a distance of 0.
    fromStartToCenterDistance = targetPosition.x - vehicleInitialPosition.x;
    fromCenterToOffscreenDistance = offscreenPosition.x - vehicleInitialPosition.x;
    createVehicles();
    if (!vehicles.empty()) select(currentVehicleIndex = 0);
}

void VehicleSelect::createVehicles() {
    const Database* db = DataAndReferencesManager::database;
    const PlayerData* player = DataAndReferencesManager::playerData.get();
    if (db == nullptr || player == nullptr || settings == nullptr || templates == nullptr) {
        Log::Error("the vehicle carousel needs the database, the player record, its settings and the templates");
        return;
    }
    const std::shared_ptr<Material> greyscale = materialNamed(settings->greyscaleMaterial);
    int sortingOffset = 0;
    for (const VehicleProperties* record : db->vehicles) {
        const ObjectTemplate* tpl = record != nullptr ? templates->find(record->template_.name) : nullptr;
        GameObject* copy = tpl != nullptr ? Instantiate(*tpl, vehicleInitialPosition, 0.0f) : nullptr;
        Vehicle* vehicle = copy != nullptr ? copy->GetComponent<Vehicle>() : nullptr;
        if (vehicle == nullptr) {
            // The carousel keeps one entry per database vehicle, so the
            // indices still match the shop's; this one just never shows.
            Log::Error("vehicle carousel: \"" + (record != nullptr ? record->name : std::string("?")) +
                       "\" has no object template with a Vehicle");
            if (copy != nullptr) Object::Destroy(copy);
            vehicles.emplace_back();
            continue;
        }
        auto* controller = copy->AddComponent<VehicleController>();
        // The controller stays disabled and the copy inactive until DriveIn() brings the vehicle
        // on for the first time.
        controller->setEnabled(false);
        controller->SetVehicle(vehicle);
        copy->SetActive(false);
        vehicles.emplace_back(controller);
        Ref<VehicleController> ref(controller);
        // The current vehicle can be out of sight too, while it waits at the entry point, so just
        // the others are switched off. The Ref covers a controller destroyed before the event
        // comes.
        invisible_ += vehicle->OnInvisible.subscribe([this, ref](Vehicle& v) {
            if (ref && !isCurrent(*ref)) v.gameObject().SetActive(false);
        });

        const ItemAvailability availability = availabilityOf(record->name, player->LevelReached(), *db);
        VehicleLocked[record] = availability.locked;
        const std::vector<SpriteRenderer*> renderers = copy->GetComponentsInChildren<SpriteRenderer>(true);
        for (SpriteRenderer* renderer : renderers) {
            // Each vehicle is shifted past the ones before it by their renderer count plus one:
            // copies with 5, 7 and 4 renderers get the offsets 0, 6 and 14.
            renderer->sortingOrder += sortingOffset;
            // Out of stock is tested before locked, so an item that is both gets the greyscale
            // look rather than the locked tint.
            if (availability.outOfStock) {
                if (greyscale) renderer->sharedMaterial = greyscale;
                renderer->color = settings->outOfStockColor;
            } else if (availability.locked) {
                renderer->color = settings->lockedColor;
            }
        }
        sortingOffset += static_cast<int>(renderers.size()) + 1;
    }
}

void VehicleSelect::select(int index) {
    if (index < 0 || index >= static_cast<int>(vehicles.size())) return;
    const Ref<VehicleController> vc = vehicles[static_cast<std::size_t>(index)];
    Vehicle* vehicle = vc ? vc->GetVehicle() : nullptr;
    // An empty entry ends here with currentVehicleIndex already moved: the vehicle on show stays,
    // and the next step goes on from the empty entry.
    if (vehicle == nullptr) return;
    OnVehicleSelected.invoke(*vehicle, currentVehicleIndex);
    if (vehicleName && vehicle->vehicleProperties != nullptr) {
        vehicleName->text = displayName(*vehicle->vehicleProperties);
    }
    VehicleController* previous = currentVehicle.get();
    // This must change before the routines start. DriveOff() would otherwise find its vehicle
    // still current and end at once, and DriveIn() would find its own not yet current.
    currentVehicle = vc;
    if (previous != nullptr && previous != vc.get()) StartCoroutine(DriveOff(Ref<VehicleController>(previous)));
    StartCoroutine(DriveIn(vc));
}

void VehicleSelect::place(VehicleController& vc, Vector2 velocity) const {
    GameObject& go = vc.gameObject();
    go.transform().setPosition(vehicleInitialPosition);
    go.transform().setEulerZ(0.0f);
    // Child bodies are stopped as well, since they would otherwise carry their speed from the last
    // ride into the new one. The launch velocity then goes to the vehicle's main body alone.
    for (Rigidbody2D* body : go.GetComponentsInChildren<Rigidbody2D>(true)) {
        body->setVelocity(Vector2{});
        body->setAngularVelocity(0.0f);
    }
    if (Vehicle* vehicle = vc.GetVehicle(); vehicle != nullptr && vehicle->rb) vehicle->rb->setVelocity(velocity);
    go.SetActive(true);
}

Routine VehicleSelect::DriveIn(Ref<VehicleController> vc) {
    Vehicle* vehicle = vc ? vc->GetVehicle() : nullptr;
    if (vehicle == nullptr) co_return;
    // A vehicle still on its way out turns round where it is.
    if (!(vc->gameObject().activeInHierarchy() && vehicle->Visible())) {
        place(*vc, Vector2{});
        vc->setEnabled(true);
        vc->SetSpeed(settings != nullptr ? settings->initialSpeed : 0.0f);
        co_await WaitForFixedUpdate();
        co_await WaitForFixedUpdate();
        co_await NextFrame();
        // The selection may have changed during the waits. If it has not, the vehicle is put back
        // at the entry point, undoing any movement since the first placing, and now gets its
        // launch velocity.
        if (!vc || !isCurrent(*vc)) co_return;
        place(*vc, settings != nullptr ? settings->initialRigidbodySpeed : Vector2{});
    }
    // The loop does not end on arrival: it keeps correcting the motor for as long as the vehicle
    // is selected.
    while (vc && isCurrent(*vc)) {
        rideTowards(*vc, targetPosition, fromStartToCenterDistance);
        co_await NextFrame();
    }
}

Routine VehicleSelect::DriveOff(Ref<VehicleController> vc) {
    while (vc && !isCurrent(*vc) && vc->gameObject().activeInHierarchy() && vc->GetVehicle() != nullptr &&
           vc->GetVehicle()->Visible()) {
        rideTowards(*vc, offscreenPosition, fromCenterToOffscreenDistance);
        co_await NextFrame();
    }
    // The loop also ends when the vehicle is selected again, and then DriveIn() owns it, so it
    // must stay active.
    if (vc && !isCurrent(*vc)) vc->gameObject().SetActive(false);
}

void VehicleSelect::rideTowards(VehicleController& vc, Vector3 point, float distance) const {
    if (settings == nullptr || distance == 0.0f) return;
    const float remaining = point.x - vc.transform().position().x;
    // Distance and remaining way share a sign, so the fraction is positive before the point. With
    // distance -12 and -6 to go it is 0.5; if the curve gives 0.5 there, an initialSpeed of 1000
    // sets -500, a drive to the left. Past the point a negative curve value turns the motor round.
    vc.SetSpeed(-(speedEase.Evaluate(remaining / distance) * settings->initialSpeed));
}

void VehicleSelect::FixedUpdate() {
    const Vehicle* current = currentVehicle ? currentVehicle->GetVehicle() : nullptr;
    if (current == nullptr || !current->rb) return;
    // The current vehicle's spin, held within the limit, is given to all active vehicles, itself
    // included: 40 becomes 15 and -3 stays -3.
    const float spin = std::clamp(current->rb->angularVelocity(), -MAX_ANGULAR_VELOCITY, MAX_ANGULAR_VELOCITY);
    for (const Ref<VehicleController>& vc : vehicles) {
        if (!vc || !vc->gameObject().activeInHierarchy()) continue;
        Vehicle* vehicle = vc->GetVehicle();
        if (vehicle != nullptr && vehicle->rb) vehicle->rb->setAngularVelocity(spin);
    }
}

}  // namespace gr
