#pragma once
// The glow post-effect: whatever the camera drew with an emission colour
// ("_EmissionColor" of its material, up to 4 per channel) blooms into a soft
// halo over the picture. Only renderers on the layers of `layerMask` give
// off glow.
//
// Quality is the factor by which the glow is worked out at reduced
// resolution: 1 (Ultra) at full resolution, up to 12 (Very Low) at a twelfth
// of it each way. Larger values are cheaper; the halo keeps about the same
// size on screen. The light itself is drawn at twice the glow's resolution
// (but never finer than the picture) and averaged down, so its edges stay
// smooth.
//
// The glow only adds light over the picture, so it works on the picture
// where the camera drew it (no copy of the whole picture), and only around
// what gives off light: a frame in which nothing glows costs nothing more.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/engine/ComponentRegistry.h"
#include "platform/graphics/PostEffect.h"

namespace gr {

enum class GlowQuality : int {
    Ultra = 1,
    High = 2,
    Medium = 4,
    Low = 8,
    VeryLow = 12,
};

class Glow : public PostEffect {
public:
    GlowQuality quality = GlowQuality::Medium;
    // Strength of the halo added over the picture.
    float intensity = 1.5f;
    // Reach of the halo as a fraction of the screen height.
    float radius = 0.03f;
    std::uint32_t layerMask = 0xffffffffu;

    Glow() = default;
    Glow(const Glow&) = default;

    static std::vector<Field> fields();

    // The quality levels in list order (best first).
    static constexpr std::array<GlowQuality, 5> LEVELS = {GlowQuality::Ultra, GlowQuality::High, GlowQuality::Medium,
                                                          GlowQuality::Low, GlowQuality::VeryLow};
    static std::string_view name(GlowQuality quality);
    // How many picture pixels make one glow-buffer pixel each way.
    static int downsampleFactor(GlowQuality quality) { return static_cast<int>(quality); }
    // The glow buffer for a picture of that size (at least 1 x 1).
    static std::array<int, 2> bufferSize(GlowQuality quality, int width, int height);
    // How many picture pixels make one pixel of the drawn light each way.
    static int emissionDownscale(GlowQuality quality) { return std::max(1, downsampleFactor(quality) / 2); }
    // The target the light is drawn into for a picture of that size.
    static std::array<int, 2> emissionSize(GlowQuality quality, int width, int height);
    // Blur taps on each side of a glow-buffer pixel for a halo of `radius`
    // (fraction of the height) on a picture `height` pixels tall.
    static int blurTaps(GlowQuality quality, float radius, int height);

    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override;
    bool addsToImage() const override { return true; }
    void OnAddToImage(RenderTexture& image, Rect viewport) override;
};
GR_COMPONENT(Glow, "Glow");

}  // namespace gr
