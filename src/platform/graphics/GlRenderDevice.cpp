/*
 * Draws frames with OpenGL into an off-screen screen texture and copies that to the window when
 * the frame ends. A frame runs from beginFrame, which sizes and clears the texture, through
 * camera, glow, copy and overlay passes, to endFrame; where a pass takes a target pointer, null
 * means that screen texture. GPU objects hang on the shaders and textures they belong to and are
 * made when first needed, each tagged with the generation of the device that made it, so that a
 * later device builds its own. Passes bind their own target and set the blending they rely on, so
 * little GL state has to survive between calls.
 */
#include "platform/graphics/GlRenderDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>

#include "platform/engine/Log.h"
#include "platform/graphics/GraphicsError.h"
#include "platform/graphics/ShaderLibrary.h"
#include "platform/graphics/Window.h"

namespace gr {

namespace {

// Each device gets a new generation; GPU objects of an older one belong to a
// context that is gone and are neither used nor deleted.
std::uint64_t liveGeneration = 0;
// Only counts up, so no number is given out twice. The first device gets 1; when it goes,
// liveGeneration falls to 0, and the next device gets 2, which leaves objects tagged 1
// recognisably stale.
std::uint64_t nextGeneration = 0;

// The shaders the device itself draws with.
constexpr const char* BLIT_SHADER = "blit";
constexpr const char* OVERLAY_SHADER = "overlay";
constexpr const char* GLOW_BLUR_SHADER = "glow-blur";
constexpr const char* GLOW_COMPOSITE_SHADER = "glow-composite";

// GPU side of a texture, used both for uploaded pictures and for render targets. A picture leaves
// `framebuffer` and `depth` at 0; a render target fills `framebuffer`, and `depth` only if it
// asked for a depth buffer.
struct GlTexture final : GpuResource {
    std::uint64_t generation = liveGeneration;
    GLuint texture = 0;
    GLuint framebuffer = 0;
    GLuint depth = 0;
    int width = 0;
    int height = 0;
    // The pixelsVersion the upload was made from. bindTexture uploads again when the texture's own
    // number has moved on; render targets leave this at 0.
    std::uint64_t version = 0;
    bool failed = false;  // its picture could not be read; drawn plain white

    // GL names are small numbers that a new context hands out again, so deleting a stale one could
    // destroy an unrelated live object. For a matching generation the device's context must be
    // current.
    ~GlTexture() override {
        if (generation != liveGeneration) return;
        if (framebuffer != 0) glDeleteFramebuffers(1, &framebuffer);
        if (depth != 0) glDeleteRenderbuffers(1, &depth);
        if (texture != 0) glDeleteTextures(1, &texture);
    }
};

struct GlProgram final : GpuResource {
    std::uint64_t generation = liveGeneration;
    GLuint program = 0;
    // Marks a shader that did not build. `program` is then 0, so callers check this before
    // drawing; keeping the marker also stops the build from being tried again at each draw.
    bool failed = false;
    GLint worldToClip = -1;
    GLint mainTex = -1;
    GLint texelSize = -1;
    std::unordered_map<int, GLint> locations;  // by property id

