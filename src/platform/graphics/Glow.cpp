/*
 * Works out the glow's buffer sizes and blur width from its settings and leaves the drawing itself
 * to Graphics. Both render hooks end in the same AddGlow call: the one with a separate destination
 * first copies the picture there, then adds the halo over the whole of it.
 */
#include "platform/graphics/Glow.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsFieldCodecs.h"
#include "platform/graphics/GraphicsSystem.h"

namespace gr {

namespace {
// More taps than this cost too much for what they add.
constexpr int MAX_TAPS = 32;
}  // namespace

std::vector<Field> Glow::fields() {
    return {field("quality", &Glow::quality), field("intensity", &Glow::intensity), field("radius", &Glow::radius),
            field("layerMask", &Glow::layerMask)};
}

std::string_view Glow::name(GlowQuality quality) {
    switch (quality) {
        case GlowQuality::Ultra:
            return "Ultra";
        case GlowQuality::High:
            return "High";
        case GlowQuality::Medium:
            return "Medium";
        case GlowQuality::Low:
            return "Low";
        case GlowQuality::VeryLow:
            return "VeryLow";
    }
    return "Unknown";
}

namespace {
// Rounds up, so a partly covered last column or row still gets a pixel: 1366 x 768 at factor 4
// gives 342 x 192.
std::array<int, 2> shrunk(int factor, int width, int height) {
    const int f = std::max(1, factor);
    return {std::max(1, (width + f - 1) / f), std::max(1, (height + f - 1) / f)};
}
}  // namespace

std::array<int, 2> Glow::bufferSize(GlowQuality quality, int width, int height) {
    return shrunk(downsampleFactor(quality), width, height);
}

std::array<int, 2> Glow::emissionSize(GlowQuality quality, int width, int height) {
    return shrunk(emissionDownscale(quality), width, height);
}

int Glow::blurTaps(GlowQuality quality, float radius, int height) {
    // Height 1080 and radius 0.03 make 32.4 picture pixels: at Medium that is 8.1 buffer pixels,
    // so 9 taps; at Ultra it is 33, held to 32.
    const float pixels = std::max(0.0f, radius) * static_cast<float>(std::max(1, height));
    const float taps = pixels / static_cast<float>(std::max(1, downsampleFactor(quality)));
    return std::clamp(static_cast<int>(std::ceil(taps)), 1, MAX_TAPS);
}

void Glow::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
    // The copy comes first because the glow is added to what the destination already holds.
    Graphics::Blit(source, destination);
    OnAddToImage(destination,
                 {0, 0, static_cast<float>(destination.width()), static_cast<float>(destination.height())});
}

void Glow::OnAddToImage(RenderTexture& image, Rect viewport) { Graphics::AddGlow(image, viewport, *this); }

}  // namespace gr
