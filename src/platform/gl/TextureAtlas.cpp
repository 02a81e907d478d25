/*
 * Packs images into one square and answers with the texture coordinates of each, passing the
 * pixels on without keeping them. AddImage, AddAlpha and RegionOf first ask the packer for a
 * place, then build a block for the uploader and turn the place into a region. RegionOf also
 * remembers its textures by address, so a later call only looks the region up; when the packer has
 * no room, ReuseRoom drops a remembered texture and hands over its slot. That choice rests on the
 * frame counter, so BeginFrame has to run before a new frame asks for regions.
 */
#include "platform/gl/TextureAtlas.h"

#include "engine/Log.h"

#include <algorithm>

namespace tarvelle::platform {

namespace {

constexpr int WhiteSide = 4;

} // namespace

TextureAtlas::TextureAtlas(int size, Uploader upload)
    : _size(size), _packer(size, size, Padding), _upload(std::move(upload)) {
    const std::vector<engine::Color32> white(WhiteSide * WhiteSide, engine::Color32{255, 255, 255, 255});
    const auto region = AddImage(WhiteSide, WhiteSide, white);
    // Sampled at its middle, so filtering never reaches the transparent border.
    const float middleU = (region->u0 + region->u1) * 0.5f;
    const float middleV = (region->v0 + region->v1) * 0.5f;
    // Both corners are the same point, so a quad of whatever size reads one spot: a block at
    // pixels 0 to 4 gives 2 / size.
    _white = {middleU, middleV, middleU, middleV};
}

std::optional<AtlasPlace> TextureAtlas::Place(int width, int height) {
    return _packer.Add({width, height});
}

AtlasRegion TextureAtlas::RegionFor(const AtlasPlace& place) const {
    const float s = static_cast<float>(_size);
    // In a 2048 pixel atlas, x 512 and width 128 give u0 0.25 and u1 0.3125. The repeated edge
    // lies outside the region.
    return {static_cast<float>(place.x) / s, static_cast<float>(place.y) / s,
            static_cast<float>(place.x + place.width) / s, static_cast<float>(place.y + place.height) / s};
}

std::optional<AtlasRegion> TextureAtlas::AddImage(int width, int height,
                                                  std::span<const engine::Color32> pixels) {
    // Copy reads width × height pixels without checking, so a span of another length is turned
    // away before it uses up a place.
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
    const int x0 = std::max(place.x - 1, 0);
    const int y0 = std::max(place.y - 1, 0);
    const int x1 = std::min(place.x + width + 1, _size);
    const int y1 = std::min(place.y + height + 1, _size);
    // An 8 x 8 image at (10, 10) gives a 10 x 10 block starting at (9, 9). At x 0 there is no
    // column to the left, and the block is one narrower.
    const int blockWidth = x1 - x0;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(y1 - y0) * 4);
    for (int ty = y0; ty < y1; ++ty) {
        // Rows outside the image take the nearest one inside: with y 10 and height 8, row 9 reads
        // image row 0 and row 18 reads image row 7.
        const int sy = std::clamp(ty - place.y, 0, height - 1);
        std::uint8_t* out = &block[static_cast<std::size_t>(ty - y0) * static_cast<std::size_t>(blockWidth) * 4];
        for (int tx = x0; tx < x1; ++tx, out += 4) {
            const engine::Color32 c =
                pixels[static_cast<std::size_t>(sy) * width + std::clamp(tx - place.x, 0, width - 1)];
            auto premultiply = [&](std::uint8_t v) {
                // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 =
                // 100.
                return static_cast<std::uint8_t>((v * c.a + 127) / 255);
            };
            out[0] = premultiply(c.r);
            out[1] = premultiply(c.g);
            out[2] = premultiply(c.b);
            out[3] = c.a;
        }
    }
    if (_upload) {
        // The bytes die with this call, so the uploader has to use or copy them before it returns.
        _upload({x0, y0, blockWidth, y1 - y0, block});
    }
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
    // Unlike in Copy, the block is exactly the image: no edge is repeated into the gap around it.
    std::vector<std::uint8_t> block(alpha.size() * 4);
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        std::fill_n(&block[i * 4], 4, alpha[i]);
    }
    if (_upload) {
        _upload({place->x, place->y, width, height, block});
    }
    return RegionFor(*place);
}

