/*
 * Exercises the rectangle packer through the places it returns, and the texture atlas through the
 * regions it hands out. Where pixels matter, the atlas gets a callback that writes each uploaded
 * block into a CPU-side image, and the test turns the returned region back into pixel positions to
 * read that image. Asking for a region is what places a texture, so the order of the RegionOf,
 * reset and BeginFrame calls decides which picture holds the room. A refusal shows as the White
 * region itself, compared by address, and as a captured log line.
 */
#include "engine/Log.h"
#include "engine/Texture.h"
#include "platform/gl/AtlasPacker.h"
#include "platform/gl/TextureAtlas.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

namespace tarvelle::platform {
namespace {

using engine::Color32;

// What the GPU's texture would hold: the blocks the atlas uploads, written into an image of its size.
struct UploadedImage {
    explicit UploadedImage(int atlasSide)
        : side(atlasSide), bytes(static_cast<std::size_t>(atlasSide) * atlasSide * 4, 0) {}

    // The callback captures this, so the image must outlive the atlas that uses it and must not be
    // moved. The tests declare the image before the atlas, which is therefore destroyed first.
    TextureAtlas::Uploader Uploader() {
        return [this](const AtlasBlock& block) {
            ++blocks;
            for (int y = 0; y < block.height; ++y) {
                // A block's rows are packed at block.width * 4 bytes, while the image's rows lie
                // side * 4 bytes apart, so each row is copied on its own. In a 128-wide image, row
                // 1 of a block placed at (2, 0) starts at byte (1 * 128 + 2) * 4 = 520.
                std::copy_n(block.rgba.data() + static_cast<std::size_t>(y) * block.width * 4,
                            static_cast<std::size_t>(block.width) * 4,
                            bytes.data() + (static_cast<std::size_t>(block.y + y) * side + block.x) * 4);
            }
        };
    }
    [[nodiscard]] Color32 At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * side + x) * 4;
        return Color32{bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]};
    }

    int side;
    std::vector<std::uint8_t> bytes;
    int blocks = 0;
};

// No two places come closer than the padding, and each keeps the padding to the edges.
void ExpectPackedApart(const std::vector<AtlasPlace>& places, const std::vector<AtlasSize>& sizes, int side,
                       int padding) {
    // Stops the helper before sizes[i] could be read past its end. A fatal assertion returns from
    // this function only, so the calling test goes on.
    ASSERT_EQ(places.size(), sizes.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const AtlasPlace& a = places[i];
        EXPECT_EQ(a.width, sizes[i].width);
        EXPECT_EQ(a.height, sizes[i].height);
        EXPECT_GE(a.x, padding);
        EXPECT_GE(a.y, padding);
        EXPECT_LE(a.x + a.width + padding, side);
        EXPECT_LE(a.y + a.height + padding, side);
        for (std::size_t j = i + 1; j < places.size(); ++j) {
            const AtlasPlace& b = places[j];
            // One clear side is enough, and neighbours share a single padding. With padding 2, a
            // 30-wide rectangle at x = 2 lets one beside it start at x = 34 or later.
            const bool apart = a.x + a.width + padding <= b.x || b.x + b.width + padding <= a.x ||
                               a.y + a.height + padding <= b.y || b.y + b.height + padding <= a.y;
            EXPECT_TRUE(apart) << "places " << i << " and " << j << " overlap or touch";
        }
    }
}

