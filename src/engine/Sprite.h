// A picture to draw: its size in pixels, how many pixels make one world unit, the pivot it is placed
// by, and optionally the texture holding its pixels. Sprites are shared, immutable assets.
#pragma once

#include "engine/Bounds.h"
#include "engine/Math.h"
#include "engine/Texture.h"

#include <memory>
#include <string>

namespace tarvelle::engine {

class Sprite {
public:
    // A sprite showing the whole texture.
    Sprite(std::string name, std::shared_ptr<const Texture> texture, float pixelsPerUnit = 100.0f,
           Vector2 pivot = {0.5f, 0.5f});
    // A sprite without pixels of its own (a shape the renderer draws by name) of the given pixel size.
    Sprite(std::string name, int width, int height, float pixelsPerUnit = 100.0f,
           Vector2 pivot = {0.5f, 0.5f});

    [[nodiscard]] const std::string& Name() const { return _name; }
    [[nodiscard]] int Width() const { return _width; }
    [[nodiscard]] int Height() const { return _height; }
    [[nodiscard]] float PixelsPerUnit() const { return _pixelsPerUnit; }
    // 0 to 1 over the picture; (0.5, 0.5) is its centre.
    [[nodiscard]] Vector2 Pivot() const { return _pivot; }
    // Null for a sprite without pixel data.
    [[nodiscard]] const Texture* GetTexture() const { return _texture.get(); }
    [[nodiscard]] const std::shared_ptr<const Texture>& SharedTexture() const { return _texture; }

    // Size in world units at scale 1.
    [[nodiscard]] Vector2 WorldSize() const;
    // The box the sprite covers around its pivot, in its own units at scale 1.
    [[nodiscard]] Bounds LocalBounds() const;
    // Whether the picture looks the same however it is turned (a disc, a glow): the renderer may
    // then draw it unturned, which is cheaper. Set while the sprite is made.
    [[nodiscard]] bool IsRound() const { return _round; }
    void SetRound(bool round) { _round = round; }

private:
    std::string _name;
    std::shared_ptr<const Texture> _texture;
    int _width;
    int _height;
    float _pixelsPerUnit;
    Vector2 _pivot;
    bool _round = false;
};

} // namespace tarvelle::engine
