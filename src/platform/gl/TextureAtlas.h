// The one texture every frame is drawn from: images placed side by side in a square of
// premultiplied RGBA pixels, with the place of each image as texture coordinates. Images the
// game makes while it runs are added when first drawn.
//
// The atlas keeps no copy of its pixels: each image is painted (a deferred texture paints only
// now), turned into its premultiplied block and handed to the uploader at once, and let go.
#pragma once

#include "engine/Math.h"
#include "engine/Texture.h"
#include "platform/gl/AtlasPacker.h"

#include <cstdint>
#include <functional>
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

// A block of the atlas to write: premultiplied RGBA rows from the bottom, width × height of them.
struct AtlasBlock {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    std::span<const std::uint8_t> rgba;
};

class TextureAtlas {
public:
    // Pixels between neighbouring images: each image's edge is repeated into one of them.
    static constexpr int Padding = 2;
    // Writes a block into the texture (the GPU's); without one, blocks are dropped (tests of places).
    using Uploader = std::function<void(const AtlasBlock&)>;

    explicit TextureAtlas(int size, Uploader upload = {});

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

    // Counts frames, so the atlas knows which images the frame being built draws.
    void BeginFrame() { ++_frame; }
    // The region of a texture, adding it on first use. When the atlas is full, the place of a
    // texture nothing holds any more, or else of one no frame has drawn since the last one began,
    // is taken over (the texture is painted again if it is drawn later); White() when there is
    // none big enough either (logged once).
    const AtlasRegion& RegionOf(const std::shared_ptr<const engine::Texture>& texture);
    // Images the renderer draws for sprites without pixels of their own, found by sprite name.
    // They keep their places for good.
    void AddNamed(const std::string& name, const std::shared_ptr<const engine::Texture>& texture);
    // Null when no image has the name.
    [[nodiscard]] const AtlasRegion* FindNamed(const std::string& name) const;
    [[nodiscard]] const engine::Texture* NamedTexture(const std::string& name) const;

    [[nodiscard]] std::size_t TextureCount() const { return _textures.size(); }

private:
    struct Entry {
        std::shared_ptr<const engine::Texture> texture; // kept so its address is never reused
        AtlasRegion region;
        AtlasPlace place;
        // The room the entry took when it was placed: a later image may take all of it.
        AtlasPlace slot;
        long long lastFrame = 0;
        bool permanent = false;
    };

    [[nodiscard]] std::optional<AtlasPlace> Place(int width, int height);
    // Takes the smallest room of a texture that is held by nothing else, or else drawn before this
    // frame, that the size fits in.
    [[nodiscard]] std::optional<AtlasPlace> ReuseRoom(int width, int height, AtlasPlace& slot);
    void Copy(const AtlasPlace& place, std::span<const engine::Color32> pixels);
    [[nodiscard]] AtlasRegion RegionFor(const AtlasPlace& place) const;

    int _size;
    AtlasPacker _packer;
    Uploader _upload;
    AtlasRegion _white;
    std::unordered_map<const engine::Texture*, Entry> _textures;
    std::unordered_map<std::string, Entry> _named;
    long long _frame = 1;
    bool _reportedFull = false;
};

} // namespace tarvelle::platform
