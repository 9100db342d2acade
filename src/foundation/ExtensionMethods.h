#pragma once
// Small stateless helpers on vectors, colours, layers, collections and text.
// Helpers that act on transforms, physics bodies and contacts sit with the
// engine and physics code (platform/engine, platform/physics).
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/Color.h"
#include "foundation/Random.h"
#include "foundation/Vector.h"

namespace gr {

using LayerMask = std::uint32_t;

struct ExtensionMethods {
    // A mask with only the layer's bit set (layer AND 31).
    static constexpr LayerMask ToLayerMask(int layer) { return LayerMask{1} << (layer & 31); }

    // The input with its first character upper-cased. Fails on a null input
    // (ArgumentNullError) or an empty one ("input cannot be empty").
    static std::string FirstCharToUpper(const char* input);
    static std::string FirstCharToUpper(const std::string& input);
    // A camel- or Pascal-case identifier as words: "outOfGas" -> "Out Of Gas".
    static std::string ToSentence(const std::string& val);

    static constexpr Vector3 ToVector3(float value) { return {value, value, value}; }
    static constexpr Vector2 ToHeightVector2(float value) { return {0.0f, value}; }
    static constexpr Vector3 ToLengthVector3(float value) { return {value, 0.0f, 0.0f}; }
    // from - to, component by component (a vector, not a length).
    static constexpr Vector3 DistanceTo(Vector3 from, Vector3 to) { return from - to; }
    static constexpr Vector3 WithZ(Vector3 v, float z) { return {v.x, v.y, z}; }
    static constexpr Vector2 WithX(Vector2 v, float x) { return {x, v.y}; }
    static constexpr Vector3 WithZ(Vector2 v, float z) { return {v.x, v.y, z}; }
    static constexpr float ToSign(bool value) { return value ? 1.0f : -1.0f; }
    // The point turned about the pivot by `angles` degrees about z; z is kept.
    static Vector3 RotatePointAroundPivot(Vector3 point, Vector3 pivot, float angles);
    static std::vector<Vector3> ToVector3Array(const std::vector<Vector2>& points);
    static constexpr Color WithA(Color color, float a) { return {color.r, color.g, color.b, a}; }

    // One element drawn uniformly with the game's random generator. The
    // sequence must not be empty.
    template <typename Range>
    static auto PickRandom(const Range& source) -> decltype(*std::begin(source)) {
        const auto n = static_cast<int>(std::distance(std::begin(source), std::end(source)));
        auto it = std::begin(source);
        std::advance(it, Random::Range(0, n));
        return *it;
    }
};

}  // namespace gr
