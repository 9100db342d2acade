/*
 * Builds a showcase of sprites, glow, particles, lines and a sliced panel, with no game logic
 * behind it. buildArtTestScene() calls one helper per group, and these place objects through
 * spriteObject() and addSprite(), which fetch art from the current sprite registry. Small
 * behaviours then move and animate the objects each frame. The registry must be loaded beforehand,
 * because sprite() throws without it.
 */
#include "app/ArtTestScene.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Glow.h"
#include "platform/graphics/GraphicsError.h"
#include "platform/graphics/LineRenderer.h"
#include "platform/graphics/ParticleSystem.h"
#include "platform/graphics/ScreenOverlay.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/SpriteRegistry.h"
#include "platform/graphics/SpriteRenderer.h"

namespace gr {

namespace {

// Half the height of the view, so the scene is laid out for 12 units from top to bottom.
constexpr float CAMERA_SIZE = 6.0f;
const Color SPACE{0.08f, 0.06f, 0.17f, 1.0f};
const Color DIAMOND_GLOW{0.25f, 1.1f, 1.6f, 1.0f};

// Turns its object at a steady rate.
class Spinner : public Behaviour {
public:
    float degreesPerSecond = 10;
    // Scaled by the frame time so the rate does not depend on the frame rate: 90 degrees per
    // second turns 1.5 degrees in a frame of 1/60 s.
    void Update() override { transform().Rotate(degreesPerSecond * Time::deltaTime()); }
};

// Floats its object up and down about where it started.
class Bobber : public Behaviour {
public:
    float height = 0.15f;
    float period = 2.0f;
    // Taken in Start rather than on creation, so that it picks up the position the scene builder
    // has set.
    void Start() override { base_ = transform().localPosition(); }
    void Update() override {
        // With a period of 2 s, the phase at 0.5 s is a quarter turn, and the object stands its
        // full `height` above the base.
        const float phase = Time::time() / period * 2.0f * 3.14159265f;
        transform().setLocalPosition(base_ + Vector3{0, std::sin(phase) * height, 0});
    }

private:
    Vector3 base_;
};

// Breathes the emission colour of its renderer's own material in and out.
class EmissionPulse : public Behaviour {
public:
    Color color = DIAMOND_GLOW;
    float period = 1.6f;
    void Update() override {
        auto* r = gameObject().GetComponent<SpriteRenderer>();
        if (r == nullptr) return;
        // Swings between 0.5 and 1, so the glow dims but never goes out. With a period of 1.6 s it
        // is brightest at 0.4 s and dimmest at 1.2 s. It follows real time, not the game's clock.
        const float k = 0.75f + 0.25f * std::sin(Time::realtimeSinceStartup() / period * 2.0f * 3.14159265f);
        r->material().SetColor(Material::EMISSION_COLOR, Color{color.r * k, color.g * k, color.b * k, 1});
    }
};

// Plays a sprite animation on its renderer.
class FrameAnimator : public Behaviour {
public:
    // Not owned, so it has to outlive this object. While it is null the renderer keeps its sprite.
    const SpriteAnimation* animation = nullptr;
    void Update() override {
        auto* r = gameObject().GetComponent<SpriteRenderer>();
        if (r != nullptr && animation != nullptr) r->sprite = animation->frameAt(Time::time());
    }
};

// Fades its overlay from black to clear.
class FadeIn : public Behaviour {
public:
    float seconds = 0.6f;
    void Update() override {
        auto* overlay = gameObject().GetComponent<ScreenOverlay>();
        if (overlay == nullptr) return;
        // At 0.3 s of 0.6 the overlay is half clear. The clamp holds it at 0 afterwards, when the
        // sum would go negative.
        overlay->color.a = std::clamp(1.0f - Time::timeSinceLevelLoad() / seconds, 0.0f, 1.0f);
    }
};

// Keeps a background sprite covering the main camera's view, whatever the
// window's shape.
class CoverView : public Behaviour {
public:
    // Done in LateUpdate so that a camera moved during Update is followed in the same frame.
    void LateUpdate() override {
        const Camera* cam = Camera::main();
        auto* r = gameObject().GetComponent<SpriteRenderer>();
        if (cam == nullptr || r == nullptr || r->sprite == nullptr) return;
        const Vector2 view{2 * cam->orthographicSize * cam->aspect(), 2 * cam->orthographicSize};
        const Vector2 size = r->sprite->size();
        // The larger ratio covers both directions; the smaller would leave bars. For a view of
        // 21.3 by 12 and a sprite of 16 by 16, the ratios are 1.33 and 0.75, and 1.33 with 5
        // percent to spare gives a scale of about 1.4.
        const float k = std::max(view.x / size.x, view.y / size.y) * 1.05f;
        transform().setLocalScale({k, k, 1});
        const Vector3 eye = cam->transform().position();
        // Follows the camera in x and y only; keeping z preserves the depth between the background
        // layers.
        transform().setPosition({eye.x, eye.y, transform().position().z});
    }
};

// The reference points into the registry, and renderers keep its address, so the registry must
// outlive the scene.
const Sprite& sprite(const std::string& name) {
    SpriteRegistry* registry = SpriteRegistry::current();
    if (registry == nullptr) throw GraphicsError("the art test scene needs the sprites (art/sprites.json) loaded");
    return registry->get(name);
}

SpriteRenderer& addSprite(GameObject& go, const std::string& name, int order = 0, SortingLayer layer = SortingLayer()) {
    auto* r = go.AddComponent<SpriteRenderer>();
    r->sprite = &sprite(name);
    r->sortingOrder = order;
    r->sortingLayer = layer;
    return *r;
}

// Position and scale are local: with a parent they count in the parent's units and take on its
// scale and rotation.
GameObject& spriteObject(const std::string& name, Vector3 position, float scale, int order = 0,
                         Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name);
    if (parent != nullptr) go->transform().SetParent(parent, false);
    go->transform().setLocalPosition(position);
    go->transform().setLocalScale({scale, scale, 1});
    addSprite(*go, name, order);
    return *go;
}

void addCamera() {
    GameObject* go = GameObject::Create("Main Camera");
    // The tag is what lets Camera::main() find this camera; without it CoverView would do nothing.
    go->setTag(Camera::MAIN_CAMERA_TAG);
    go->transform().setPosition({0, 0, -10});
    auto* cam = go->AddComponent<Camera>();
    cam->orthographicSize = CAMERA_SIZE;
    cam->backgroundColor = SPACE;
    go->AddComponent<Glow>()->quality = GlowQuality::Medium;
}

// Both layers share one sorting layer, where order 1 puts the stars over the space picture at 0.
void addBackground() {
    GameObject* go = GameObject::Create("Background");
    go->transform().setPosition({0, 0, 5});
    addSprite(*go, "background-space", 0, SortingLayer("Background"));
    go->AddComponent<CoverView>();
    GameObject* stars = GameObject::Create("Stars");
    stars->transform().setPosition({0, 0, 4});
    addSprite(*stars, "background-stars", 1, SortingLayer("Background"));
    stars->AddComponent<CoverView>();
}

void addPlanets() {
    // The sign of the rate sets the direction, so the ice planet turns against the rock and lava
    // ones.
    spriteObject("planet-rock", {-5.0f, -3.2f, 0}, 0.7f).AddComponent<Spinner>()->degreesPerSecond = 4;
    spriteObject("planet-ice", {6.2f, 2.6f, 0}, 0.42f).AddComponent<Spinner>()->degreesPerSecond = -6;
    spriteObject("planet-lava", {7.4f, -3.8f, 0}, 0.3f).AddComponent<Spinner>()->degreesPerSecond = 9;
    spriteObject("planet-gas", {-8.2f, 3.6f, 0}, 0.25f);

    // An orbit drawn around the ice planet.
    GameObject* orbit = GameObject::Create("Orbit");
    auto* line = orbit->AddComponent<LineRenderer>();
    line->loop = true;
    line->startWidth = line->endWidth = 0.06f;
    line->setColor({0.7f, 0.8f, 1.0f, 0.55f});
    constexpr int POINTS = 64;
    // The loop setting joins the last point to the first, so the start is not repeated. Point 16
    // is a quarter of the way round, at (6.2, 5.2), directly above the ice planet's centre.
    for (int i = 0; i < POINTS; ++i) {
        const float a = static_cast<float>(i) / POINTS * 6.2831853f;
        line->positions.push_back({6.2f + std::cos(a) * 2.6f, 2.6f + std::sin(a) * 2.6f, 0});
    }
    // One below the planets' order of 0, so the line passes behind them.
    line->sortingOrder = -1;
}

void addRover() {
    // Standing on top of the rock planet (radius 4 units at scale 1).
    const Sprite& body = sprite("vehicle-rover-body");
    const float wheelRadius = sprite("wheel-basic").size().y * 0.5f;
    // The top of the rock planet: its centre at -3.2 plus 4 units at scale 0.7 gives -0.4. It
    // repeats the numbers in addPlanets(), so the two must change together.
    const float surface = -3.2f + 4.0f * 0.7f;
    // Puts the rear axle one wheel radius above the ground. With a radius of 0.3 and an anchor 0.2
    // below the body's origin, the body goes to -0.4 + 0.3 + 0.2 = 0.1.
    const float bodyY = surface + wheelRadius - body.anchor("wheel-rear").value_or(Vector2{}).y;
    GameObject& rover = spriteObject("vehicle-rover-body", {-5.0f, bodyY, 0}, 1.0f, 10);
    rover.setName("Rover");
    Transform* t = &rover.transform();
    for (const char* axle : {"wheel-rear", "wheel-front"}) {
        // An anchor the sprite lacks counts as its origin, so the part is misplaced but the scene
        // still builds.
        const Vector2 at = body.anchor(axle).value_or(Vector2{});
        // The orders stack the rover from back to front: smoke 8, driver 9, body and flame 10,
        // rocket 11, wheels 12.
        spriteObject("wheel-basic", {at.x, at.y, 0}, 1.0f, 12, t).AddComponent<Spinner>()->degreesPerSecond = -90;
    }
    const Vector2 seat = body.anchor("driver-seat").value_or(Vector2{});
    spriteObject("driver-torso", {seat.x, seat.y + 0.2f, 0}, 1.0f, 9, t);
    spriteObject("driver-head", {seat.x + 0.02f, seat.y + 0.55f, 0}, 1.0f, 9, t);

    const Vector2 mount = body.anchor("rocket-1").value_or(Vector2{});
    GameObject& rocket = spriteObject("rocket-basic", {mount.x, mount.y + 0.1f, 0}, 0.3f, 11, t);
    rocket.transform().setLocalEulerZ(-90);  // lying along the body, pushing forward
    const Vector2 nozzle = sprite("rocket-basic").anchor("flame").value_or(Vector2{});
    // As a child of the rocket the flame takes on its 0.3 scale and its quarter turn, so the
    // nozzle anchor is used just as the rocket's sprite gives it.
    GameObject& flame = spriteObject("rocket-fire-1", {nozzle.x, nozzle.y, 0}, 1.0f, 10, &rocket.transform());
    auto* flameRenderer = flame.GetComponent<SpriteRenderer>();
    flameRenderer->material().SetColor(Material::EMISSION_COLOR, {1.8f, 0.7f, 0.2f, 1});
    // The registry needs no check here, since the sprite() calls above would have thrown without
    // one.
    flame.AddComponent<FrameAnimator>()->animation = SpriteRegistry::current()->findAnimation("rocket-fire");

    // Exhaust smoke drifting away behind the rover.
    const Vector2 smokeAt = body.anchor("smoke").value_or(Vector2{});
    GameObject& smoke = t->gameObject().CreateChild("Smoke");
    smoke.transform().setLocalPosition({smokeAt.x, smokeAt.y, 0});
    smoke.transform().setLocalEulerZ(100);
    auto* ps = smoke.AddComponent<ParticleSystem>();
    ps->sprite = &sprite("particle-smoke");
    // In world space a puff stays where it was released instead of moving with the rover.
    ps->simulationSpace = ParticleSystemSimulationSpace::World;
    // At 14 a second and lives of 1.2 to 2 seconds, some 17 to 28 puffs are in the air at once.
    ps->emission.rateOverTime = 14;
    ps->startLifetime = {1.2f, 2.0f};
    ps->startSpeed = {0.6f, 1.2f};
    ps->startSize = {0.35f, 0.6f};
    ps->startRotation = {0, 360};
    ps->shape.angle = 18;
    ps->sizeOverLifetime.enabled = true;
    // Each puff grows from 0.6 to 1.8 times its starting size while its alpha falls from 0.7 to 0,
    // so it thins out rather than vanishing suddenly.
    ps->sizeOverLifetime.size = {{0, 0.6f}, {1, 1.8f}};
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.color.SetKeys({{Color{0.85f, 0.8f, 0.95f, 1}, 0}, {Color{0.4f, 0.35f, 0.55f, 1}, 1}},
                                        {{0.7f, 0}, {0, 1}});
    ps->sortingOrder = 8;
}

void addDiamond() {
    GameObject& diamond = spriteObject("diamond", {0.8f, 1.2f, 0}, 1.3f, 20);
    diamond.AddComponent<Bobber>();
    diamond.AddComponent<EmissionPulse>();

    // A child of the diamond, so the emitter bobs along with it.
    GameObject& sparkles = diamond.CreateChild("Sparkles");
    auto* ps = sparkles.AddComponent<ParticleSystem>();
    ps->sprite = &sprite("particle-glow");
    // The additive material is optional; without it the system keeps the one it has. It is chosen
    // before the emission colour is set, so the colour lands on the material in use.
    if (auto additive = ShaderLibrary::current().findMaterial("particles-additive")) ps->sharedMaterial = additive;
    ps->material().SetColor(Material::EMISSION_COLOR, {0.3f, 0.9f, 1.2f, 1});
    ps->emission.rateOverTime = 10;
    ps->startLifetime = {0.8f, 1.4f};
    ps->startSpeed = {0.3f, 0.8f};
    ps->startSize = {0.15f, 0.35f};
    ps->shape.angle = 180;
    ps->shape.radius = 0.4f;
    ps->startColor = {0.7f, 0.95f, 1.0f, 1};
    ps->colorOverLifetime.enabled = true;
    // Only alpha is keyed: a sparkle fades in over the first fifth of its life and out over the
    // rest, so one living 1 s is brightest at 0.2 s.
    ps->colorOverLifetime.color.SetKeys({}, {{0, 0}, {1, 0.2f}, {0, 1}});
    ps->sortingOrder = 21;
}

void addDecorations() {
    GameObject& coin = spriteObject("coin", {-1.8f, -0.6f, 0}, 1.2f, 15);
    coin.AddComponent<FrameAnimator>()->animation = SpriteRegistry::current()->findAnimation("coin");
    // A shorter period than the diamond's 2 s keeps the two from bobbing in step.
    coin.AddComponent<Bobber>()->period = 1.3f;

    // A 9-patch panel stretched wide, corners kept sharp.
    GameObject* panel = GameObject::Create("Panel");
    panel->transform().setPosition({2.5f, -4.6f, 0});
    auto& r = addSprite(*panel, "panel", 0, SortingLayer("UI"));
    r.drawMode = SpriteDrawMode::Sliced;
    r.size = {7.0f, 1.6f};
    r.color = {1, 1, 1, 0.9f};
    for (int i = 0; i < 3; ++i) {
        // The stars stand at x 0.2, 1.4 and 2.6. spriteObject() gives them the default layer, so
        // they are moved to the panel's layer below, one order above it.
        GameObject& star = spriteObject("star-filled", {0.2f + 1.2f * static_cast<float>(i), -4.6f, 0}, 0.9f);
        star.GetComponent<SpriteRenderer>()->sortingLayer = SortingLayer("UI");
        star.GetComponent<SpriteRenderer>()->sortingOrder = 1;
    }
    spriteObject("portal-end", {3.9f, 4.0f, 0}, 0.8f, 2).AddComponent<Spinner>()->degreesPerSecond = 40;
}

}  // namespace

void buildArtTestScene(Scene& /*scene*/) {
    addCamera();
    addBackground();
    addPlanets();
    addRover();
    addDiamond();
    addDecorations();
    GameObject* fade = GameObject::Create("Fade");
    // Starts fully black, so the scene is covered until FadeIn begins to clear it. Both components
    // sit on one object because FadeIn looks for the overlay on its own.
    fade->AddComponent<ScreenOverlay>()->color = Color::black();
    fade->AddComponent<FadeIn>();
}

}  // namespace gr
