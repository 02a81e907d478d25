// An image in memory: RGBA pixels with 8-bit channels, row 0 at the bottom, readable by the game
// (the background colour under a point) and uploaded by the platform renderer.
#pragma once

#include "engine/Math.h"

#include <span>
#include <string>
#include <vector>

namespace tarvelle::engine {

class Texture {
public:
    // Width and height must be positive.
    Texture(int width, int height, Color32 fill = {0, 0, 0, 0});
    // Pixels row by row from the bottom row; there must be exactly width × height of them.
    Texture(int width, int height, std::vector<Color32> pixels);

    std::string name;

    [[nodiscard]] int Width() const { return _width; }
    [[nodiscard]] int Height() const { return _height; }
    [[nodiscard]] std::span<const Color32> Pixels() const { return _pixels; }

    // Coordinates outside the image read the nearest edge pixel.
    [[nodiscard]] Color32 GetPixel32(int x, int y) const;
    [[nodiscard]] Color GetPixel(int x, int y) const { return GetPixel32(x, y); }
    // u and v run from 0 to 1 over the image; pixel centres sit at (i + 0.5) / size, and between
    // them the four nearest pixels are blended. Outside the image the edge pixels are used.
    [[nodiscard]] Color GetPixelBilinear(float u, float v) const;

    // Writing outside the image is a programming error and throws.
    void SetPixel(int x, int y, Color32 color);
    void Fill(Color32 color);

private:
    [[nodiscard]] std::size_t IndexOf(int x, int y) const;

    int _width;
    int _height;
    std::vector<Color32> _pixels;
};

} // namespace tarvelle::engine
