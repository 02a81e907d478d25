/*
 * Keeps a picture's pixels in one vector, row after row, and puts off making them for deferred
 * pictures. Whatever needs the full picture goes through Hold, which paints under a lock and
 * announces the result through an atomic flag. Single pixels can come from the sampler before
 * that, and UsePixels can lend out a painting that is not kept. Once the flag is set, reads use
 * the vector and no longer consult the painter or sampler.
 */
#include "engine/Texture.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace tarvelle::engine {

namespace {

int CheckedSide(int value, const char* which) {
    if (value <= 0) {
        throw std::invalid_argument(std::string("A texture's ") + which + " must be positive, not " +
                                    std::to_string(value) + ".");
    }
    return value;
}

} // namespace

// The sides are checked while they are initialised, before _pixels is sized, so a negative side
// throws instead of turning into a huge unsigned count.
Texture::Texture(int width, int height, Color32 fill)
    : _width(CheckedSide(width, "width")), _height(CheckedSide(height, "height")),
      _pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

Texture::Texture(int width, int height, std::vector<Color32> pixels)
    : _width(CheckedSide(width, "width")), _height(CheckedSide(height, "height")),
      _pixels(std::move(pixels)) {
    const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (_pixels.size() != expected) {
        throw std::invalid_argument("A " + std::to_string(width) + " x " + std::to_string(height) +
                                    " texture needs " + std::to_string(expected) + " pixels, not " +
                                    std::to_string(_pixels.size()) + ".");
    }
}

// _held starts false and _pixels empty, so readers must go through Hold or the sampler. The
// sampler may be empty; the painter may not.
Texture::Texture(int width, int height, Deferral deferral)
    : _width(CheckedSide(width, "width")), _height(CheckedSide(height, "height")), _clear(deferral.clear),
      _painter(std::move(deferral.paint)), _sampler(std::move(deferral.sample)), _held(false) {
    if (!_painter) {
        throw std::invalid_argument("A deferred texture needs a painter.");
    }
}

std::shared_ptr<Texture> Texture::Deferred(int width, int height, Color32 clear, Painter paint, Sampler sample) {
    return std::make_shared<Texture>(width, height, Deferral{clear, std::move(paint), std::move(sample)});
}

std::vector<Color32> Texture::Paint() const {
    // The canvas is an ordinary texture that already holds its pixels, so the painter's reads and
    // writes on it never reach this object's lock.
    Texture canvas(_width, _height, _clear);
    _painter(canvas);
    s_paintedPixels += canvas._pixels.size();
    return std::move(canvas._pixels);
}

void Texture::Hold() const {
    if (_held.load(std::memory_order_acquire)) {
        return;
    }
    const std::lock_guard lock(_mutex);
    // Checked again because another thread may have painted while this one waited for the lock.
    if (!_held.load(std::memory_order_relaxed)) {
        _pixels = Paint();
        // Set last: a thread that sees true through an acquire load also sees the finished pixels.
        _held.store(true, std::memory_order_release);
    }
}

std::span<const Color32> Texture::Pixels() const {
    Hold();
    return _pixels;
}

void Texture::UsePixels(const std::function<void(std::span<const Color32>)>& use) const {
    if (_held.load(std::memory_order_acquire)) {
        use(_pixels);
        return;
    }
    // Nothing is stored, so a later call paints again, and the span must not outlive the call.
    const std::vector<Color32> painted = Paint();
    use(painted);
}

bool Texture::HoldsPixels() const {
    return _held.load(std::memory_order_acquire);
}

std::size_t Texture::IndexOf(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x);
}

Color32 Texture::GetPixel32(int x, int y) const {
    const int cx = std::clamp(x, 0, _width - 1);
    const int cy = std::clamp(y, 0, _height - 1);
    // The sampler receives coordinates already clamped to the picture.
    if (!_held.load(std::memory_order_acquire) && _sampler) {
        return _sampler(cx, cy);
    }
    Hold();
    return _pixels[IndexOf(cx, cy)];
}

Color Texture::GetPixelBilinear(float u, float v) const {
    // Shifts to pixel centres. With a width of 4, u = 0.5 gives fx = 1.5, so pixels 1 and 2 are
    // mixed equally.
    const float fx = u * static_cast<float>(_width) - 0.5f;
    const float fy = v * static_cast<float>(_height) - 0.5f;
    const float x0 = std::floor(fx);
    const float y0 = std::floor(fy);
    const float tx = fx - x0;
    const float ty = fy - y0;
    // Clamp before converting so far-off coordinates cannot overflow an int.
    auto index = [](float f, int size) {
        // At either limit both neighbours clamp to the same edge pixel, so the range loses
        // nothing.
        return static_cast<int>(std::clamp(f, -1.0f, static_cast<float>(size)));
    };
    const int ix = index(x0, _width);
    const int iy = index(y0, _height);
    const Color bottom = Color::Lerp(GetPixel(ix, iy), GetPixel(ix + 1, iy), tx);
    const Color top = Color::Lerp(GetPixel(ix, iy + 1), GetPixel(ix + 1, iy + 1), tx);
    return Color::Lerp(bottom, top, ty);
}

void Texture::SetPixel(int x, int y, Color32 color) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) {
        throw std::out_of_range("Pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is outside the " + std::to_string(_width) + " x " +
                                std::to_string(_height) + " texture '" + name + "'.");
    }
    Hold();
    _pixels[IndexOf(x, y)] = color;
}

void Texture::Fill(Color32 color) {
    // Needed though the pixels are overwritten: an unpainted picture has an empty vector, and a
    // later painting would replace the fill.
    Hold();
    std::fill(_pixels.begin(), _pixels.end(), color);
}

} // namespace tarvelle::engine