    ~GlProgram() override {
        if (generation == liveGeneration && program != 0) glDeleteProgram(program);
    }
    // Looks a uniform up once per property and remembers the answer, including -1 for a name the
    // program does not use, so misses cost no further GL query.
    GLint location(int id) {
        const auto it = locations.find(id);
        if (it != locations.end()) return it->second;
        const GLint loc = glGetUniformLocation(program, Shader::PropertyName(id).c_str());
        locations.emplace(id, loc);
        return loc;
    }
};

// The same shader sources serve desktop GL and GL ES. GLSL wants #version ahead of everything
// else, so the sources must not bring their own; ES also has no default float precision in
// fragment shaders, hence the extra lines.
std::string versionHeader() {
    if (epoxy_is_desktop_gl()) return "#version 330 core\n";
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

// On success the caller owns the returned shader object. On failure it is deleted here before the
// throw, with the driver's log in the message.
GLuint compileStage(GLenum stage, const std::string& source, const std::string& what) {
    const GLuint shader = glCreateShader(stage);
    const std::string text = versionHeader() + source;
    const char* src = text.c_str();
    glShaderSource(shader, 1, &src, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == 0) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The reported length counts the closing zero and may be 0 when there is no log; at least
        // one byte is kept, and the trailing zeros and line ends are trimmed below.
        std::string log(static_cast<std::size_t>(std::max(1, length)), '\0');
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        glDeleteShader(shader);
        while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
        throw GraphicsError(what + ": " + log);
    }
    return shader;
}

// Compiles and links a shader; problems are GraphicsErrors naming it.
std::unique_ptr<GlProgram> buildProgram(const Shader& shader) {
    const std::string what = "shader \"" + shader.name() + "\"";
    if (shader.vertexSource().empty() || shader.fragmentSource().empty()) {
        throw GraphicsError(what + " has no sources (the shader library was not loaded from content/shaders)");
    }
    const GLuint vs = compileStage(GL_VERTEX_SHADER, shader.vertexSource(), what + " (vertex)");
    GLuint fs = 0;
    // The vertex stage is still a bare GL name at this point, so it has to be deleted by hand if
    // the fragment stage throws.
    try {
        fs = compileStage(GL_FRAGMENT_SHADER, shader.fragmentSource(), what + " (fragment)");
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    // From here the GlProgram owns the GL program, so the throw for a failed link deletes it
    // through the destructor.
    auto program = std::make_unique<GlProgram>();
    program->program = glCreateProgram();
    glAttachShader(program->program, vs);
    glAttachShader(program->program, fs);
    glLinkProgram(program->program);
    // GL only marks an attached shader for deletion; it stays alive as long as the program needs
    // it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program->program, GL_LINK_STATUS, &ok);
    if (ok == 0) {
        GLint length = 0;
        glGetProgramiv(program->program, GL_INFO_LOG_LENGTH, &length);
        std::string log(static_cast<std::size_t>(std::max(1, length)), '\0');
        glGetProgramInfoLog(program->program, length, nullptr, log.data());
        throw GraphicsError(what + " does not link: " + log);
    }
    program->worldToClip = glGetUniformLocation(program->program, "u_worldToClip");
    program->mainTex = glGetUniformLocation(program->program, "_MainTex");
    program->texelSize = glGetUniformLocation(program->program, "_MainTex_TexelSize");
    return program;
}

// glUniform calls act on the program in use, so glUseProgram must come first. A location of -1
// means the program has no such uniform and is skipped; Color and Vector4 both arrive as a vec4.
void setUniform(GLint location, const ShaderValue& value) {
    if (location < 0) return;
    if (const float* f = std::get_if<float>(&value)) {
        glUniform1f(location, *f);
    } else if (const Color* c = std::get_if<Color>(&value)) {
        glUniform4f(location, c->r, c->g, c->b, c->a);
    } else if (const Vector4* v = std::get_if<Vector4>(&value)) {
        glUniform4f(location, v->x, v->y, v->z, v->w);
    }
}

void setBlend(BlendMode mode) {
    glEnable(GL_BLEND);
    if (mode == BlendMode::Additive) {
        glBlendFunc(GL_ONE, GL_ONE);
    } else {
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

// Weights of a Gaussian blur `taps` pixels to each side (the centre first),
// summing to 1 over both sides; as many as the blur shader takes.
std::vector<float> blurWeights(int taps) {
    // glow clamps its taps to the same range and sends that count to the shader beside these
    // weights, so the two limits must stay equal or count and weights would disagree.
    constexpr int MOST = 32;
    taps = std::clamp(taps, 0, MOST);
    // The floor of 1 keeps the division below defined when taps is 0. For taps = 2, sigma is 1 and
    // the raw weights are 1, 0.607 and 0.135; the total 1 + 2 * 0.742 = 2.484 turns them into
    // 0.403, 0.244 and 0.054.
    const float sigma = std::max(1.0f, static_cast<float>(taps) * 0.5f);
    std::vector<float> weights(static_cast<std::size_t>(taps) + 1);
    float total = 0;
    for (int i = 0; i <= taps; ++i) {
        weights[static_cast<std::size_t>(i)] = std::exp(-static_cast<float>(i * i) / (2 * sigma * sigma));
        // The centre pixel is read once, but each other weight serves both sides, so it counts
        // twice in the total.
        total += (i == 0 ? 1.0f : 2.0f) * weights[static_cast<std::size_t>(i)];
    }
    for (float& v : weights) v /= total;
    return weights;
}

// Keeps the bound framebuffer, viewport and scissor across work that needs
// to bind its own (making a render target on first use).
class TargetStateGuard {
public:
    // The clear colour and the texture binding are not saved: code that runs after a guarded block
    // has to set those itself, as beginFrame and bindTexture do.
    TargetStateGuard() {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        glGetIntegerv(GL_SCISSOR_BOX, scissor_);
        scissorOn_ = glIsEnabled(GL_SCISSOR_TEST);
    }
    ~TargetStateGuard() {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer_));
        glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
        glScissor(scissor_[0], scissor_[1], scissor_[2], scissor_[3]);
        if (scissorOn_) {
            glEnable(GL_SCISSOR_TEST);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
    }
    TargetStateGuard(const TargetStateGuard&) = delete;
    TargetStateGuard& operator=(const TargetStateGuard&) = delete;

private:
    GLint framebuffer_ = 0;
    GLint viewport_[4] = {0, 0, 0, 0};
    GLint scissor_[4] = {0, 0, 0, 0};
    GLboolean scissorOn_ = GL_FALSE;
};

}  // namespace

// Holds the GL objects shared by the passes and the helpers that bind, upload and draw. The
// helpers expect the device's context to be current.
struct GlRenderDevice::State {
    // Not owned. The device's destructor still walks it, so the library must outlive the device.
    const ShaderLibrary* library = nullptr;
    GLuint vao = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    GLuint emptyVao = 0;             // full-screen passes make their triangle from gl_VertexID
    GLuint emissionFramebuffer = 0;  // draws the glow sources into a light target
    std::shared_ptr<const Shader> blit, overlay, glowBlur, glowComposite;
    std::unique_ptr<RenderTexture> screen;  // what the frame is drawn into
    // Limits the log to one message per texture, even if its GPU side is dropped and loading is
    // tried again.
    std::unordered_set<const Texture*> reportedFailures;

    // Returns the shader's program, building it if there is none or if it came from an earlier
    // device. A build error is logged and stored as a failed program instead of being thrown, so
    // callers must test `failed`. The shader owns the result.
    GlProgram& program(const Shader& shader) {
        auto* p = dynamic_cast<GlProgram*>(shader.gpu());
        if (p == nullptr || p->generation != liveGeneration) {
            try {
                shader.setGpu(buildProgram(shader));
            } catch (const GraphicsError& e) {
                auto broken = std::make_unique<GlProgram>();
                broken->failed = true;
                shader.setGpu(std::move(broken));
                Log::Error(e.what());
            }
            p = static_cast<GlProgram*>(shader.gpu());
        }
        return *p;
    }

    // Gives the GPU side of a render texture, building it on first use, after a size change or for
    // a new device; a rebuild loses the old contents. Format, depth and filterMode are read only
    // while building, so changing them alone does not trigger one. The target owns the returned
    // object.
    GlTexture& renderTarget(const RenderTexture& target) {
        auto* t = dynamic_cast<GlTexture*>(target.gpu());
        if (t != nullptr && t->generation == liveGeneration && t->width == target.width() &&
            t->height == target.height()) {
            return *t;
        }
        // A target may be made in the middle of a pass, when a batch samples one that does not
        // exist yet, so the caller's binding must come back. Being declared before `fresh`, the
        // guard is destroyed after it: if the check below throws, the new framebuffer is deleted
        // first and the old one bound again last.
        const TargetStateGuard keep;
        auto fresh = std::make_unique<GlTexture>();
        fresh->width = target.width();
        fresh->height = target.height();
        // Half floats can hold light above 1, which an 8-bit channel would cut off; glow depends
        // on this for its blur buffers.
        const bool half = target.format() == RenderTextureFormat::ARGBHalf;
        glGenTextures(1, &fresh->texture);
        glBindTexture(GL_TEXTURE_2D, fresh->texture);
        glTexImage2D(GL_TEXTURE_2D, 0, half ? GL_RGBA16F : GL_RGBA8, fresh->width, fresh->height, 0, GL_RGBA,
                     half ? GL_HALF_FLOAT : GL_UNSIGNED_BYTE, nullptr);
        const GLint filter = target.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &fresh->framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, fresh->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, fresh->texture, 0);
        if (target.depth() > 0) {
            glGenRenderbuffers(1, &fresh->depth);
            glBindRenderbuffer(GL_RENDERBUFFER, fresh->depth);
            // Requests above 16 bits get 24, anything from 1 to 16 gets 16.
            glRenderbufferStorage(GL_RENDERBUFFER, target.depth() > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                                  fresh->width, fresh->height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fresh->depth);
        }
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            throw GraphicsError("render texture \"" + target.name() + "\" (" + std::to_string(fresh->width) + "x" +
                                std::to_string(fresh->height) + ") cannot be drawn into (framebuffer status " +
                                std::to_string(status) + ")");
        }
        // Start transparent rather than with whatever the memory held.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, fresh->width, fresh->height);
        glClearColor(0, 0, 0, 0);
        // glClear heeds the scissor box, so the test had to be off for the whole texture to be
        // cleared. The guard puts the caller's scissor back on return.
        glClear(GL_COLOR_BUFFER_BIT);
        // Taken before the move, which leaves `fresh` empty while the object itself stays where it
        // is.
        GlTexture& out = *fresh;
        target.setGpu(std::move(fresh));
        return out;
    }

