/*
 * Builds sprites whose size is checked during construction, and derives their world size and box
 * from it. Both constructors end in the same check and the class has no setters, so the later
 * divisions by pixels per unit need no test for zero.
 */
#include "engine/Sprite.h"

#include <stdexcept>

namespace tarvelle::engine {

namespace {

void Check(const std::string& name, int width, int height, float pixelsPerUnit) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("Sprite '" + name + "' needs a positive size, not " +
                                    std::to_string(width) + " x " + std::to_string(height) + " pixels.");
    }
    // Written as a negation so that NaN, which fails every comparison, is rejected along with zero
    // and negatives.
    if (!(pixelsPerUnit > 0.0f)) {
        throw std::invalid_argument("Sprite '" + name + "' needs a positive number of pixels per unit.");
    }
}

const std::shared_ptr<const Texture>& Required(const std::shared_ptr<const Texture>& texture,
                                               const std::string& name) {
    if (!texture) {
        throw std::invalid_argument(
            "Sprite '" + name +
            "' was given no texture; use the constructor with a pixel size for a sprite without pixels.");
    }
    return texture;
}

} // namespace

// _texture is declared before _width, so it is already set when Required tests it; a null texture
// throws before Width() is called on it.
Sprite::Sprite(std::string name, std::shared_ptr<const Texture> texture, float pixelsPerUnit, Vector2 pivot)
    : _name(std::move(name)), _texture(std::move(texture)), _width(Required(_texture, _name)->Width()),
      _height(_texture->Height()), _pixelsPerUnit(pixelsPerUnit), _pivot(pivot) {
    Check(_name, _width, _height, _pixelsPerUnit);
}

Sprite::Sprite(std::string name, int width, int height, float pixelsPerUnit, Vector2 pivot)
    : _name(std::move(name)), _width(width), _height(height), _pixelsPerUnit(pixelsPerUnit), _pivot(pivot) {
    Check(_name, _width, _height, _pixelsPerUnit);
}

Vector2 Sprite::WorldSize() const {
    return {static_cast<float>(_width) / _pixelsPerUnit, static_cast<float>(_height) / _pixelsPerUnit};
}

// The centre is offset from the pivot: a 2 x 1 sprite with pivot (0, 0) has its centre at (1,
// 0.5).
Bounds Sprite::LocalBounds() const {
    const Vector2 size = WorldSize();
    return {{(0.5f - _pivot.x) * size.x, (0.5f - _pivot.y) * size.y, 0.0f}, {size.x, size.y, 0.0f}};
}

} // namespace tarvelle::engine
