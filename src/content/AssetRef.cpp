/*
 * Gives each asset kind its fixed word; the views refer to string literals, so they stay valid for
 * the whole run.
 */
#include "content/AssetRef.h"

namespace gr {

std::string_view assetKindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::None: return "none";
        case AssetKind::Sprite: return "sprite";
        case AssetKind::Template: return "template";
        case AssetKind::Material: return "material";
        case AssetKind::Shader: return "shader";
        case AssetKind::Sound: return "sound";
        case AssetKind::Policy: return "policy";
    }
    // Reached only by a value outside the enumerators.
    return "none";
}

}  // namespace gr
