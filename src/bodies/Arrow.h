#pragma once
// The pointer on the in-game HUD that shows the way to the end portal while
// the portal is off screen: it fades in when the portal leaves the view (and
// when the HUD calls Enable as the portal opens), sits on an ellipse round
// the screen centre on the portal's side, turned towards it, and fades out
// when the portal comes into view.
#include "bodies/Portal.h"
#include "foundation/Event.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/UIImage.h"

namespace gr {

class Camera;

class Arrow : public Behaviour {
public:
    // Seconds of each fade.
    static constexpr float FADE_TIME = 1.0f;
    // Semi-axes of the ellipse the arrow travels on, as shares of the
    // screen's width and height.
    static constexpr float EDGE_SHARE = 0.4f;

    // The portal pointed at; the level sets it before the arrow's first frame.
    Ref<Portal> portal;
    // The arrow's picture; its alpha is faded.
    Ref<UIImage> image;
    // While true the arrow is placed every frame.
    bool follow = false;

    Arrow() = default;
    Arrow(const Arrow& other) : Behaviour(other), portal(other.portal), image(other.image), follow(other.follow) {}

    // Name of the arrow's picture.
    static constexpr const char* SPRITE_NAME = "portal-arrow";

    // Builds the HUD's arrow under `parent` (an object on the HUD canvas):
    // the picture at its pixel size (64 x 64 without a sprite), hidden, and
    // the behaviour pointing at `target` (which may be set later, before
    // the arrow's first frame).
    static Arrow* Create(Transform& parent, const Sprite* picture, Portal* target);

    // Fades the arrow in and starts following the portal.
    void Enable();
    // Turns the arrow towards the target and puts it on the screen-edge
    // ellipse on the target's side, as the game camera sees it.
    void PositionArrow(const Transform& target);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static std::vector<Field> fields() {
        return {field("portal", &Arrow::portal), field("image", &Arrow::image), field("follow", &Arrow::follow)};
    }

private:
    // Fades the arrow out; it stops following once it is gone.
    void Disable();
    // Puts the arrow's pivot at a point of the screen, in pixels.
    void placeAtScreenPoint(Vector2 screen);

    Subscriptions portalSubscriptions_;
};

GR_COMPONENT(Arrow, "Arrow");

}  // namespace gr
