#pragma once
// One placement inside a level: which body, where, how big. A plain value,
// not a record of its own; the revive also builds one at run time.
#include "foundation/Vector.h"
#include "level/ScriptableSpacebody.h"

namespace gr {

struct PositionedScriptableSpacebody {
    // The kind of body placed here; none for an empty placement.
    const ScriptableSpacebody* properties = nullptr;
    // World position of the body's centre.
    Vector2 position;
    // Uniform scale; applied only to planets (where it also scales gravity).
    float scale = 1.0f;
};

}  // namespace gr
