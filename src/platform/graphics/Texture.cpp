/*
 * Holds a picture's declared size and its pixels in upload form, premultiplied with the bottom row
 * first. fromFile stores only a path; the pixels come in when loadPixels runs and go again with
 * releasePixels, while fromImage and setPixels convert theirs at once. Every path into pixels_
 * goes through prepareForUpload, and a picture read from a file must pass checkSize first.
 */
#include "platform/graphics/Texture.h"

#include "platform/graphics/GraphicsError.h"

namespace gr {

namespace {
std::uint64_t nextTextureId() {
    static std::uint64_t next = 0;
    // The increment comes first, so the first texture gets id 1.
    return ++next;
}

// Straight alpha, rows from the top -> premultiplied, rows from the bottom.
Image prepareForUpload(Image image) {
    image.premultiplyAndFlipRows();
    return image;
}
}  // namespace

Texture::Texture(std::string name, int width, int height)
    : name_(std::move(name)), width_(width), height_(height), id_(nextTextureId()) {}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::fromFile(std::string name, std::filesystem::path path, std::string label, int width,
                                           int height) {
    auto texture = std::make_shared<Texture>(std::move(name), width, height);
    texture->file_ = std::move(path);
    texture->label_ = std::move(label);
    return texture;
}

std::shared_ptr<Texture> Texture::fromImage(std::string name, Image image) {
    auto texture = std::make_shared<Texture>(std::move(name), image.width(), image.height());
    texture->pixels_ = prepareForUpload(std::move(image));
    return texture;
}

const std::shared_ptr<Texture>& Texture::white() {
    static const std::shared_ptr<Texture> texture = fromImage("white", Image(1, 1, Color::white()));
    return texture;
}

void Texture::loadPixels() const {
    if (pixels_ || !file_) return;
    Image image = Image::load(*file_, fileLabel());
    // Checked before pixels_ is assigned, so a picture of the wrong size throws and leaves the
    // texture without pixels.
    checkSize(image.width(), image.height());
    pixels_ = prepareForUpload(std::move(image));
}

void Texture::checkFile() const {
    if (!file_) return;
    const auto [width, height] = Image::pngSize(*file_, fileLabel());
    checkSize(width, height);
}

std::string Texture::fileLabel() const { return label_.empty() ? file_->string() : label_; }

void Texture::checkSize(int width, int height) const {
    if (width != width_ || height != height_) {
        throw GraphicsError(fileLabel() + ": the picture is " + std::to_string(width) + "x" + std::to_string(height) +
                            " pixels; its description says " + std::to_string(width_) + "x" + std::to_string(height_));
    }
}

const Image* Texture::pixelsForUpload() const { return pixels_ ? &*pixels_ : nullptr; }

void Texture::setPixels(Image image) {
    // The size is read before the image is moved from.
    width_ = image.width();
    height_ = image.height();
    pixels_ = prepareForUpload(std::move(image));
    // With the file forgotten, releasePixels keeps these pixels, and loadPixels cannot bring the
    // old picture back.
    file_.reset();
    ++pixelsVersion_;
}

// Pictures given in memory keep their copy: there is no file to read again.
void Texture::releasePixels() const {
    if (file_) pixels_.reset();
}

void Texture::resize(int width, int height) {
    // An unchanged size keeps the version, so it does not call for a new upload.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    ++pixelsVersion_;
}

}  // namespace gr