// The reference may point into _textures. Adding entries leaves it valid, but ReuseRoom can erase
// the entry behind it, so copy the region rather than keep it across calls.
const AtlasRegion& TextureAtlas::RegionOf(const std::shared_ptr<const engine::Texture>& texture) {
    if (!texture) {
        return _white;
    }
    if (const auto it = _textures.find(texture.get()); it != _textures.end()) {
        it->second.lastFrame = _frame;
        return it->second.region;
    }
    const int width = texture->Width();
    const int height = texture->Height();
    auto place = Place(width, height);
    AtlasPlace slot = place.value_or(AtlasPlace{});
    if (!place) {
        // slot becomes the whole room taken over, while the place is only the part this image
        // covers; for a place fresh from the packer the two are equal.
        place = ReuseRoom(width, height, slot);
    }
    if (!place) {
        if (!_reportedFull) {
            _reportedFull = true;
            engine::Log::Error("The texture atlas is full: texture '" + texture->name + "' (" +
                               std::to_string(width) + " x " + std::to_string(height) +
                               ") and any later one are drawn plain white. Make fewer or smaller textures.");
        }
        // Nothing is remembered for this texture, so the next call tries again and succeeds once
        // some room can be reused.
        return _white;
    }
    texture->UsePixels([&](std::span<const engine::Color32> pixels) { Copy(*place, pixels); });
    Entry entry{texture, RegionFor(*place), *place, slot, _frame, false};
    return _textures.emplace(texture.get(), std::move(entry)).first->second.region;
}

std::optional<AtlasPlace> TextureAtlas::ReuseRoom(int width, int height, AtlasPlace& slot) {
    auto best = _textures.end();
    bool bestUnheld = false;
    for (auto it = _textures.begin(); it != _textures.end(); ++it) {
        const Entry& entry = it->second;
        // A count of one means that only this entry still holds the texture.
        const bool unheld = entry.texture.use_count() == 1;
        // A held texture drawn in this frame is passed over, since its coordinates may already be
        // in use for the picture being built.
        if (entry.permanent || entry.slot.width < width || entry.slot.height < height ||
            (!unheld && entry.lastFrame >= _frame)) {
            continue;
        }
        // A texture no one holds goes first: one only not drawn lately may be drawn again.
        const int area = entry.slot.width * entry.slot.height;
        // Unheld beats held whatever the size, and among equals the smaller slot wins: an unheld
        // 64 x 64 slot is taken before a held 32 x 32 one.
        if (best == _textures.end() || (unheld && !bestUnheld) ||
            (unheld == bestUnheld && area < best->second.slot.width * best->second.slot.height)) {
            best = it;
            bestUnheld = unheld;
        }
    }
    if (best == _textures.end()) {
        return std::nullopt;
    }
    slot = best->second.slot;
    // The slot is copied out first because erasing destroys the entry, and the texture with it
    // when nothing else holds it.
    _textures.erase(best);
    return AtlasPlace{slot.x, slot.y, width, height};
}

// ReuseRoom looks only at _textures, so the permanent mark has to be set on the entry there as
// well as on the one in _named. When the atlas is full there is no such entry, and the name then
// stands for the white region.
void TextureAtlas::AddNamed(const std::string& name, const std::shared_ptr<const engine::Texture>& texture) {
    const AtlasRegion region = RegionOf(texture);
    const auto it = _textures.find(texture.get());
    if (it != _textures.end()) {
        it->second.permanent = true;
    }
    // Using a name again replaces what it finds, but the earlier texture keeps its place in the
    // atlas.
    _named[name] = Entry{texture, region, it != _textures.end() ? it->second.place : AtlasPlace{}, {}, 0, true};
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
