// The one texture every frame is drawn from: images placed side by side in a square of
// premultiplied RGBA pixels, with the place of each image as texture coordinates. Images the
// game makes while it runs are added when first drawn; the renderer uploads what changed.
#pragma once

#include "engine/Math.h"
#include "engine/Texture.h"
#include "platform/gl/AtlasPacker.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvelle::platform {

// Texture coordinates run from 0 to 1 over the atlas, v up like the images' rows.
struct AtlasRegion {
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
};

class TextureAtlas {
public:
    // Pixels between neighbouring images: each image's edge is repeated into one of them.
    static constexpr int Padding = 2;

    explicit TextureAtlas(int size);

    [[nodiscard]] int Size() const { return _size; }
    // An opaque white block: plain rectangles and unmasked drawing read it.
    [[nodiscard]] const AtlasRegion& White() const { return _white; }

    // Places an image given as RGBA rows from the bottom; null when the atlas is full.
    [[nodiscard]] std::optional<AtlasRegion> AddImage(int width, int height,
                                                      std::span<const engine::Color32> pixels);
    // Places a one-channel image (glyph distances) as its value in every channel, not
    // premultiplied: the text shader reads the distance from the alpha.
    [[nodiscard]] std::optional<AtlasRegion> AddAlpha(int width, int height,
                                                      std::span<const std::uint8_t> alpha);

    // The region of a texture, adding it on first use. When the atlas is full, the place of a texture
    // nothing draws any more (only the atlas holds it) is taken over; White() when there is none
    // big enough either (logged once).
    const AtlasRegion& RegionOf(const std::shared_ptr<const engine::Texture>& texture);
    // Images the renderer draws for sprites without pixels of their own, found by sprite name.
    void AddNamed(const std::string& name, const std::shared_ptr<const engine::Texture>& texture);
    // Null when no image has the name.
    [[nodiscard]] const AtlasRegion* FindNamed(const std::string& name) const;
    [[nodiscard]] const engine::Texture* NamedTexture(const std::string& name) const;

    // Premultiplied RGBA bytes, row 0 at the bottom.
    [[nodiscard]] std::span<const std::uint8_t> Pixels() const { return _pixels; }
    // The rows changed since the last call of ClearChanges, as [first, end); empty when none.
    [[nodiscard]] int ChangedFirstRow() const { return _changedFirst; }
    [[nodiscard]] int ChangedEndRow() const { return _changedEnd; }
    void ClearChanges();
    [[nodiscard]] std::size_t TextureCount() const { return _textures.size(); }

private:
    [[nodiscard]] std::optional<AtlasPlace> Place(int width, int height);
    // Takes the smallest place of a texture no one else holds that the size fits in.
    [[nodiscard]] std::optional<AtlasPlace> ReuseUnheldPlace(int width, int height);
    void Copy(const AtlasPlace& place, std::span<const engine::Color32> pixels);
    [[nodiscard]] AtlasRegion RegionFor(const AtlasPlace& place) const;
    void MarkChanged(int firstRow, int endRow);

    struct Entry {
        std::shared_ptr<const engine::Texture> texture; // kept so its address is never reused
        AtlasRegion region;
        AtlasPlace place;
    };

    int _size;
    AtlasPacker _packer;
    std::vector<std::uint8_t> _pixels;
    AtlasRegion _white;
    std::unordered_map<const engine::Texture*, Entry> _textures;
    std::unordered_map<std::string, Entry> _named;
    int _changedFirst = 0;
    int _changedEnd = 0;
    bool _reportedFull = false;
};

} // namespace tarvelle::platform
