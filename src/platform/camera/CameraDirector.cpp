/*
 * Chooses the live virtual camera in each LateUpdate(), blends towards it when it changes, and
 * writes the resulting picture to the director's own transform and the size sink. A change goes
 * through switchTo(), which cuts or sets up the blend; then the cameras are updated, their states
 * mixed into output_, and output_ shifted to keep the target visible before it is written. output_
 * lasts from frame to frame: it is the picture held when no camera is left, and the start of a
 * blend that interrupts another. The codec at the top reads a blend from JSON.
 */
#include "platform/camera/CameraDirector.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace gr {

std::vector<Field> CameraDirector::fields() {
    return {field("defaultBlend", &CameraDirector::defaultBlend),
            field("ignoreTimeScale", &CameraDirector::ignoreTimeScale), field("aspect", &CameraDirector::aspect)};
}

namespace {
// Takes a name or a number; with eight styles, 8 fails as "not in 0..7". The code relies on
// ctx.fail() not returning, or *style would read an empty optional.
BlendStyle readBlendStyle(const nlohmann::json& j, TemplateReadContext& ctx) {
    if (json::isString(j)) {
        const std::string name = json::string(j, ctx);
        const auto style = blendStyleFromName(name);
        if (!style) ctx.fail("unknown blend style \"" + name + "\"");
        return *style;
    }
    const std::int64_t n = json::integer(j, ctx);
    const auto count = static_cast<std::int64_t>(blendStyleNames().size());
    if (n < 0 || n >= count)
        ctx.fail("blend style " + std::to_string(n) + " is not in 0.." + std::to_string(count - 1));
    return static_cast<BlendStyle>(n);
}

AnimationCurve readBlendCurve(const nlohmann::json& j, TemplateReadContext& ctx) {
    const std::size_t n = json::arraySize(j, ctx, "a list of [time, amount] keys");
    std::vector<Keyframe> keys;
    keys.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto scope = ctx.index(i);
        const nlohmann::json& key = json::at(j, i);
        if (json::arraySize(key, ctx, "[time, amount]") != 2) ctx.fail("expected [time, amount]");
        keys.push_back({static_cast<float>(json::number(json::at(key, 0), ctx)),
                        static_cast<float>(json::number(json::at(key, 1), ctx)), 0.0f, 0.0f});
    }
    return AnimationCurve::Straight(std::move(keys));
}
}  // namespace

// Works on a copy, so a failure leaves `out` untouched and keys that are absent keep their values:
// {"time": 0.5} read into a default blend stays EaseInOut and changes 2 seconds to 0.5.
void FieldCodec<CameraBlend>::read(const nlohmann::json& j, CameraBlend& out, TemplateReadContext& ctx) {
    if (!json::isObject(j)) ctx.fail("expected a blend {\"style\": ..., \"time\": seconds, \"customCurve\": [...]}");
    CameraBlend blend = out;
    for (const std::string& key : json::keys(j)) {
        auto scope = ctx.key(key);
        const nlohmann::json& value = *json::member(j, key);
        if (key == "style") {
            blend.style = readBlendStyle(value, ctx);
        } else if (key == "time") {
            const double seconds = json::number(value, ctx);
            // Written as a negation so that NaN is refused too; 0 is accepted and makes a cut.
            if (!(seconds >= 0.0)) ctx.fail("a blend time must be 0 or more seconds");
            blend.time = static_cast<float>(seconds);
        } else if (key == "customCurve") {
            blend.customCurve = readBlendCurve(value, ctx);
        } else {
            ctx.fail("unknown key; a blend has \"style\", \"time\" and \"customCurve\"");
        }
    }
    // Checked after the loop, because "style" may come before "customCurve" in the object.
    if (blend.style == BlendStyle::Custom && blend.customCurve.empty()) {
        ctx.fail("a Custom blend needs a \"customCurve\" of [time, amount] keys");
    }
    out = std::move(blend);
}

float ActiveCameraBlend::progress() const {
    const float d = duration();
    return d > 0.0f ? std::clamp(elapsed / d, 0.0f, 1.0f) : 1.0f;
}

void CameraDirector::OnEnable() {
    // A director switched back on starts afresh: its first camera is a cut.
    active_.reset();
    blend_ = ActiveCameraBlend{};
    blending_ = false;
    hasOutput_ = false;
}

// The camera enabled last wins, and priority decides only within one frame: priority 0 enabled at
// frame 120 beats priority 10 enabled at frame 80. A full tie goes to the higher enabledOrder().
// Null when there are no candidates.
VirtualCamera* CameraDirector::pickLive() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : VirtualCamera::Candidates()) {
        if (best == nullptr || c->enabledFrame() > best->enabledFrame() ||
            (c->enabledFrame() == best->enabledFrame() &&
             (c->priority > best->priority ||
              (c->priority == best->priority && c->enabledOrder() > best->enabledOrder())))) {
            best = c;
        }
    }
    return best;
}