    // Binds the texture to unit 0, uploading its picture when needed.
    void bindTexture(const Texture& texture) {
        // Render textures go through renderTarget and are made on demand. Other textures keep
        // their upload until pixelsVersion changes. On return the texture, or white in place of a
        // failed one, is bound to unit 0.
        glActiveTexture(GL_TEXTURE0);
        if (texture.isRenderTexture()) {
            glBindTexture(GL_TEXTURE_2D, renderTarget(static_cast<const RenderTexture&>(texture)).texture);
            return;
        }
        auto* t = dynamic_cast<GlTexture*>(texture.gpu());
        // A failed picture is not tried again, even under a new version, as long as this GPU
        // object stays attached.
        if (t != nullptr && t->generation == liveGeneration && (t->version == texture.pixelsVersion() || t->failed)) {
            glBindTexture(GL_TEXTURE_2D, t->failed ? whiteTexture() : t->texture);
            return;
        }
        auto fresh = std::make_unique<GlTexture>();
        fresh->version = texture.pixelsVersion();
        try {
            texture.loadPixels();
        } catch (const GraphicsError& e) {
            fresh->failed = true;
            if (reportedFailures.insert(&texture).second) Log::Error(e.what());
        }
        // A load that yields no pixels counts as failed too, though without a log message of its
        // own.
        const Image* pixels = texture.pixelsForUpload();
        if (pixels == nullptr || pixels->empty()) fresh->failed = true;
        if (fresh->failed) {
            texture.setGpu(std::move(fresh));
            glBindTexture(GL_TEXTURE_2D, whiteTexture());
            return;
        }
        fresh->width = pixels->width();
        fresh->height = pixels->height();
        glGenTextures(1, &fresh->texture);
        glBindTexture(GL_TEXTURE_2D, fresh->texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, fresh->width, fresh->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels->bytes().data());
        const bool smooth = texture.filterMode == FilterMode::Bilinear;
        // A 1x1 picture has no smaller levels, so the loop below must not run for it.
        const bool mipmaps = smooth && (fresh->width > 1 || fresh->height > 1);
        // The smaller levels are worked out here rather than by the driver,
        // whose mipmap pass on software GL costs far more than the arithmetic.
        if (mipmaps) {
            Image level = pixels->halfSize();
            // GL treats a mipmapped texture as incomplete unless its levels reach 1x1, each side
            // halving, rounded down, but not below 1. An 8x2 picture therefore needs 4x1, 2x1 and
            // 1x1, and halfSize has to give just those sizes.
            for (GLint i = 1;; ++i) {
                glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, level.width(), level.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             level.bytes().data());
                if (level.width() == 1 && level.height() == 1) break;
                level = level.halfSize();
            }
        }
        // This must be set even without mipmaps: GL's default minifying filter expects them, and a
        // texture with a single level would then be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        mipmaps ? GL_LINEAR_MIPMAP_LINEAR : (smooth ? GL_LINEAR : GL_NEAREST));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // GL has its own copy once glTexImage2D returns, so the pixels can go; `pixels` must not
        // be read after this. A later upload calls loadPixels again.
        texture.releasePixels();
        texture.setGpu(std::move(fresh));
    }

