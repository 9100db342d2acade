#pragma once
// Factory of tweens on the current engine. Transform tweens target the
// transform (Tweens::Kill(&transform) stops them); colour and alpha tweens
// target the object given; value tweens have no target unless SetTarget
// names one. A value tween whose callbacks touch a behaviour should name it
// (`->SetTarget(*this)`), so the tween stops when the behaviour goes.
#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>

#include "foundation/Color.h"
#include "foundation/Vector.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace gr {

// Something with a colour: a public `color` member, or color()/setColor().
template <typename T>
concept ColorMember = requires(T& t) {
    { t.color } -> std::convertible_to<gr::Color>;
};
template <typename T>
concept ColorAccessors = requires(T& t, gr::Color c) {
    { t.color() } -> std::convertible_to<gr::Color>;
    t.setColor(c);
};
template <typename T>
concept HasColor = ColorMember<T> || ColorAccessors<T>;

struct Tweens {
    // World position, straight to a point.
    static TweenPtr Move(Transform& t, Vector3 to, float duration);
    // World position towards another transform; the end point follows it.
    static TweenPtr Move(Transform& t, const Transform& goal, float duration);
    static TweenPtr MoveX(Transform& t, float to, float duration);
    static TweenPtr MoveY(Transform& t, float to, float duration);
    static TweenPtr MoveLocal(Transform& t, Vector3 to, float duration);
    static TweenPtr MoveLocalX(Transform& t, float to, float duration);
    static TweenPtr MoveLocalY(Transform& t, float to, float duration);
    static TweenPtr Scale(Transform& t, Vector3 to, float duration);
    static TweenPtr Scale(Transform& t, float to, float duration);
    // Rotation about z in degrees, the short way round.
    static TweenPtr RotateZ(Transform& t, float toDegrees, float duration);
    static TweenPtr LocalRotateZ(Transform& t, float toDegrees, float duration);

    // The colour or the alpha of a target with a colour.
    template <HasColor T>
    static TweenPtr Color(T& target, gr::Color to, float duration) {
        return own(target, std::make_shared<ValueTween<gr::Color>>([&target] { return getColor(target); },
                                                                   [&target](gr::Color c) { setColor(target, c); }, to,
                                                                   duration));
    }
    template <HasColor T>
    static TweenPtr Fade(T& target, float alpha, float duration) {
        return own(target, std::make_shared<ValueTween<float>>([&target] { return getColor(target).a; },
                                                               [&target](float a) {
                                                                   gr::Color c = getColor(target);
                                                                   c.a = a;
                                                                   setColor(target, c);
                                                               },
                                                               alpha, duration));
    }
    static TweenPtr Color(std::function<gr::Color()> getter, std::function<void(gr::Color)> setter, gr::Color to,
                          float duration) {
        return To(std::move(getter), std::move(setter), to, duration);
    }

    // A plain value through a getter and a setter: float, Vector2, Vector3 or Color.
    template <typename T, typename Get, typename Set>
    requires(std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
             std::is_same_v<T, gr::Color>) static TweenPtr To(Get&& getter, Set&& setter, T to, float duration) {
        auto tween = std::make_shared<ValueTween<T>>(std::function<T()>(std::forward<Get>(getter)),
                                                     std::function<void(T)>(std::forward<Set>(setter)), to, duration);
        TweenManager::current().add(tween);
        return tween;
    }

    // Kills every tween of the target; with `complete` they first jump to
    // their end values and run their completion callbacks. Returns how many.
    static int Kill(const void* target, bool complete = false) {
        return TweenManager::current().kill(target, complete);
    }
    static void KillAll(bool complete = false) { TweenManager::current().killAll(complete); }
    static bool IsTweening(const void* target) { return TweenManager::current().isTweening(target); }

private:
    template <typename T>
    static gr::Color getColor(T& t) {
        if constexpr (ColorAccessors<T>) {
            return t.color();
        } else {
            return t.color;
        }
    }
    template <typename T>
    static void setColor(T& t, gr::Color c) {
        if constexpr (ColorAccessors<T>) {
            t.setColor(c);
        } else {
            t.color = c;
        }
    }
    template <typename T, typename TweenType>
    static TweenPtr own(T& target, std::shared_ptr<TweenType> tween) {
        if constexpr (std::is_base_of_v<Object, T>) {
            tween->SetTarget(static_cast<Object&>(target));
        } else {
            tween->SetTarget(static_cast<const void*>(&target));
        }
        TweenManager::current().add(tween);
        return tween;
    }
    static TweenPtr transformTween(Transform& t, std::shared_ptr<Tween> tween);
    static TweenPtr axisTween(Transform& t, int axis, bool local, float to, float duration);
};

}  // namespace gr
