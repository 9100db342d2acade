#pragma once
// A picture the renderer can sample: a size, a filter, and its pixels, which
// are read from their file the first time a device draws the texture and
// dropped again once the GPU has its own copy (a device that draws nothing
// never reads them). Pictures given in memory keep their pixels, so they
// can be read back. The GPU copy is a device resource that the texture
// owns, so it goes when the texture goes.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Image.h"

namespace gr {

// What a render device keeps for a texture (a GL texture name, ...).
class GpuResource {
public:
    virtual ~GpuResource() = default;
};

enum class FilterMode {
    Point,     // nearest texel
    Bilinear,  // smooth, with mipmaps when shrunk
};

class Texture {
public:
    // A texture of the given size with no pixels yet (render targets, tests).
    Texture(std::string name, int width, int height);
    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Pixels from a picture file, read on first use. `label` names the file
    // in errors ("art/diamond.png"); the picture must be width × height.
    static std::shared_ptr<Texture> fromFile(std::string name, std::filesystem::path path, std::string label, int width,
                                             int height);
    // Pixels given now (straight alpha, rows from the top, as Image loads them).
    static std::shared_ptr<Texture> fromImage(std::string name, Image image);
    // One opaque white texel: lines and untextured particles draw with it.
    static const std::shared_ptr<Texture>& white();

    const std::string& name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Creation order, so draw order among equal sort keys is the same every run.
    std::uint64_t id() const { return id_; }
    virtual bool isRenderTexture() const { return false; }

    FilterMode filterMode = FilterMode::Bilinear;

    // Reads the pixels from the file if they are not in memory; a missing,
    // unreadable or wrongly sized picture is a GraphicsError naming the file.
    // Textures made without pixels do nothing.
    void loadPixels() const;
    // Checks the picture file without decoding it: there, a PNG, and of the
    // texture's size (the same GraphicsErrors as loadPixels gives for those).
    // Textures that have no file pass.
    void checkFile() const;
    // Whether the pixels are in memory now (a file-backed texture holds them
    // only from loadPixels until the device has uploaded them).
    bool hasPixels() const { return pixels_.has_value(); }
    // The pixels for upload: premultiplied alpha, rows from the bottom; null
    // when there are none in memory.
    const Image* pixelsForUpload() const;
    // Replaces the pixels (straight alpha, rows from the top); the device
    // uploads them again at the next draw.
    void setPixels(Image image);
    // Drops the memory copy; a file-backed texture can read it again.
    void releasePixels() const;
    // Bumped by every setPixels, so devices know to upload again.
    std::uint64_t pixelsVersion() const { return pixelsVersion_; }

    GpuResource* gpu() const { return gpu_.get(); }
    void setGpu(std::unique_ptr<GpuResource> resource) const { gpu_ = std::move(resource); }

protected:
    void resize(int width, int height);

private:
    std::string fileLabel() const;
    // A GraphicsError naming the file unless the picture has the texture's size.
    void checkSize(int width, int height) const;

    std::string name_;
    int width_;
    int height_;
    std::uint64_t id_;
    std::optional<std::filesystem::path> file_;
    std::string label_;
    mutable std::optional<Image> pixels_;
    std::uint64_t pixelsVersion_ = 1;
    mutable std::unique_ptr<GpuResource> gpu_;
};

}  // namespace gr
