#pragma once
// A small interface world for tests: an engine, a 1920 × 1080 screen (so
// canvas units are screen pixels), a canvas, and helpers that put widgets
// on it and move fingers and keys through the input system.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/graphics/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISystem.h"

namespace gr::test {

class UiFixture : public ::testing::Test {
protected:
    UiFixture() {
        Screen::setSize(1920, 1080);
        input = &InputSystem::current();
        canvas = makeCanvas("Canvas");
    }
    ~UiFixture() override { Screen::setSize(Screen::DEFAULT_WIDTH, Screen::DEFAULT_HEIGHT); }

    Canvas* makeCanvas(const std::string& name, CanvasPlane plane = CanvasPlane::Overlay, int order = 0) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<RectTransform>();
        auto* c = go->AddComponent<Canvas>();
        c->plane = plane;
        c->sortingOrder = order;
        return c;
    }

    // An object with a rectangle centred at `centre`, in canvas units from its parent's bottom-left.
    GameObject& makeRect(const std::string& name, Vector2 centre, Vector2 size, Transform* parent = nullptr) {
        GameObject& go = (parent != nullptr ? parent->gameObject() : canvas->gameObject()).CreateChild(name);
        auto* r = go.AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->sizeDelta = size;
        r->setAnchoredPosition(centre);
        return go;
    }

    GameObject& makeImage(const std::string& name, Vector2 centre, Vector2 size, Transform* parent = nullptr) {
        GameObject& go = makeRect(name, centre, size, parent);
        go.AddComponent<UIImage>();
        return go;
    }

    template <typename T = Button>
    T* makeButton(const std::string& name, Vector2 centre, Vector2 size = {200, 100}) {
        return makeImage(name, centre, size).AddComponent<T>();
    }

    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine.tick();
    }
    void touchDown(Vector2 at, int finger = 0) {
        input->push(InputEvent::touch(InputEvent::Kind::TouchDown, finger, at));
    }
    void touchMove(Vector2 at, int finger = 0) {
        input->push(InputEvent::touch(InputEvent::Kind::TouchMove, finger, at));
    }
    void touchUp(Vector2 at, int finger = 0) { input->push(InputEvent::touch(InputEvent::Kind::TouchUp, finger, at)); }
    void key(KeyCode k, bool down) { input->push(InputEvent::keyEvent(k, down)); }
    // Down, a frame, up, a frame.
    void tap(Vector2 at) {
        touchDown(at);
        frame();
        touchUp(at);
        frame();
    }

    Engine engine;
    InputSystem* input = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace gr::test
