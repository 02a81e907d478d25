/*
 * Packs many images into one pixel buffer and remembers where each went. An image takes a place
 * from the packer, is copied into the buffer, and the touched rows widen a pending range that the
 * user of the class reads and then clears with ClearChanges. Textures are keyed by address and can
 * lose their place to a newer one once the atlas is their last holder; images added through
 * AddImage or AddAlpha have no such entry and keep their place.
 */
#include "platform/gl/TextureAtlas.h"

#include "engine/Log.h"

#include <algorithm>

namespace tarvelle::platform {

namespace {

// Four pixels a side put the middle two pixels from each edge, where linear filtering blends
// pixels 1 and 2 of 0 to 3, both white.
constexpr int WhiteSide = 4;

} // namespace

TextureAtlas::TextureAtlas(int size)
    : _size(size), _packer(size, size, Padding), _pixels(static_cast<std::size_t>(size) * size * 4, 0) {
    // The white block goes in first, so White() is valid before any other image is added. The size
    // must leave room for it.
    const std::vector<engine::Color32> white(WhiteSide * WhiteSide, engine::Color32{255, 255, 255, 255});
    const auto region = AddImage(WhiteSide, WhiteSide, white);
    // Sampled at its middle, so filtering never reaches the transparent border.
    const float middleU = (region->u0 + region->u1) * 0.5f;
    const float middleV = (region->v0 + region->v1) * 0.5f;
    // Both corners are the same point, so a rectangle of any size reads one spot of white.
    _white = {middleU, middleV, middleU, middleV};
}

std::optional<AtlasPlace> TextureAtlas::Place(int width, int height) {
    return _packer.Add({width, height});
}

// With a size of 1024, a place at x 256 that is 128 wide gives u0 = 0.25 and u1 = 0.375. Row 0 is
// v = 0, so nothing is flipped.
AtlasRegion TextureAtlas::RegionFor(const AtlasPlace& place) const {
    const float s = static_cast<float>(_size);
    return {static_cast<float>(place.x) / s, static_cast<float>(place.y) / s,
            static_cast<float>(place.x + place.width) / s, static_cast<float>(place.y + place.height) / s};
}

// Keeps one range that spans all changes: rows [0, 5) and then [100, 104) become [0, 104). An
// empty range is replaced, not merged, or its zeros would drag every change down to row 0.
void TextureAtlas::MarkChanged(int firstRow, int endRow) {
    if (_changedEnd <= _changedFirst) {
        _changedFirst = firstRow;
        _changedEnd = endRow;
        return;
    }
    _changedFirst = std::min(_changedFirst, firstRow);
    _changedEnd = std::max(_changedEnd, endRow);
}

void TextureAtlas::ClearChanges() {
    _changedFirst = 0;
    _changedEnd = 0;
}

std::optional<AtlasRegion> TextureAtlas::AddImage(int width, int height,
                                                  std::span<const engine::Color32> pixels) {
    // Checked before Place, so a mismatched image uses up no room.
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return std::nullopt;
    }
    const auto place = Place(width, height);
    if (!place) {
        return std::nullopt;
    }
    Copy(*place, pixels);
    return RegionFor(*place);
}

void TextureAtlas::Copy(const AtlasPlace& place, std::span<const engine::Color32> pixels) {
    const int width = place.width;
    const int height = place.height;
    // The edge pixels are repeated one pixel outwards, into the gap to the neighbours, so that
    // filtering at the border of an image reads the image as a lone clamped texture would.
    for (int y = -1; y <= height; ++y) {
        const int sy = std::clamp(y, 0, height - 1);
        const int ty = place.y + y;
        if (ty < 0 || ty >= _size) {
            continue;
        }
        for (int x = -1; x <= width; ++x) {
            const int tx = place.x + x;
            if (tx < 0 || tx >= _size) {
                continue;
            }
            const engine::Color32 c =
                pixels[static_cast<std::size_t>(sy) * width + std::clamp(x, 0, width - 1)];
            // Adding 127 rounds to the nearest value: 150 at alpha 100 is 58.8, and (15000 + 127)
            // / 255 gives 59.
            auto premultiply = [&](std::uint8_t v) {
                return static_cast<std::uint8_t>((v * c.a + 127) / 255);
            };
            std::uint8_t* out = &_pixels[(static_cast<std::size_t>(ty) * _size + tx) * 4];
            out[0] = premultiply(c.r);
            out[1] = premultiply(c.g);
            out[2] = premultiply(c.b);
            out[3] = c.a;
        }
    }
    // The repeated edge rows count too: an image at y 10 with height 4 writes rows 9 to 14, marked
    // as [9, 15).
    MarkChanged(std::max(place.y - 1, 0), std::min(place.y + height + 1, _size));
}

