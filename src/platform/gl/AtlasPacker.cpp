/*
 * Shelf packing that runs on three numbers, the next free x in the row, the row's bottom and its
 * height, which Add advances and Clear rewinds. Add works on copies of them and stores them once
 * the rectangle is known to fit. Pack clears first, so it forgets whatever Add placed before, then
 * feeds Add one size at a time.
 */
#include "platform/gl/AtlasPacker.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>
#include <string>

namespace tarvelle::platform {

AtlasPacker::AtlasPacker(int width, int height, int padding)
    : _width(width), _height(height), _padding(std::max(padding, 0)), _rowY(_padding), _rowX(_padding) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("An atlas needs a positive size, not " + std::to_string(width) + " x " +
                                    std::to_string(height) + ".");
    }
}

void AtlasPacker::Clear() {
    _rowY = _padding;
    _rowX = _padding;
    _rowHeight = 0;
}

std::optional<AtlasPlace> AtlasPacker::Add(AtlasSize size) {
    if (size.width <= 0 || size.height <= 0) {
        return std::nullopt;
    }
    const int right = _width - _padding;
    const int top = _height - _padding;
    int rowX = _rowX;
    int rowY = _rowY;
    int rowHeight = _rowHeight;
    if (rowX + size.width > right) {
        // rowHeight is 0 while the row is empty, and then no gap is added. With padding 2, a row
        // at 2 of height 10 puts the next at 14.
        rowY += rowHeight + (rowHeight > 0 ? _padding : 0);
        rowX = _padding;
        rowHeight = 0;
    }
    if (rowX + size.width > right || rowY + size.height > top) {
        return std::nullopt; // the packer stays as it was, so a smaller rectangle may still fit
    }
    _rowX = rowX;
    _rowY = rowY;
    _rowHeight = rowHeight;
    const AtlasPlace place{_rowX, _rowY, size.width, size.height};
    _rowX += size.width + _padding;
    _rowHeight = std::max(_rowHeight, size.height);
    return place;
}

std::optional<std::vector<AtlasPlace>> AtlasPacker::Pack(std::span<const AtlasSize> sizes) {
    Clear();
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorting indices leaves the sizes alone and lets each place return to its caller's slot.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return sizes[a].height > sizes[b].height; });
    std::vector<AtlasPlace> places(sizes.size());
    for (const std::size_t i : order) {
        const auto place = Add(sizes[i]);
        if (!place) {
            Clear();
            return std::nullopt;
        }
        places[i] = *place;
    }
    return places;
}

} // namespace tarvelle::platform