void CameraDirector::switchTo(VirtualCamera* incoming, VirtualCamera* outgoing) {
    active_.reset(incoming);
    if (incoming == nullptr) {
        blending_ = false;  // hold the last picture
        return;
    }
    if (!hasOutput_ || defaultBlend.isCut()) {
        blending_ = false;
    } else {
        // Mid-blend, or with the outgoing camera gone, blend from the picture
        // on screen; otherwise from the outgoing camera as it keeps moving.
        const bool fromCamera = !blending_ && outgoing != nullptr;
        blend_.definition = defaultBlend;
        blend_.elapsed = 0.0f;
        blend_.from.reset(fromCamera ? outgoing : nullptr);
        // With no `from` camera this stays the start for the whole blend; otherwise LateUpdate()
        // replaces it with that camera's state while the camera exists.
        blend_.fromState = output_;
        blend_.to.reset(incoming);
        blending_ = true;
    }
    // Invoked last, so handlers find the active camera and the blend already set.
    OnCameraActivated.invoke(incoming, outgoing);
}

void CameraDirector::LateUpdate() {
    const float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    VirtualCamera* outgoing = active_.get();
    VirtualCamera* live = pickLive();
    // If active_ already reads null and no candidate is left, the two are equal; the second test
    // still lets switchTo() stop a running blend.
    const bool switched = live != outgoing || (live == nullptr && blending_);
    if (switched) {
        switchTo(live, outgoing);
    } else if (blending_) {
        blend_.elapsed += dt;
    }
    // The handlers of the switch may have changed the cameras; go on with
    // what the director holds now.
    live = active_.get();
    if (live == nullptr) return;

    live->UpdateCameraState(dt, aspect);
    if (blending_) {
        // A camera that is both ends of the blend must not be updated twice in a frame.
        if (VirtualCamera* from = blend_.from.get(); from != nullptr && from != live) {
            from->UpdateCameraState(dt, aspect);
            blend_.fromState = from->State();
        }
        if (blend_.elapsed >= blend_.duration()) {
            blending_ = false;
            blend_.from.reset();
            blend_.to.reset();
        }
    }
    output_ = blending_ ? CameraState::lerp(blend_.fromState, live->State(), blend_.amount()) : live->State();
    hasOutput_ = true;
    keepTargetClear();
    write();
}

namespace {
// How far (in screen fractions) the target at `v` must move to leave `area`
// through the side that costs least, staying `margin` inside the screen;
// zero when it is not inside.
Vector2 wayOut(Vector2 v, const Rect& area, Vector2 margin) {
    if (!area.contains(v)) return {};
    Vector2 best{};
    float bestLength = -1.0f;
    // A side counts only if the target would stay on the screen there. For an area of x 0 to 0.3
    // and y 0.4 to 0.6, a target at (0.25, 0.5) and a margin of 0.05, left is ruled out and right
    // wins with 0.05 against 0.1 up or down. With no side left the move is zero.
    const auto consider = [&](Vector2 move, bool staysOnScreen) {
        const float length = std::abs(move.x) + std::abs(move.y);
        if (staysOnScreen && (bestLength < 0.0f || length < bestLength)) {
            best = move;
            bestLength = length;
        }
    };
    consider({area.xMin() - v.x, 0.0f}, area.xMin() >= margin.x);
    consider({area.xMax() - v.x, 0.0f}, area.xMax() <= 1.0f - margin.x);
    consider({0.0f, area.yMin() - v.y}, area.yMin() >= margin.y);
    consider({0.0f, area.yMax() - v.y}, area.yMax() <= 1.0f - margin.y);
    return best;
}

// The move that brings `value` within [margin, 1 - margin].
float intoScreen(float value, float margin) {
    // A target this large cannot fit between the margins, so it is centred.
    if (margin >= 0.5f) return 0.5f - value;
    if (value < margin) return margin - value;
    if (value > 1.0f - margin) return 1.0f - margin - value;
    return 0.0f;
}
}  // namespace

void CameraDirector::keepTargetClear() {
    if (!keepClear || output_.orthographicSize <= 0.0f || aspect <= 0.0f) return;
    const Vector2 view{2.0f * output_.orthographicSize * aspect, 2.0f * output_.orthographicSize};
    const Vector3 p = keepClear->position();
    // The target's place on the screen, and its radius, in screen fractions.
    Vector2 v{(p.x - output_.position.x) / view.x + 0.5f, (p.y - output_.position.y) / view.y + 0.5f};
    const Vector2 margin{keepClearRadius / view.x, keepClearRadius / view.y};
    // Kept to measure the whole shift at the end. In a view 15 units wide, moving the target from
    // 0.7 to 0.6 of the screen moves the camera by +1.5.
    const Vector2 start = v;
    v.x += intoScreen(v.x, margin.x);
    v.y += intoScreen(v.y, margin.y);
    if (coveredAreas) {
        for (const Rect& area : coveredAreas()) {
            // Grown by the radius, so that the target's edge clears the area and not just its
            // centre.
            const Rect grown(area.x - margin.x, area.y - margin.y, area.width + 2 * margin.x,
                             area.height + 2 * margin.y);
            const Vector2 move = wayOut(v, grown, margin);
            v.x += move.x;
            v.y += move.y;
        }
    }
    // The picture moves the other way from the target's place on it.
    output_.position.x -= (v.x - start.x) * view.x;
    output_.position.y -= (v.y - start.y) * view.y;
}

// Keeps the transform's own z, and leaves the transform alone when x and y are unchanged.
void CameraDirector::write() {
    Transform& own = transform();
    const Vector3 here = own.position();
    if (here.x != output_.position.x || here.y != output_.position.y) {
        own.setPosition({output_.position.x, output_.position.y, here.z});
    }
    if (orthographicSizeSink) orthographicSizeSink(output_.orthographicSize);
}

}  // namespace gr
