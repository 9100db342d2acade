/*
 * Builds tweens for a transform's position, scale and z rotation. Each factory wraps the
 * transform's getter and setter in lambdas, makes a ValueTween or an AngleTween from them, and
 * passes it to transformTween, which names the target and hands the tween to the current manager.
 * The start value is not read here but when the tween starts, so changes made to the transform
 * before then count.
 */
#include "platform/tween/Tweens.h"

namespace gr {

TweenPtr Tweens::transformTween(Transform& t, std::shared_ptr<Tween> tween) {
    // The lambdas hold the transform by reference. This overload also watches it, so advance stops
    // before calling them once the transform is destroyed.
    tween->SetTarget(static_cast<Object&>(t));
    TweenManager::current().add(tween);
    return tween;
}

namespace {
template <typename T>
std::shared_ptr<ValueTween<T>> value(std::function<T()> get, std::function<void(T)> set, T to, float duration) {
    return std::make_shared<ValueTween<T>>(std::move(get), std::move(set), to, duration);
}
}  // namespace

TweenPtr Tweens::Move(Transform& t, Vector3 to, float duration) {
    return transformTween(
        t, value<Vector3>([&t] { return t.position(); }, [&t](Vector3 v) { t.setPosition(v); }, to, duration));
}

TweenPtr Tweens::Move(Transform& t, const Transform& goal, float duration) {
    auto tween =
        std::make_shared<ValueTween<Vector3>>([&t] { return t.position(); }, [&t](Vector3 v) { t.setPosition(v); },
                                              std::function<Vector3()>([&goal] { return goal.position(); }), duration);
    // The end point is read from goal at each step, so goal must be alive as well as t. Destroying
    // either one stops the tween. The const_cast is there because watching takes a non-const
    // Object.
    tween->watchObject(const_cast<Transform&>(goal));
    return transformTween(t, tween);
}

// One axis (0 = x, 1 = y) of the world or local position; the other axes
// are left as they are at each step.
TweenPtr Tweens::axisTween(Transform& t, int axis, bool local, float to, float duration) {
    auto read = [&t, local] { return local ? t.localPosition() : t.position(); };
    auto write = [&t, local](Vector3 p) { local ? t.setLocalPosition(p) : t.setPosition(p); };
    // The setter keeps its own copies of read and write, since these locals are gone when it runs.
    return transformTween(t, value<float>([read, axis] { return axis == 0 ? read().x : read().y; },
                                          [read, write, axis](float v) {
                                              // Reading the position afresh at each step lets
                                              // MoveX and MoveY run on one transform together; a
                                              // position stored at the start would make each undo
                                              // the other's axis.
                                              Vector3 p = read();
                                              (axis == 0 ? p.x : p.y) = v;
                                              write(p);
                                          },
                                          to, duration));
}

TweenPtr Tweens::MoveX(Transform& t, float to, float duration) { return axisTween(t, 0, false, to, duration); }
TweenPtr Tweens::MoveY(Transform& t, float to, float duration) { return axisTween(t, 1, false, to, duration); }

TweenPtr Tweens::MoveLocal(Transform& t, Vector3 to, float duration) {
    return transformTween(t, value<Vector3>([&t] { return t.localPosition(); },
                                            [&t](Vector3 v) { t.setLocalPosition(v); }, to, duration));
}

TweenPtr Tweens::MoveLocalX(Transform& t, float to, float duration) { return axisTween(t, 0, true, to, duration); }
TweenPtr Tweens::MoveLocalY(Transform& t, float to, float duration) { return axisTween(t, 1, true, to, duration); }

TweenPtr Tweens::Scale(Transform& t, Vector3 to, float duration) {
    return transformTween(
        t, value<Vector3>([&t] { return t.localScale(); }, [&t](Vector3 v) { t.setLocalScale(v); }, to, duration));
}

// Sets z as well: a scale to 2 ends at (2, 2, 2).
TweenPtr Tweens::Scale(Transform& t, float to, float duration) { return Scale(t, Vector3{to, to, to}, duration); }

TweenPtr Tweens::RotateZ(Transform& t, float toDegrees, float duration) {
    // The setter can receive angles beyond a full turn or below zero, because AngleTween adds the
    // short turn to the start angle without wrapping the sum.
    return transformTween(t, std::make_shared<AngleTween>([&t] { return t.eulerZ(); },
                                                          [&t](float z) { t.setEulerZ(z); }, toDegrees, duration));
}

TweenPtr Tweens::LocalRotateZ(Transform& t, float toDegrees, float duration) {
    return transformTween(t, std::make_shared<AngleTween>([&t] { return t.localEulerZ(); },
                                                          [&t](float z) { t.setLocalEulerZ(z); }, toDegrees, duration));
}

}  // namespace gr