    GLuint whiteTexture() {
        const Texture& white = *Texture::white();
        auto* t = dynamic_cast<GlTexture*>(white.gpu());
        if (t == nullptr || t->generation != liveGeneration || t->failed) {
            bindTexture(white);
            t = static_cast<GlTexture*>(white.gpu());
        }
        return t->texture;
    }

    // Null stands for the screen texture. The call may build the target.
    GLuint framebufferOf(RenderTexture* target) {
        return renderTarget(target != nullptr ? *target : *screen).framebuffer;
    }

    // Sends the material's values (and the shader's defaults for the rest).
    static void applyMaterial(GlProgram& program, const Material& material) {
        // The program must already be in use. Uniforms keep their last value within a program, so
        // the second loop sends the default of each property this material leaves out; otherwise
        // the value of the material drawn before would linger.
        for (const auto& [id, value] : material.values()) setUniform(program.location(id), value);
        for (const Shader::Property& p : material.shader().properties()) {
            bool set = false;
            for (const auto& [id, value] : material.values()) set = set || id == p.id;
            if (!set) setUniform(program.location(p.id), p.defaultValue);
        }
    }

    // One full-screen pass of `shader` from `source` into the framebuffer bound now.
    void fullScreenPass(const Shader& shader, const Material* material, const Texture& source) {
        // The caller picks the target, viewport, scissor and blending beforehand. If the shader
        // failed to build, nothing is drawn and the target keeps what it had.
        GlProgram& p = program(shader);
        if (p.failed) return;
        glUseProgram(p.program);
        bindTexture(source);
        if (p.mainTex >= 0) glUniform1i(p.mainTex, 0);
        // Sent as (1/width, 1/height, width, height): a 256x128 source gives (0.0039, 0.0078, 256,
        // 128).
        if (p.texelSize >= 0) {
            glUniform4f(p.texelSize, 1.0f / static_cast<float>(source.width()),
                        1.0f / static_cast<float>(source.height()), static_cast<float>(source.width()),
                        static_cast<float>(source.height()));
        }
        if (material != nullptr) applyMaterial(p, *material);
        // A core profile refuses to draw without a vertex array bound, even when no attribute is
        // read, so an empty one is bound.
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }

    // Sets viewport and scissor to the same rectangle. The viewport alone would not confine
    // clears, and it is the scissor that keeps a camera's clear inside its own area. Position and
    // size are rounded separately, halves away from zero: x 10.4 with width 99.5 becomes 10 and
    // 100.
    void bindTarget(RenderTexture* target, Rect viewport) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebufferOf(target));
        const GLenum one = GL_COLOR_ATTACHMENT0;
        glDrawBuffers(1, &one);
        const auto x = static_cast<GLint>(std::lround(viewport.x)), y = static_cast<GLint>(std::lround(viewport.y));
        const auto w = static_cast<GLsizei>(std::lround(viewport.width));
        const auto h = static_cast<GLsizei>(std::lround(viewport.height));
        glViewport(x, y, w, h);
        glScissor(x, y, w, h);
        glEnable(GL_SCISSOR_TEST);
    }

    // Draws the batches of `list` from `first` on into the bound target;
    // the list's geometry is in the bound buffers.
    void drawBatches(const DrawList& list, const std::array<float, 9>& worldToClip, std::size_t first) {
        // The last shader and material are remembered so that a run of batches sharing them sends
        // its uniforms once. Batches are drawn in list order, since blending makes the order
        // visible.
        const Shader* currentShader = nullptr;
        const Material* currentMaterial = nullptr;
        GlProgram* p = nullptr;
        const auto& batches = list.batches();
        for (std::size_t i = first; i < batches.size(); ++i) {
            const DrawBatch& batch = batches[i];
            const Shader& shader = batch.material->shader();
            if (&shader != currentShader) {
                p = &program(shader);
                currentShader = &shader;
                // Uniform values belong to a program, so after a switch the next material must be
                // sent afresh.
                currentMaterial = nullptr;
                if (p->failed) continue;
                glUseProgram(p->program);
                // GL_FALSE means the nine floats are taken column by column.
                if (p->worldToClip >= 0) glUniformMatrix3fv(p->worldToClip, 1, GL_FALSE, worldToClip.data());
                if (p->mainTex >= 0) glUniform1i(p->mainTex, 0);
                setBlend(shader.blend());
            }
            // Catches the later batches of a failed shader: the test above runs only when the
            // shader changes.
            if (p->failed) continue;
            if (batch.material != currentMaterial) {
                // For a shader that bakes material colours, neither the material's values nor the
                // property defaults are sent.
                if (!shader.bakesMaterialColors()) applyMaterial(*p, *batch.material);
                currentMaterial = batch.material;
            }
            // Can build a render texture on the spot; the guard in renderTarget keeps the target
            // of this pass bound.
            bindTexture(*batch.texture);
            if (p->texelSize >= 0) {
                glUniform4f(p->texelSize, 1.0f / static_cast<float>(batch.texture->width()),
                            1.0f / static_cast<float>(batch.texture->height()),
                            static_cast<float>(batch.texture->width()), static_cast<float>(batch.texture->height()));
            }
            // With an index buffer bound, the last argument is a byte offset into it, not an
            // address: firstIndex 6 means 24 bytes in.
            glDrawElements(
                GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_INT,
                reinterpret_cast<void*>(static_cast<std::uintptr_t>(batch.firstIndex) * sizeof(std::uint32_t)));
        }
    }

    static Rect whole(const Texture& t) {
        return {0, 0, static_cast<float>(t.width()), static_cast<float>(t.height())};
    }
};

// The context must be current before any GL query, and the generation must be raised before the
// first program is built, because a program takes its tag when constructed. Unlike State::program,
// this lets shader build errors through, so a broken shader stops the device from being made.
GlRenderDevice::GlRenderDevice(Window& window, const ShaderLibrary& shaders)
    : s_(std::make_unique<State>()), window_(window) {
    window_.makeCurrent();
    // epoxy reports major * 10 + minor. Desktop 3.2 gives 32 and is refused; GL ES 3.0 gives 30
    // and passes through the second condition.
    if (epoxy_gl_version() < 33 && !(!epoxy_is_desktop_gl() && epoxy_gl_version() >= 30)) {
        throw GraphicsError("OpenGL 3.3 is needed; this context offers " + std::to_string(epoxy_gl_version() / 10) +
                            "." + std::to_string(epoxy_gl_version() % 10));
    }
    description_ = std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " / " +
                   reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    liveGeneration = ++nextGeneration;
    s_->library = &shaders;
    auto need = [&](const char* name) {
        auto shader = shaders.findShader(name);
        if (!shader)
            throw GraphicsError("shaders/shaders.json: the renderer needs a shader named \"" + std::string(name) +
                                "\"");
        return shader;
    };
    s_->blit = need(BLIT_SHADER);
    s_->overlay = need(OVERLAY_SHADER);
    s_->glowBlur = need(GLOW_BLUR_SHADER);
    s_->glowComposite = need(GLOW_COMPOSITE_SHADER);
    // Builds all the library's shaders up front, so their errors show at start and the first draw
    // with one does not wait for a compile.
    for (const std::string& name : shaders.shaderNames()) {
        const auto shader = shaders.findShader(name);
        shader->setGpu(buildProgram(*shader));
    }

    glGenVertexArrays(1, &s_->vao);
    glGenVertexArrays(1, &s_->emptyVao);
    glGenBuffers(1, &s_->vertexBuffer);
    glGenBuffers(1, &s_->indexBuffer);
    glGenFramebuffers(1, &s_->emissionFramebuffer);
    // The vertex array records the attribute layout and the index buffer, so drawing later only
    // needs to bind it. The attribute numbers must match the inputs of the shaders.
    glBindVertexArray(s_->vao);
    glBindBuffer(GL_ARRAY_BUFFER, s_->vertexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s_->indexBuffer);
    constexpr auto stride = static_cast<GLsizei>(sizeof(DrawVertex));
    glEnableVertexAttribArray(0);
    // Each attribute reads its components in one run starting at the named field, so reordering
    // DrawVertex or changing a field's type means changing these calls too.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised bytes: 255 reaches the shader as 1.0 and 51 as 0.2.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(DrawVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DrawVertex, er)));
    // Unbound so that a later index buffer binding cannot alter what the array recorded.
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    // Only the description is made here as far as GL is concerned: its texture and framebuffer
    // come with the first bindTarget.
    const auto size = screenSize();
    s_->screen = std::make_unique<RenderTexture>(size[0], size[1], 0, RenderTextureFormat::ARGB32, "Screen");
}

