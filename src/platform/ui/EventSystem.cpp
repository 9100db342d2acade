/*
 * Routes touches, the mouse and keyboard shortcuts to pointer handlers on widgets and world
 * objects. Each frame process() takes the touches first, then lets go of fingers that vanished,
 * then handles hover, wheel and shortcuts. raycast() finds the topmost object under a point, and
 * updateEnter(), press(), drag() and release() turn the hits into handler calls, climbing the
 * parents to find who answers. Each finger has a PointerState in pointers_ that carries the press
 * from frame to frame; shortcuts keep theirs in pressedShortcuts_ and go through the same press()
 * and release().
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/graphics/Affine2.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/Screen.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/UISystemTypeCache.h"

namespace gr {

namespace {

// The live components of the object that answer H.
template <typename H>
std::vector<H*> handlersOn(GameObject& go) {
    // The handlers are gathered into a list of their own, so a handler that adds or removes
    // components does not disturb the loop that calls them.
    std::vector<H*> out;
    if (!go.activeInHierarchy()) return out;
    for (Component* c : go.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c)) out.push_back(h);
    }
    return out;
}

// Whether a live component of the object answers any of Hs.
template <typename... Hs>
bool hasHandler(GameObject& go) {
    // Gives the same kind of answer as handlersOn() without building a list, as picking asks this
    // for many objects and their parents.
    if (!go.activeInHierarchy()) return false;
    for (int i = 0, n = go.componentCount(); i < n; ++i) {
        Component* c = go.componentAt(i);
        if (classIsAny<Hs...>(*c) && c->isActiveAndEnabled()) return true;
    }
    return false;
}

GameObject* parentObject(GameObject* go) {
    Transform* parent = go->transform().parent();
    return parent != nullptr ? &parent->gameObject() : nullptr;
}

// The first object from `start` up its parents with a live H.
template <typename H>
GameObject* handlerObject(GameObject* start) {
    for (GameObject* go = start; go != nullptr; go = parentObject(go)) {
        if (hasHandler<H>(*go)) return go;
    }
    return nullptr;
}

// Calls every live H on the object; a handler that throws is logged and the others still run.
template <typename H, typename F>
void executeOn(GameObject* go, F&& call) {
    if (go == nullptr) return;
    // A handler may destroy its own object; the Ref notices, and the remaining handlers are then
    // skipped.
    const Ref<GameObject> alive(go);
    for (H* h : handlersOn<H>(*go)) {
        if (!alive) return;
        auto* component = dynamic_cast<Component*>(h);
        const Ref<Component> stillThere(component);
        // An earlier handler may have switched this one off since the list was made.
        if (!stillThere || !component->isActiveAndEnabled()) continue;
        try {
            call(*h);
        } catch (const std::exception& e) {
            Log::Error("pointer handler of \"" + go->name() + "\" (" + component->type().name +
                       ") failed: " + e.what());
        }
    }
}

// Sends to the first object up from `start` that answers H; returns it.
template <typename H, typename F>
GameObject* executeUp(GameObject* start, F&& call) {
    // If nobody up the chain answers, the target is null, executeOn() does nothing and the caller
    // gets null.
    GameObject* target = handlerObject<H>(start);
    executeOn<H>(target, call);
    return target;
}

// One walk up the parents, looking for any handler a click, drag, scroll or hover goes to.
bool answersAnyPointerEvent(GameObject* go) {
    for (; go != nullptr; go = parentObject(go)) {
        // The exit and end-drag handlers are not in this list, so an object that answers only
        // those is not picked in the world.
        if (hasHandler<PointerDownHandler, PointerUpHandler, PointerClickHandler, BeginDragHandler, DragHandler,
                       ScrollHandler, PointerEnterHandler>(*go))
            return true;
    }
    return false;
}

bool widgetCatches(const LayoutEntry& e, Vector2 screen) {
    // A widget needs no handler to catch the pointer: a plain graphic with raycastTarget set also
    // shields what lies behind it.
    const Graphic* g = e.graphic;
    if (!g->raycastTarget || !g->isActiveAndEnabled()) return false;
    Vector2 local;
    if (!e.frame.screenToLocal(screen, local)) return false;
    return g->hitTest(local, e.frame.rect);
}

// The world point is inside the sprite's picture (turned and scaled with its object).
bool spriteUnder(const SpriteRenderer& r, Vector2 world) {
    const Affine2 m = Affine2::of(r.transform());
    // Solves d = x * axisX + y * axisY for the sprite's local x and y. With both axes 2 long and
    // at right angles the determinant is 4, and d = (1, 0) gives x = 2 / 4 = 0.5. A sprite scaled
    // flat has a determinant near zero and is never hit.
    const float det = Vector2::cross(m.axisX, m.axisY);
    if (std::abs(det) < 1e-12f) return false;
    const Vector2 d = world - m.origin;
    const Vector2 local{Vector2::cross(d, m.axisY) / det, Vector2::cross(m.axisX, d) / det};
    const Bounds b = r.localBounds();
    return local.x >= b.min().x && local.x <= b.max().x && local.y >= b.min().y && local.y <= b.max().y;
}

// Draw-order rank of a world object: sorting layer, order, nearer (smaller z) on top.
std::tuple<int, int, float> worldRank(GameObject& go) {
    if (const auto* r = go.GetComponent<Renderer>()) {
        // Depth is negated so that a greater tuple means further on top in every place. Objects
        // without a renderer rank by the default layer and order 0.
        return {r->sortingLayer.value(), r->sortingOrder, -go.transform().position().z};
    }
    return {SortingLayer().value(), 0, -go.transform().position().z};
}

Vector2 screenCentre() { return {Screen::width() * 0.5f, Screen::height() * 0.5f}; }

}  // namespace

const PointerEventData* EventSystem::pointer(int pointerId) const {
    const auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

EventSystem::PointerState& EventSystem::stateOf(int pointerId) {
    auto [it, added] = pointers_.try_emplace(pointerId);
    // The id is written only on creation; a known pointer keeps its press and hover state.
    if (added) it->second.data.pointerId = pointerId;
    return it->second;
}

PointerHit EventSystem::worldHit(Vector2 screen) {
    std::vector<Camera*> cameras = Camera::allCameras();
    // Cameras are tried from last to first, and the first one with a hit ends the search, so an
    // object seen by a later camera wins whatever its rank.
    for (auto cam = cameras.rbegin(); cam != cameras.rend(); ++cam) {
        Camera& camera = **cam;
        // Cameras that draw into a texture do not show their view at this screen point, so they
        // are passed over.
        if (camera.targetTexture || !camera.pixelRect().contains(screen)) continue;
        const Vector3 w3 = camera.ScreenToWorldPoint({screen.x, screen.y, 0});
        const Vector2 world{w3.x, w3.y};
        GameObject* best = nullptr;
        std::tuple<int, int, float> bestRank{};
        auto consider = [&](GameObject* go) {
            if (go == nullptr || !go->activeInHierarchy()) return;
            // Each layer has one bit in the mask: an object on layer 5 is considered only if bit 5
            // is set.
            if (((camera.cullingMask >> (go->layer() & 31)) & 1u) == 0) return;
            // The rank is cheaper to work out than the handlers, so it goes first.
            const auto rank = worldRank(*go);
            // An equal rank does not replace the current best, so on a tie the object considered
            // first stays, and sprites come before colliders.
            if (best != nullptr && !(rank > bestRank)) return;
            if (!answersAnyPointerEvent(go)) return;
            best = go;
            bestRank = rank;
        };
        for (Renderer* r : Renderer::all()) {
            const auto* sprite = dynamic_cast<const SpriteRenderer*>(r);
            if (sprite == nullptr || sprite->sprite == nullptr) continue;
            if (spriteUnder(*sprite, world)) consider(&r->gameObject());
        }
        // Without a physics world only sprites can be picked.
        if (PhysicsWorld::currentOrNull() != nullptr) {
            Physics2D::OverlapCircleNonAlloc(world, PICK_RADIUS, pickScratch_, camera.cullingMask);
            for (Collider2D* c : pickScratch_) consider(&c->gameObject());
        }
        if (best != nullptr) return {PointerHit::Kind::World, best, &camera, {world.x, world.y, 0}};
    }
    return {};
}

PointerHit EventSystem::raycast(Vector2 screen, const std::vector<LayoutEntry>& layout) {
    // The layout is in drawing order, so walking it backwards meets the topmost widget first.
    // Overlay widgets are asked before the world and backdrop widgets after it, which needs two
    // passes over the same list.
    for (auto e = layout.rbegin(); e != layout.rend(); ++e) {
        if (e->canvas->plane == CanvasPlane::Overlay && widgetCatches(*e, screen)) {
            return {PointerHit::Kind::Widget, &e->graphic->gameObject(), nullptr, {}};
        }
    }
    if (PointerHit hit = worldHit(screen); hit.object != nullptr) return hit;
    for (auto e = layout.rbegin(); e != layout.rend(); ++e) {
        if (e->canvas->plane == CanvasPlane::Backdrop && widgetCatches(*e, screen)) {
            return {PointerHit::Kind::Backdrop, &e->graphic->gameObject(), nullptr, {}};
        }
    }
    return {};
}

void EventSystem::updateEnter(PointerState& p, GameObject* over, Camera* camera) {
    PointerEventData& d = p.data;
    // The comparison is between hit objects, not handlers: moving between two children of one
    // handling parent sends that parent an exit and then an enter.
    if (d.pointerEnter.get() == over) return;
    if (GameObject* old = d.pointerEnter.get()) {
        // The exit goes out before pointerEnter changes, so the handler still sees the object
        // being left.
        executeUp<PointerExitHandler>(old, [&](PointerExitHandler& h) { h.handlePointerExit(d); });
    }
    d.pointerEnter = over;
    d.enterEventCamera = camera;
    if (over != nullptr) executeUp<PointerEnterHandler>(over, [&](PointerEnterHandler& h) { h.handlePointerEnter(d); });
}

void EventSystem::press(PointerState& p, const PointerHit& hit) {
    PointerEventData& d = p.data;
    p.down = true;
    // The event data is filled in before any handler runs, because the down handlers already read
    // it.
    d.pressPosition = d.position;
    d.delta = {};
    d.pointerCurrentRaycast = hit.object;
    d.rawPointerPress = hit.object;
    d.pressEventCamera = hit.camera;
    d.worldPosition = hit.worldPosition;
    d.eligibleForClick = true;
    d.dragging = false;
    d.clickCount = 0;
    GameObject* pressed =
        executeUp<PointerDownHandler>(hit.object, [&](PointerDownHandler& h) { h.handlePointerDown(d); });
    // If nobody takes the press, the nearest click handler counts as pressed, so an object that
    // answers clicks alone still gets them on release.
    if (pressed == nullptr) pressed = handlerObject<PointerClickHandler>(hit.object);
    d.pointerPress = pressed;
    // The drag target is looked up separately, so a button inside a draggable panel can hold the
    // press while the panel waits for a drag.
    d.pointerDrag = handlerObject<DragHandler>(hit.object);
}

void EventSystem::drag(PointerState& p) {
    PointerEventData& d = p.data;
    GameObject* target = d.pointerDrag.get();
    if (target == nullptr) return;
    if (!d.dragging) {
        // Squared lengths are compared, which saves a square root. Until the threshold is passed,
        // the movement can still end as a click.
        if ((d.position - d.pressPosition).sqrMagnitude() < dragThreshold * dragThreshold) return;
        d.dragging = true;
        d.eligibleForClick = false;
        // A press taken by something other than the drag ends here.
        if (GameObject* pressed = d.pointerPress.get(); pressed != nullptr && pressed != target) {
            executeOn<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.handlePointerUp(d); });
            d.pointerPress = nullptr;
        }
        // The begin event is a copy set back to the press position, and the first drag then covers
        // the whole way since. With a threshold of 10, a press at x = 100 moved to 115 begins at
        // 100 and drags by 15, so no movement is lost. Afterwards the frame's own delta is put
        // back.
        PointerEventData begin = d;
        begin.position = d.pressPosition;
        begin.delta = {};
        executeOn<BeginDragHandler>(target, [&](BeginDragHandler& h) { h.handleBeginDrag(begin); });
        const Vector2 moved = d.delta;
        d.delta = d.position - d.pressPosition;
        executeOn<DragHandler>(target, [&](DragHandler& h) { h.handleDrag(d); });
        d.delta = moved;
        return;
    }
    executeOn<DragHandler>(target, [&](DragHandler& h) { h.handleDrag(d); });
}

void EventSystem::release(PointerState& p, const PointerHit& hit) {
    PointerEventData& d = p.data;
    d.pointerCurrentRaycast = hit.object;
    if (GameObject* pressed = d.pointerPress.get()) {
        executeOn<PointerUpHandler>(pressed, [&](PointerUpHandler& h) { h.handlePointerUp(d); });
        // A click needs the release to lead to the object that was pressed. If a child took the
        // press and only its parent answers clicks, the two differ and no click is sent.
        if (d.eligibleForClick && handlerObject<PointerClickHandler>(hit.object) == pressed) {
            d.clickCount = 1;
            executeOn<PointerClickHandler>(pressed, [&](PointerClickHandler& h) { h.handlePointerClick(d); });
        }
    }
    // Handlers hear up, then click, then end of drag; the press fields are cleared after them, as
    // the handlers still read those.
    if (d.dragging) {
        if (GameObject* dragged = d.pointerDrag.get()) {
            executeOn<EndDragHandler>(dragged, [&](EndDragHandler& h) { h.handleEndDrag(d); });
        }
    }
    p.down = false;
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.pressEventCamera = nullptr;
    d.dragging = false;
    d.eligibleForClick = false;
}

void EventSystem::processTouch(const Touch& touch, LayoutSource& layout) {
    PointerState& p = stateOf(touch.fingerId);
    PointerEventData& d = p.data;
    d.position = touch.position;
    d.delta = touch.deltaPosition;
    switch (touch.phase) {
        case TouchPhase::Began: {
            const PointerHit hit = raycast(d.position, layout.get());
            updateEnter(p, hit.object, hit.camera);
            press(p, hit);
            break;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary: {
            if (!p.down) {  // missed its start (the system came up with a finger down)
                const PointerHit hit = raycast(d.position, layout.get());
                updateEnter(p, hit.object, hit.camera);
                press(p, hit);
                break;
            }
            // A finger that rests sends nothing, so its hover target is not looked up again until
            // it moves.
            if (touch.phase == TouchPhase::Moved) {
                const PointerHit hit = raycast(d.position, layout.get());
                updateEnter(p, hit.object, hit.camera);
                drag(p);
            }
            break;
        }
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            const PointerHit hit = raycast(d.position, layout.get());
            if (p.down) {
                // A cancelled touch still sends pointer-up and end of drag, so handlers can let
                // go, but no click.
                if (touch.phase == TouchPhase::Canceled) d.eligibleForClick = false;
                release(p, hit);
            }
            // A finger's state is dropped when it lifts, while the mouse keeps its own because it
            // goes on hovering.
            if (touch.fingerId != Touch::MOUSE_FINGER_ID) {
                updateEnter(p, nullptr, nullptr);  // a lifted finger is over nothing
                pointers_.erase(touch.fingerId);
            } else {
                updateEnter(p, hit.object, hit.camera);
            }
            break;
        }
    }
}

void EventSystem::process(InputSystem& input, const std::vector<LayoutEntry>& layout) {
    std::vector<LayoutEntry> copy;
    // Wraps a finished layout as a source for the other overload. It captures the layout by
    // reference, which is enough because the source does not outlive this call.
    LayoutSource source([&layout](std::vector<LayoutEntry>& out) { out = layout; }, copy);
    process(input, source);
}

void EventSystem::process(InputSystem& input, LayoutSource& layout) {
    bool mouseIsFinger = false;
    for (const Touch& touch : input.touches()) {
        if (touch.fingerId == Touch::MOUSE_FINGER_ID) mouseIsFinger = true;
        processTouch(touch, layout);
    }
    // Fingers that went away unseen let go where they were.
    for (auto it = pointers_.begin(); it != pointers_.end();) {
        const int id = it->first;
        const bool present = std::any_of(input.touches().begin(), input.touches().end(),
                                         [id](const Touch& t) { return t.fingerId == id; });
        if (!present && it->second.down) {
            layout.get();  // as every frame's routing, over the layout from before its handlers run
            it->second.data.eligibleForClick = false;
            // With an empty hit the held object gets its pointer-up, and a running drag its end,
            // but nothing is clicked.
            release(it->second, {});
        }
        if (!present && id != Touch::MOUSE_FINGER_ID) {
            updateEnter(it->second, nullptr, nullptr);
            // erase() returns the next entry, so the loop moves on by hand only when the entry
            // stays.
            it = pointers_.erase(it);
        } else {
            ++it;
        }
    }
    // The mouse hovering with no button down.
    if (input.mousePresent() && !mouseIsFinger) {
        PointerState& m = stateOf(Touch::MOUSE_FINGER_ID);
        const Vector2 at = input.mousePosition();
        // The delta is taken before the stored position is overwritten; in the other order it
        // would be zero.
        m.data.delta = at - m.data.position;
        m.data.position = at;
        const PointerHit hit = raycast(at, layout.get());
        updateEnter(m, hit.object, hit.camera);
    }
    if (const Vector2 wheel = input.mouseScrollDelta(); wheel != Vector2{}) {
        PointerState& m = stateOf(Touch::MOUSE_FINGER_ID);
        m.data.position = input.mousePosition();
        m.data.scrollDelta = wheel;
        const PointerHit hit = raycast(m.data.position, layout.get());
        m.data.pointerCurrentRaycast = hit.object;
        executeUp<ScrollHandler>(hit.object, [&](ScrollHandler& h) { h.handleScroll(m.data); });
        // Cleared after use, so later events of the mouse pointer do not carry an old scroll.
        m.data.scrollDelta = {};
    }
    processShortcuts(input, layout);
}

namespace {
// Where a key presses its object: the middle of its rectangle, of its
// sprite as the main camera shows it, else of the screen.
Vector2 shortcutPosition(GameObject& go) {
    if (go.GetComponentInParent<Canvas>(true) != nullptr) {
        const UIFrame f = RectTransform::frameOf(go.transform());
        if (f.valid) return f.localToScreen(f.rect.center());
    }
    if (const auto* sprite = go.GetComponent<SpriteRenderer>()) {
        // Without a main camera the sprite has no screen position, and the press falls back to the
        // middle of the screen.
        if (const Camera* camera = Camera::main()) {
            const Vector3 s = camera->WorldToScreenPoint(sprite->bounds().center);
            return {s.x, s.y};
        }
    }
    return screenCentre();
}

// Which of several shortcuts sharing a key is on top.
long long shortcutRank(KeyShortcut& s, const std::vector<LayoutEntry>& layout) {
    GameObject& go = s.gameObject();
    // The ranks follow the order of raycast(): a backdrop widget at layout index 7 ranks 7, a
    // world object 1,000,000,000 and an overlay widget at index 3 ranks 2,000,000,003. An object
    // counts by its topmost graphic, its children's included. One with neither graphic nor
    // renderer ranks -1, but still gets the key if no other shortcut wants it.
    long long best = -1;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        GameObject& g = layout[i].graphic->gameObject();
        if (&g != &go && !g.transform().IsChildOf(go.transform())) continue;
        const long long base = layout[i].canvas->plane == CanvasPlane::Overlay ? 2'000'000'000LL : 0LL;
        best = std::max(best, base + static_cast<long long>(i));
    }
    if (best >= 0) return best;
    if (go.GetComponent<Renderer>() != nullptr) return 1'000'000'000LL;
    return -1;
}
}  // namespace

// Works in stages: find the controls held now, update which shortcut each one has claimed, then
// compare the claimed shortcuts with those already pressed and send releases and presses for the
// difference. Claims belong to controls and presses to shortcuts, so two keys bound to one
// shortcut press it once and release it when the last of them is let go.
void EventSystem::processShortcuts(InputSystem& input, LayoutSource& layout) {
    const auto has = [](const auto& list, const auto& value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    };
    std::vector<KeyShortcut*> live = KeyShortcut::all();
    std::vector<InputControl>& heldNow = heldNow_;
    heldNow.clear();
    for (KeyShortcut* s : live) {
        for (const InputControl& c : s->controls()) {
            // A control shared by several shortcuts is tested and listed once.
            if (has(heldNow, c)) continue;
            if (c.held(input, has(heldControls_, c))) heldNow.push_back(c);
        }
    }
    // Controls let go give up their claim; controls just held go to the topmost shortcut bound to them.
    for (auto it = claims_.begin(); it != claims_.end();) {
        // A claim also ends when its shortcut is destroyed or switched off.
        if (!has(heldNow, it->first) || !it->second || !it->second->isActiveAndEnabled()) {
            it = claims_.erase(it);
        } else {
            ++it;
        }
    }
    for (const InputControl& c : heldNow) {
        // Only a control that was not held last time is given out. A key held down while its
        // shortcut goes away therefore does not jump to the one beneath; it must be let go and
        // pressed again.
        if (has(heldControls_, c)) continue;
        KeyShortcut* top = nullptr;
        long long topRank = 0;
        for (KeyShortcut* s : live) {
            const auto& controls = s->controls();
            if (std::find(controls.begin(), controls.end(), c) == controls.end()) continue;
            const long long rank = shortcutRank(*s, layout.get());
            // On equal ranks the shortcut met first keeps the key.
            if (top == nullptr || rank > topRank) {
                top = s;
                topRank = rank;
            }
        }
        if (top != nullptr) claims_[c] = top;
    }
    // The current controls become the previous ones for the next call, and the old list is kept
    // for reuse, which saves an allocation.
    std::swap(heldControls_, heldNow_);

    std::vector<std::uint64_t>& pressedNow = pressedNow_;
    pressedNow.clear();
    for (const auto& [control, shortcut] : claims_) pressedNow.push_back(shortcut->instanceId());

    // Releases first, so a key moving from one object to another lets go before it presses.
    for (auto it = pressedShortcuts_.begin(); it != pressedShortcuts_.end();) {
        if (has(pressedNow, it->first)) {
            ++it;
            continue;
        }
        auto& [shortcut, state] = it->second;
        PointerHit hit;
        // A shortcut that is gone or switched off leaves the hit empty, so a pressed object that
        // remains gets its pointer-up without a click. Otherwise the hit is the shortcut's own
        // object, and letting the key go can click it.
        if (KeyShortcut* s = shortcut.get(); s != nullptr && s->isActiveAndEnabled()) hit.object = &s->gameObject();
        if (hit.object != nullptr) state.data.position = shortcutPosition(*hit.object);
        release(state, hit);
        it = pressedShortcuts_.erase(it);
    }
    for (const auto& [control, shortcut] : claims_) {
        const std::uint64_t id = shortcut->instanceId();
        // A shortcut that is already down is not pressed again while its key stays held.
        if (pressedShortcuts_.count(id) != 0) continue;
        auto& entry = pressedShortcuts_[id];
        entry.first = shortcut;
        PointerState& state = entry.second;
        // Key pointers count down from their base and start over after 1000 ids, so keys pressed
        // close together get different ids.
        state.data.pointerId = PointerEventData::KEY_POINTER_BASE - nextKeyPointer_;
        nextKeyPointer_ = (nextKeyPointer_ + 1) % 1000;
        state.data.position = shortcutPosition(shortcut->gameObject());
        PointerHit hit;
        // The hit is set directly instead of through raycast(), so the key reaches its object even
        // where something else covers that point.
        hit.object = &shortcut->gameObject();
        hit.kind = PointerHit::Kind::Widget;
        press(state, hit);
    }
}

}  // namespace gr
