#pragma once
// Template field types of the vehicle's components that the engine has no
// codec for.
#include "foundation/AnimationCurve.h"
#include "platform/engine/FieldCodec.h"

namespace gr {

// An animation curve as its keys: [[time, value], ...] runs straight from
// key to key; [[time, value, inTangent, outTangent], ...] gives the tangents.
// Keys must come in increasing time.
template <>
struct FieldCodec<AnimationCurve> : CopyByValue {
    static void read(const nlohmann::json& j, AnimationCurve& out, TemplateReadContext& ctx);
};

}  // namespace gr