// The context is made current first so the deletions reach the right one. liveGeneration must be
// reset last: the destructors of programs and textures delete their GL objects only while the
// generations match.
GlRenderDevice::~GlRenderDevice() {
    window_.makeCurrent();
    s_->screen.reset();
    if (s_->library != nullptr) {
        // The shaders outlive the device, so their programs are dropped now, while the context
        // still exists.
        for (const std::string& name : s_->library->shaderNames()) s_->library->findShader(name)->setGpu(nullptr);
    }
    glDeleteBuffers(1, &s_->vertexBuffer);
    glDeleteBuffers(1, &s_->indexBuffer);
    glDeleteVertexArrays(1, &s_->vao);
    glDeleteVertexArrays(1, &s_->emptyVao);
    glDeleteFramebuffers(1, &s_->emissionFramebuffer);
    Texture::white()->setGpu(nullptr);
    liveGeneration = 0;
}

std::array<int, 2> GlRenderDevice::screenSize() const { return window_.drawableSize(); }

RenderTexture& GlRenderDevice::screenTarget() { return *s_->screen; }

// Takes up a changed window size before anything is drawn; the new size makes bindTarget rebuild
// the texture. The clear is opaque black over the whole screen.
void GlRenderDevice::beginFrame() {
    window_.makeCurrent();
    const auto size = screenSize();
    s_->screen->setSize(size[0], size[1]);
    s_->bindTarget(nullptr, State::whole(*s_->screen));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Uploads the draw list once and draws it up to twice: into the picture, then its light-giving
// part into the emission target.
void GlRenderDevice::drawCamera(const CameraPass& pass) {
    s_->bindTarget(pass.target, pass.viewport);
    if (pass.clear) {
        const Color c = pass.clearColor;
        // Premultiplied like everything drawn on top: (1, 0.5, 0) at alpha 0.5 clears to (0.5,
        // 0.25, 0, 0.5). The scissor set by bindTarget limits the clear to the camera's viewport.
        const GLfloat colour[4] = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
        glClearBufferfv(GL_COLOR, 0, colour);
    }
    const DrawList* list = pass.drawList;
    if (list == nullptr || list->batches().empty()) return;
    glBindVertexArray(s_->vao);
    glBindBuffer(GL_ARRAY_BUFFER, s_->vertexBuffer);
    // Giving the buffer new storage for each camera lets the driver leave the old data to draws
    // still waiting, rather than stall for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->vertices().size() * sizeof(DrawVertex)),
                 list->vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s_->indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->indices().size() * sizeof(std::uint32_t)),
                 list->indices().data(), GL_STREAM_DRAW);
    s_->drawBatches(*list, pass.worldToClip, 0);

    const Rect lit = pass.lit;
    // When nothing is lit the emission target is not even cleared and keeps its old contents; glow
    // likewise returns at once for an empty lit rectangle.
    if (pass.emissionTarget != nullptr && list->emits() && lit.width > 0 && lit.height > 0) {
        // The glow sources: the same triangles again, from the first that
        // gives off light, into the light target. Its frame buffer holds it
        // as the second colour output, which is where the sprite shaders
        // write their light; their picture output goes nowhere.
        const RenderTexture& target = *pass.emissionTarget;
        GlTexture& emission = s_->renderTarget(target);
        glBindFramebuffer(GL_FRAMEBUFFER, s_->emissionFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, emission.texture, 0);
        // GL ES allows slot i of this list to name only attachment i or none, so the light cannot
        // be moved to slot 0 here. The 1 in the clear below is the slot number.
        const GLenum second[2] = {GL_NONE, GL_COLOR_ATTACHMENT1};
        glDrawBuffers(2, second);
        glViewport(0, 0, target.width(), target.height());
        glDisable(GL_SCISSOR_TEST);
        const GLfloat none[4] = {0, 0, 0, 0};
        glClearBufferfv(GL_COLOR, 1, none);
        // Only the part that gives off light needs drawing; the rest stays dark.
        const float sx = static_cast<float>(target.width()) / pass.viewport.width;
        const float sy = static_cast<float>(target.height()) / pass.viewport.height;
        const auto x0 = static_cast<GLint>(std::floor(lit.x * sx)), y0 = static_cast<GLint>(std::floor(lit.y * sy));
        const auto x1 = static_cast<GLint>(std::ceil(lit.xMax() * sx));
        const auto y1 = static_cast<GLint>(std::ceil(lit.yMax() * sy));
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glEnable(GL_SCISSOR_TEST);
        s_->drawBatches(*list, pass.worldToClip, list->firstEmissiveBatch());
        // Detached so that the light texture is no longer tied to this framebuffer when it is
        // sampled or deleted later.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, 0, 0);
    }
    glBindVertexArray(0);
}

// Fills the destination with the source, scaled to fit, through the material's shader or the plain
// copy. Source and destination must be different textures: GL leaves sampling the texture being
// drawn into undefined.
void GlRenderDevice::blit(const RenderTexture* source, RenderTexture& destination, const Material* material) {
    const RenderTexture& from = source != nullptr ? *source : *s_->screen;
    s_->bindTarget(&destination, State::whole(destination));
    glDisable(GL_BLEND);
    s_->fullScreenPass(material != nullptr ? material->shader() : *s_->blit, material, from);
}