TEST(AtlasPackerTest, PackedRectanglesNeverOverlapAndStayInside) {
    struct Case {
        const char* name;
        int side;
        int padding;
        std::vector<AtlasSize> sizes;
    };
    // The fixed seed repeats the same 300 sizes on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> small(1, 40);
    std::vector<AtlasSize> glyphLike;
    for (int i = 0; i < 300; ++i) {
        glyphLike.push_back({small(random), small(random)});
    }
    // Two cases leave no slack at all: 64 - 2 * 2 = 60 fills the inside exactly, and four 16-pixel
    // squares cover the whole of 32 * 32.
    const std::vector<Case> cases = {
        {"one exactly filling the inside", 64, 2, {{60, 60}}},
        {"glyph-like mix", 512, 2, glyphLike},
        {"tall and wide together", 256, 1, {{250, 10}, {10, 200}, {100, 100}, {120, 40}, {3, 3}}},
        {"no padding", 32, 0, {{16, 16}, {16, 16}, {16, 16}, {16, 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AtlasPacker packer(c.side, c.side, c.padding);
        const auto places = packer.Pack(c.sizes);
        ASSERT_TRUE(places.has_value());
        ExpectPackedApart(*places, c.sizes, c.side, c.padding);
    }
}

TEST(AtlasPackerTest, ASetThatCannotFitIsRefusedWholeAndLeavesThePackerEmpty) {
    AtlasPacker packer(64, 64, 2);
    // One square fits but two do not, side by side or stacked: 2 + 30 + 2 + 30 + 2 = 66 exceeds
    // 64. A square left behind by the refusal would also block the 60 by 60 one below.
    const std::vector<AtlasSize> tooMany = {{30, 30}, {30, 30}, {30, 30}};
    EXPECT_FALSE(packer.Pack(tooMany).has_value());
    EXPECT_EQ(packer.UsedHeight(), 2);
    const std::vector<AtlasSize> fits = {{60, 60}};
    EXPECT_TRUE(packer.Pack(fits).has_value());
    EXPECT_FALSE(packer.Add({61, 1}).has_value()) << "wider than the inside";
    EXPECT_FALSE(packer.Add({0, 5}).has_value()) << "no area";
}

TEST(AtlasPackerTest, ARefusedRectangleLeavesRoomForSmallerOnes) {
    AtlasPacker packer(100, 100, 0);
    ASSERT_TRUE(packer.Add({60, 80}).has_value());
    // Too tall for a new row above the first; must not close the first row either.
    EXPECT_FALSE(packer.Add({50, 30}).has_value());
    // The first row has 100 - 60 = 40 pixels left, exactly this width.
    const auto beside = packer.Add({40, 80});
    ASSERT_TRUE(beside.has_value());
    EXPECT_EQ(beside->x, 60);
    EXPECT_EQ(beside->y, 0);
}

TEST(TextureAtlasTest, TexturesLandPremultipliedWhereTheirRegionsSayAndOnlyOnce) {
    UploadedImage gpu(128);
    TextureAtlas atlas(128, gpu.Uploader());
    auto red = std::make_shared<engine::Texture>(8, 4, Color32{255, 0, 0, 255});
    auto halfGreen = std::make_shared<engine::Texture>(4, 8, Color32{0, 255, 0, 128});
    // An opaque pixel among half-transparent ones marks the bottom left corner, and full alpha
    // leaves its colour unchanged by the multiplication.
    halfGreen->SetPixel(0, 0, Color32{10, 20, 30, 255});
    const AtlasRegion r = atlas.RegionOf(red);
    const AtlasRegion g = atlas.RegionOf(halfGreen);
    EXPECT_EQ(atlas.TextureCount(), 2u);
    EXPECT_EQ(atlas.RegionOf(red).u0, r.u0) << "a texture is placed once";
    EXPECT_EQ(atlas.TextureCount(), 2u);
    EXPECT_NEAR((r.u1 - r.u0) * 128.0f, 8.0f, 1e-4f);
    EXPECT_NEAR((r.v1 - r.v0) * 128.0f, 4.0f, 1e-4f);
    const bool apart = r.u1 <= g.u0 || g.u1 <= r.u0 || r.v1 <= g.v0 || g.v1 <= r.v0;
    EXPECT_TRUE(apart);

    // Offsets count from the region's lower left pixel and may be negative or reach past its size,
    // which is how the repeated edges are read.
    auto pixel = [&](const AtlasRegion& region, int x, int y) {
        return gpu.At(static_cast<int>(region.u0 * 128.0f) + x, static_cast<int>(region.v0 * 128.0f) + y);
    };
    EXPECT_EQ(pixel(r, 7, 3), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(pixel(g, 3, 7), (Color32{0, 128, 0, 128})) << "colour times alpha";
    EXPECT_EQ(pixel(g, 0, 0), (Color32{10, 20, 30, 255})) << "row 0 is the texture's bottom row";
    // Edges repeat one pixel outwards, so filtering at a sprite's border does not fade it.
    EXPECT_EQ(pixel(r, -1, 2), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(pixel(r, 8, 4), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(pixel(g, -1, -1), (Color32{10, 20, 30, 255}));
    // The two-pixel gap to the right neighbour holds one edge of each, neither over the other.
    ASSERT_NEAR(g.u0 - r.u1, 2.0f / 128.0f, 1e-6f);
    // Red is 8 wide, so offset 8 holds its own repeated edge and offset 9 the green texture's left
    // edge.
    EXPECT_EQ(pixel(r, 9, 2), (Color32{0, 128, 0, 128}));
    const AtlasRegion& white = atlas.White();
    // The lambda reads u0 and v0 only, so the far corner can stay zero.
    EXPECT_EQ(pixel({white.u0 - 1.0f / 128.0f, white.v0 - 1.0f / 128.0f, 0, 0}, 0, 0),
              (Color32{255, 255, 255, 255}));
}

TEST(TextureAtlasTest, AFullAtlasDrawsLaterTexturesWhiteAndSaysSoOnce) {
    engine::ScopedLogCapture log;
    TextureAtlas atlas(32);
    auto big = std::make_shared<engine::Texture>(40, 40);
    auto alsoBig = std::make_shared<engine::Texture>(30, 30);
    // RegionOf returns a reference, so equal addresses prove the shared White region was given,
    // not a region that merely has equal values.
    EXPECT_EQ(&atlas.RegionOf(big), &atlas.White());
    EXPECT_EQ(&atlas.RegionOf(alsoBig), &atlas.White());
    int errors = 0;
    for (const auto& line : log.Lines()) {
        errors += line.level == engine::LogLevel::Error ? 1 : 0;
    }
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log.Contains("atlas is full", engine::LogLevel::Error));
}

TEST(TextureAtlasTest, AFullAtlasGivesTheRoomOfATextureNoOneHoldsAnyMoreToANewOne) {
    engine::ScopedLogCapture log;
    UploadedImage gpu(64);
    TextureAtlas atlas(64, gpu.Uploader());
    auto first = std::make_shared<engine::Texture>(40, 40, Color32{255, 0, 0, 255});
    // Copied by value, so it can still be compared after the room has passed to another texture.
    const AtlasRegion old = atlas.RegionOf(first);
    // With the first in place there is no room beside it (40 + 36 = 76 > 64) or above it (40 + 30
    // = 70 > 64).
    auto second = std::make_shared<engine::Texture>(36, 30, Color32{0, 0, 255, 255});
    EXPECT_EQ(&atlas.RegionOf(second), &atlas.White()) << "the first is still held, so there is no room";
    first.reset(); // a level change dropped it: only the atlas holds it now
    auto third = std::make_shared<engine::Texture>(36, 30, Color32{0, 255, 0, 255});
    const AtlasRegion reused = atlas.RegionOf(third);
    EXPECT_NE(&atlas.RegionOf(third), &atlas.White());
    EXPECT_EQ(reused.u0, old.u0);
    EXPECT_EQ(reused.v0, old.v0);
    // The region has the new texture's width of 36, not the 40 of the room it took over.
    EXPECT_NEAR((reused.u1 - reused.u0) * 64.0f, 36.0f, 1e-4f);
    const Color32 corner = gpu.At(static_cast<int>(reused.u0 * 64.0f), static_cast<int>(reused.v0 * 64.0f));
    EXPECT_EQ(corner, (Color32{0, 255, 0, 255})) << "the new pixels are uploaded in place";
    // The first texture is forgotten, the second was never placed, and White is not counted.
    EXPECT_EQ(atlas.TextureCount(), 1u);
}

} // namespace
} // namespace tarvelle::platform

namespace tarvelle::platform {
namespace {

// Menus keep their pictures for good, so a long session can fill the atlas with pictures still
// held: the room of one no frame has drawn since the last began is taken, and it is painted again
// when it is drawn later.
TEST(TextureAtlasTest, AFullAtlasTakesTheRoomOfAHeldPictureNotDrawnThisFrame) {
    engine::ScopedLogCapture log;
    UploadedImage gpu(64);
    TextureAtlas atlas(64, gpu.Uploader());
    int paints = 0;
    // The paint callback only counts its calls; the pixels checked below come from the fill colour
    // passed to Deferred.
    auto picture = [&paints](Color32 colour) {
        return engine::Texture::Deferred(40, 40, colour, [&paints](engine::Texture&) { ++paints; });
    };
    const auto menu = picture({255, 0, 0, 255});
    const auto match = picture({0, 255, 0, 255});
    atlas.BeginFrame();
    const AtlasRegion menuRoom = atlas.RegionOf(menu);
    EXPECT_EQ(&atlas.RegionOf(match), &atlas.White()) << "the menu's picture is drawn in this very frame";

    // A new frame in which the menu's picture has not been asked for yet, so its room may now be
    // taken.
    atlas.BeginFrame();
    const AtlasRegion matchRoom = atlas.RegionOf(match);
    EXPECT_EQ(matchRoom.u0, menuRoom.u0);
    EXPECT_EQ(matchRoom.v0, menuRoom.v0);
    EXPECT_EQ(gpu.At(static_cast<int>(matchRoom.u0 * 64.0f), static_cast<int>(matchRoom.v0 * 64.0f)),
              (Color32{0, 255, 0, 255}));
    EXPECT_FALSE(menu->HoldsPixels()) << "the atlas keeps no picture";

    atlas.BeginFrame();
    const AtlasRegion again = atlas.RegionOf(menu);
    EXPECT_EQ(again.u0, menuRoom.u0) << "drawn again, it takes the room back";
    EXPECT_EQ(gpu.At(static_cast<int>(again.u0 * 64.0f), static_cast<int>(again.v0 * 64.0f)),
              (Color32{255, 0, 0, 255}));
    // Menu, match, then menu again. The refused request in the first frame painted nothing.
    EXPECT_EQ(paints, 3) << "painted each time it was placed, never kept";
    EXPECT_EQ(log.Lines().size(), 1u) << "only the first refusal says the atlas is full";
}

} // namespace
} // namespace tarvelle::platform
