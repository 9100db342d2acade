/*
 * Turns a button's name into a point to press by testing what a finger there would reach. The UI
 * is laid out once, live buttons that match the name become candidates, and a raycast at each
 * usable centre runs against that same layout. The first candidate that is hit, itself or through
 * a child, supplies the point. When none passes, the result holds a reason instead, which
 * ScriptPlayer logs with the skipped entry.
 */
#include "app/ScriptTargets.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "ui/WorldButton.h"

namespace gr {

namespace {

// Walks from the object up through its parents, so an object counts as under itself. A null
// object, as from a raycast that hit nothing, gives false.
bool isUnder(const GameObject* object, const GameObject& root) {
    for (const Transform* t = object != nullptr ? &object->transform() : nullptr; t != nullptr; t = t->parent()) {
        if (&t->gameObject() == &root) return true;
    }
    return false;
}

// The object's name, or the text of a live caption under it.
bool isCalled(const GameObject& object, const std::string& name) {
    if (object.name() == name) return true;
    for (const Text* caption : object.GetComponentsInChildren<Text>()) {
        if (caption->isActiveAndEnabled() && caption->text == name) return true;
    }
    return false;
}

// The centre of the button's own picture as drawn, if it is drawn.
std::optional<Vector2> drawnCentre(const Button& button, const std::vector<LayoutEntry>& layout) {
    // Without a target graphic, the Graphic on the button's own object stands in for the picture.
    const Graphic* target = button.targetGraphic ? button.targetGraphic.get() : button.GetComponent<Graphic>();
    for (const LayoutEntry& entry : layout) {
        if (entry.graphic == target && entry.frame.valid) return entry.frame.localToScreen(entry.frame.rect.center());
    }
    return std::nullopt;
}

// Projects the sprite's centre through the main camera. There is no point when the camera or a
// live sprite is missing, or when the centre lies off the screen; a centre exactly on the edge
// still counts.
std::optional<Vector2> worldCentre(const WorldButton& button) {
    const Camera* camera = Camera::main();
    const auto* sprite = button.GetComponent<SpriteRenderer>();
    if (camera == nullptr || sprite == nullptr || !sprite->isActiveAndEnabled()) return std::nullopt;
    const Vector3 p = camera->WorldToScreenPoint(sprite->bounds().center);
    const Vector2 screen{p.x, p.y};
    if (screen.x < 0 || screen.y < 0 || screen.x > static_cast<float>(Screen::width()) ||
        screen.y > static_cast<float>(Screen::height())) {
        return std::nullopt;
    }
    return screen;
}

}  // namespace

ScriptTargets::Found ScriptTargets::button(const std::string& name) {
    const Engine* engine = Engine::currentOrNull();
    if (engine == nullptr) return {std::nullopt, "no scene is running"};
    UISystem& ui = UISystem::current();
    const std::vector<LayoutEntry> layout = UISystem::layOut();

    // Candidates in the order a player would see them: widgets, then world buttons.
    struct Candidate {
        GameObject* object;
        std::optional<Vector2> point;
        bool interactable;
    };
    std::vector<Candidate> candidates;
    for (Button* b : engine->findObjectsOfType<Button>()) {
        if (!b->isActiveAndEnabled() || !isCalled(b->gameObject(), name)) continue;
        candidates.push_back({&b->gameObject(), drawnCentre(*b, layout), b->IsInteractable()});
    }
    for (WorldButton* b : engine->findObjectsOfType<WorldButton>()) {
        if (!b->isActiveAndEnabled() || b->gameObject().name() != name) continue;
        candidates.push_back({&b->gameObject(), worldCentre(*b), true});
    }
    if (candidates.empty()) return {std::nullopt, "no button called \"" + name + "\" on screen"};

    // Keeps one reason for several candidates. "Not drawn" is written only when nothing else is,
    // while the other two overwrite: a disabled match followed by an undrawn one reports "not
    // interactable".
    std::string why;
    for (const Candidate& c : candidates) {
        if (!c.interactable) {
            why = "the button \"" + name + "\" is not interactable";
            continue;
        }
        if (!c.point) {
            if (why.empty()) why = "the button \"" + name + "\" is not drawn on screen";
            continue;
        }
        const PointerHit hit = ui.events().raycast(*c.point, layout);
        // The topmost hit is often the button's caption, a child, so a descendant counts as the
        // button.
        if (isUnder(hit.object, *c.object)) return {c.point, ""};
        why =
            "the button \"" + name + "\" is covered by \"" + (hit.object != nullptr ? hit.object->name() : "?") + "\"";
    }
    return {std::nullopt, why};
}

}  // namespace gr
