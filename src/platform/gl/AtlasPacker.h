// Places rectangles in a square atlas without overlap: rows ("shelves") filled left to right,
// a new row opened above the last when a rectangle no longer fits. Rectangles can be added one by
// one as they turn up; Pack sorts a whole set by height first, which wastes less space.
#pragma once

#include <optional>
#include <span>
#include <vector>

namespace tarvelle::platform {

struct AtlasSize {
    int width = 0;
    int height = 0;
};

struct AtlasPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class AtlasPacker {
public:
    // Every rectangle keeps this many free pixels to its neighbours and to the atlas edges, so
    // filtering at its border never reads a neighbour.
    AtlasPacker(int width, int height, int padding);

    // Null when the rectangle does not fit in the space left (or has no area).
    [[nodiscard]] std::optional<AtlasPlace> Add(AtlasSize size);
    // Places all of them, tallest first, in a packer that is empty; the places come back in the
    // order of the sizes. Null, and nothing placed, when they do not all fit.
    [[nodiscard]] std::optional<std::vector<AtlasPlace>> Pack(std::span<const AtlasSize> sizes);
    void Clear();

    [[nodiscard]] int Width() const { return _width; }
    [[nodiscard]] int Height() const { return _height; }
    // The height taken by the rows so far.
    [[nodiscard]] int UsedHeight() const { return _rowY + _rowHeight; }

private:
    int _width;
    int _height;
    int _padding;
    int _rowY;
    int _rowX;
    int _rowHeight = 0;
};

} // namespace tarvelle::platform