std::optional<AtlasRegion> TextureAtlas::AddAlpha(int width, int height,
                                                  std::span<const std::uint8_t> alpha) {
    if (alpha.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        return std::nullopt;
    }
    const auto place = Place(width, height);
    if (!place) {
        return std::nullopt;
    }
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = &_pixels[(static_cast<std::size_t>(place->y + y) * _size + place->x) * 4];
        for (int x = 0; x < width; ++x) {
            const std::uint8_t v = alpha[static_cast<std::size_t>(y) * width + x];
            std::fill_n(row + x * 4, 4, v);
        }
    }
    // No edges are repeated here, so only the image's own rows have changed.
    MarkChanged(place->y, place->y + height);
    return RegionFor(*place);
}

const AtlasRegion& TextureAtlas::RegionOf(const std::shared_ptr<const engine::Texture>& texture) {
    if (!texture) {
        return _white;
    }
    // Found by address alone: pixels changed after the first use are not copied again.
    if (const auto it = _textures.find(texture.get()); it != _textures.end()) {
        return it->second.region;
    }
    const int width = texture->Width();
    const int height = texture->Height();
    auto place = Place(width, height);
    if (!place) {
        place = ReuseUnheldPlace(width, height);
    }
    if (!place) {
        // Logged once, but the white result is not stored, so a later call tries again and can
        // succeed when a place has come free.
        if (!_reportedFull) {
            _reportedFull = true;
            engine::Log::Error("The texture atlas is full: texture '" + texture->name + "' (" +
                               std::to_string(width) + " x " + std::to_string(height) +
                               ") and any later one are drawn plain white. Make fewer or smaller textures.");
        }
        return _white;
    }
    Copy(*place, texture->Pixels());
    // The returned reference survives later additions, but ends when ReuseUnheldPlace erases the
    // entry.
    return _textures.emplace(texture.get(), Entry{texture, RegionFor(*place), *place}).first->second.region;
}

std::optional<AtlasPlace> TextureAtlas::ReuseUnheldPlace(int width, int height) {
    auto best = _textures.end();
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        const AtlasPlace& p = it->second.place;
        // A count of 1 is the entry's own pointer. For a 30 x 30 image, a free 32 x 40 place (1280
        // pixels) wins over a 64 x 64 one (4096).
        if (it->second.texture.use_count() == 1 && p.width >= width && p.height >= height &&
            (best == _textures.end() ||
             p.width * p.height < best->second.place.width * best->second.place.height)) {
            best = it;
        }
    }
    if (best == _textures.end()) {
        return std::nullopt;
    }
    // Read out before the erase, which ends the entry and releases its texture.
    const AtlasPlace reused{best->second.place.x, best->second.place.y, width, height};
    _textures.erase(best);
    return reused;
}

void TextureAtlas::AddNamed(const std::string& name, const std::shared_ptr<const engine::Texture>& texture) {
    const AtlasRegion region = RegionOf(texture);
    const auto it = _textures.find(texture.get());
    // The second pointer held here keeps the use count above 1, so a named image's place is not
    // taken over. A texture drawn as white has no entry, and gets an empty place.
    _named[name] = Entry{texture, region, it != _textures.end() ? it->second.place : AtlasPlace{}};
}

const AtlasRegion* TextureAtlas::FindNamed(const std::string& name) const {
    const auto it = _named.find(name);
    return it != _named.end() ? &it->second.region : nullptr;
}

const engine::Texture* TextureAtlas::NamedTexture(const std::string& name) const {
    const auto it = _named.find(name);
    return it != _named.end() ? it->second.texture.get() : nullptr;
}

} // namespace tarvelle::platform