void GlRenderDevice::copyRegion(const RenderTexture* source, Rect region, RenderTexture& destination) {
    // Both framebuffers are looked up before either is bound, since building one rebinds the
    // framebuffer. The const_cast only suits the helper's signature; the source is just read.
    const GLuint from = s_->framebufferOf(const_cast<RenderTexture*>(source));
    const GLuint to = s_->framebufferOf(&destination);
    // glBlitFramebuffer obeys the scissor, and the box of the last pass would cut the copy.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    const auto x0 = static_cast<GLint>(std::lround(region.x)), y0 = static_cast<GLint>(std::lround(region.y));
    // The region is stretched over the whole destination, with smoothing if the sizes differ.
    glBlitFramebuffer(x0, y0, x0 + static_cast<GLint>(std::lround(region.width)),
                      y0 + static_cast<GLint>(std::lround(region.height)), 0, 0, destination.width(),
                      destination.height(), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderDevice::glow(const RenderTexture& emission, RenderTexture& target, Rect viewport,
                          const GlowPass& settings) {
    const Rect lit = settings.lit;
    if (!(lit.width > 0 && lit.height > 0)) return;  // nothing gives off light
    // The blur works at 1/factor of the viewport's size; values below 1 mean full size.
    const int factor = std::max(1, settings.quality);
    const int pictureWidth = std::max(1, static_cast<int>(std::lround(viewport.width)));
    const int pictureHeight = std::max(1, static_cast<int>(std::lround(viewport.height)));
    // Rounds up so that the last partial block still gets a pixel: 1921 wide at factor 4 gives
    // (1921 + 3) / 4 = 481.
    const int w = std::max(1, (pictureWidth + factor - 1) / factor);
    const int h = std::max(1, (pictureHeight + factor - 1) / factor);
    const int taps = std::clamp(settings.taps, 0, 32);
    // The halo reaches the blur's taps beyond the light (and a pixel more for
    // the averaging and the filtering); everything outside stays dark, so
    // every pass works on that part only. Around it, as far as a pass reads,
    // the buffers are cleared.
    const auto span = [&](float from, float to, int size, int margin) {
        // Turns a lit range into buffer pixels, widened by the margin and kept inside the buffer.
        // Light from 400 to 480 with factor 4, size 480 and 8 taps covers 100 to 120; the margin
        // of 10 makes it 90 to 130.
        const int lo = std::clamp(static_cast<int>(std::floor(from / static_cast<float>(factor))) - margin, 0, size);
        const int hi = std::clamp(static_cast<int>(std::ceil(to / static_cast<float>(factor))) + margin, 0, size);
        return std::array<int, 2>{lo, hi};
    };
    const auto rx = span(lit.x, lit.xMax(), w, taps + 2), ry = span(lit.y, lit.yMax(), h, taps + 2);
    // The second blur pass reads `taps` pixels past the edge of the drawn part, plus one for
    // filtering, so the cleared part is wider by taps + 1: with 8 taps the margin is 19 instead of
    // 10.
    const auto cx = span(lit.x, lit.xMax(), w, 2 * taps + 3), cy = span(lit.y, lit.yMax(), h, 2 * taps + 3);
    const auto scissor = [](std::array<int, 2> x, std::array<int, 2> y) {
        glScissor(x[0], y[0], x[1] - x[0], y[1] - y[0]);
    };

    // Temporaries come with unknown contents, hence the clearing below, and both must be released
    // at the end.
    RenderTexture* a = RenderTexture::GetTemporary(w, h, RenderTextureFormat::ARGBHalf);
    RenderTexture* b = RenderTexture::GetTemporary(w, h, RenderTextureFormat::ARGBHalf);
    glDisable(GL_BLEND);
    // Each buffer is cleared around the halo as it is drawn into (a change
    // of target costs the driver more than the clear).
    const auto bindCleared = [&](RenderTexture& buffer) {
        // Order matters: the wide box applies to the clear, then the narrow one stays in force for
        // the pass drawn next.
        s_->bindTarget(&buffer, State::whole(buffer));
        scissor(cx, cy);
        const GLfloat none[4] = {0, 0, 0, 0};
        glClearBufferfv(GL_COLOR, 0, none);
        scissor(rx, ry);
    };

    // 1. Blur across, straight from the light target (which also shrinks it
    // to the buffer: see glow-blur.frag), then down. Sprites store a quarter
    // of their light, which the first pass makes whole again.
    GlProgram& blur = s_->program(*s_->glowBlur);
    const GLint direction = blur.failed ? -1 : glGetUniformLocation(blur.program, "u_direction");
    const GLint tapsAt = blur.failed ? -1 : glGetUniformLocation(blur.program, "u_taps");
    const GLint weightsAt = blur.failed ? -1 : glGetUniformLocation(blur.program, "u_weights");
    const std::vector<float> weights = blurWeights(taps);
    // Uniforms stay with the program, so those set here still hold when fullScreenPass selects it
    // again. The gain multiplies the weights, so with 4 they sum to 4 instead of 1. If the shader
    // failed, the buffer is still cleared and the halo is simply dark.
    auto blurPass = [&](const RenderTexture& from, RenderTexture& to, float dx, float dy, float gain) {
        bindCleared(to);
        if (!blur.failed) {
            glUseProgram(blur.program);
            glUniform2f(direction, dx, dy);
            glUniform1i(tapsAt, taps);
            std::vector<float> scaled = weights;
            for (float& v : scaled) v *= gain;
            glUniform1fv(weightsAt, static_cast<GLsizei>(scaled.size()), scaled.data());
        }
        s_->fullScreenPass(*s_->glowBlur, nullptr, from);
    };
    // Emission goes to b, then b to a, so the finished halo is in a. The step is one pixel of the
    // small buffer in texture coordinates, also in the first pass, which reads the emission
    // target.
    blurPass(emission, *b, 1.0f / static_cast<float>(w), 0.0f, 4.0f);
    blurPass(*b, *a, 0.0f, 1.0f / static_cast<float>(h), 1.0f);

    // 2. The halo added over the picture as light, where it reaches.
    s_->bindTarget(&target, viewport);
    // Maps the halo back to target pixels and clips it to the viewport, rounded as in bindTarget.
    // In a 1920 wide viewport at x 0 with w = 480 the scale is 4, so 90 to 130 becomes 360 to 520.
    const float scaleX = viewport.width / static_cast<float>(w), scaleY = viewport.height / static_cast<float>(h);
    const int x0 = std::max(static_cast<int>(std::floor(viewport.x + static_cast<float>(rx[0]) * scaleX)),
                            static_cast<int>(std::lround(viewport.x)));
    const int y0 = std::max(static_cast<int>(std::floor(viewport.y + static_cast<float>(ry[0]) * scaleY)),
                            static_cast<int>(std::lround(viewport.y)));
    const int x1 = std::min(static_cast<int>(std::ceil(viewport.x + static_cast<float>(rx[1]) * scaleX)),
                            static_cast<int>(std::lround(viewport.xMax())));
    const int y1 = std::min(static_cast<int>(std::ceil(viewport.y + static_cast<float>(ry[1]) * scaleY)),
                            static_cast<int>(std::lround(viewport.yMax())));
    if (x1 > x0 && y1 > y0) {
        // Only the scissor shrinks. The viewport stays whole, so the halo texture still maps onto
        // the full picture and lands in the right place.
        glScissor(x0, y0, x1 - x0, y1 - y0);
        GlProgram& comp = s_->program(*s_->glowComposite);
        if (!comp.failed) {
            glUseProgram(comp.program);
            glUniform1f(glGetUniformLocation(comp.program, "u_intensity"), settings.intensity);
        }
        // Light adds to the colour; its strength covers what was see-through.
        glEnable(GL_BLEND);
        // Colours are summed. Alpha becomes source * (1 - destination) + destination: light of 0.5
        // over 0.4 gives 0.5 * 0.6 + 0.4 = 0.7, and an opaque target stays at 1.
        glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
        s_->fullScreenPass(*s_->glowComposite, nullptr, *a);
        glDisable(GL_BLEND);
    }

    RenderTexture::ReleaseTemporary(a);
    RenderTexture::ReleaseTemporary(b);
}

void GlRenderDevice::composite(const RenderTexture& source, RenderTexture* target, Rect viewport) {
    // The camera's picture began as its clear colour or as a copy of what
    // lay beneath, so it replaces the viewport.
    s_->bindTarget(target, viewport);
    glDisable(GL_BLEND);
    s_->fullScreenPass(*s_->blit, nullptr, source);
}

// Covers the whole screen, whichever viewport was used before. The colour goes to the shader as
// given, except that alpha is clamped to 0 to 1.
void GlRenderDevice::drawOverlay(Color color) {
    s_->bindTarget(nullptr, State::whole(*s_->screen));
    setBlend(BlendMode::Alpha);
    GlProgram& p = s_->program(*s_->overlay);
    if (p.failed) return;
    glUseProgram(p.program);
    glUniform4f(p.location(Shader::PropertyToID("_Color")), color.r, color.g, color.b, std::clamp(color.a, 0.0f, 1.0f));
    glBindVertexArray(s_->emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

// With present_ off the frame just stays in the screen texture, where readScreen can still get it.
// The window size is read again here, so if it changed since beginFrame the picture is stretched
// to fit.
void GlRenderDevice::endFrame() {
    if (present_) {
        const auto size = screenSize();
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s_->framebufferOf(nullptr));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, s_->screen->width(), s_->screen->height(), 0, 0, size[0], size[1], GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        window_.swap();
    }
}

// Blocks until the GPU has completed everything issued so far.
void GlRenderDevice::finish() { glFinish(); }

// Reads the off-screen texture, not the window, so it works before or after endFrame. It waits for
// pending drawing to complete. GL returns the bottom row first, hence the flip.
Image GlRenderDevice::readScreen() {
    const int w = s_->screen->width(), h = s_->screen->height();
    Image image(w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, s_->framebufferOf(nullptr));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.bytes().data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    image.flipRows();
    // The screen is opaque: what shows is the premultiplied colour over black.
    auto& bytes = image.bytes();
    // Alpha is the fourth byte of each pixel: indices 3, 7, 11 and so on.
    for (std::size_t i = 3; i < bytes.size(); i += 4) bytes[i] = 255;
    return image;
}

}  // namespace gr
