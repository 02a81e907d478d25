/*
 * Paints shapes into small textures and probes single pixels. The first test reads only alpha, to
 * check coverage inside, outside and on the edges of shapes; the second reads colours, to check
 * blending and the direction of a gradient. Row 0 is the bottom of a texture, and a pixel's centre
 * lies half a unit beyond its indices.
 */
#include "engine/TexturePainter.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace tarvelle::engine {
namespace {

constexpr Color32 White{255, 255, 255, 255};

TEST(TexturePainterTest, ShapesCoverTheirInsideFadeAtTheEdgeAndLeaveTheRest) {
    struct Probe {
        int x;
        int y;
        int minAlpha;
        int maxAlpha;
    };
    struct Case {
        const char* name;
        std::shared_ptr<Texture> texture;
        std::vector<Probe> probes;
    };
    // Starts fully transparent, so any alpha found later was put there by the painter.
    auto segment = std::make_shared<Texture>(64, 64, Color32{255, 255, 255, 0});
    TexturePainter(*segment).FillRingSegment({32, 32}, 32, 20, 0, 90, White); // the upper right quarter
    auto triangle = std::make_shared<Texture>(32, 32, Color32{255, 255, 255, 0});
    const std::array<Vector2, 3> corners = {Vector2{0, 0}, Vector2{32, 0}, Vector2{0, 32}};
    TexturePainter(*triangle).FillPolygon(corners, White);
    // Edge probes allow a range because their pixels are partly covered. The centre of pixel (16,
    // 15) is (16.5, 15.5), whose sum of 32 puts it right on the triangle's slanted side, so about
    // half coverage is expected. Disc pixel (9, 9) is about 31.8 from the middle, at the rim. The
    // glow's probe halfway out must be well below half alpha.
    const std::vector<Case> cases = {
        {"disc",
         TexturePainter::Disc(64),
         {{32, 32, 255, 255}, {0, 0, 0, 0}, {63, 63, 0, 0}, {9, 9, 60, 230}}},
        {"ring", TexturePainter::Ring(64, 8.0f), {{32, 32, 0, 0}, {32, 60, 255, 255}, {3, 32, 255, 255}}},
        {"segment",
         segment,
         {{32 + 18, 32 + 18, 255, 255}, {32 - 18, 32 + 18, 0, 0}, {32 + 18, 32 - 18, 0, 0}}},
        {"triangle", triangle, {{4, 4, 255, 255}, {28, 28, 0, 0}, {16, 15, 80, 176}}},
        {"glow", TexturePainter::Glow(64, 2.0f), {{32, 32, 230, 255}, {32, 48, 40, 90}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(p.x) + ", " + std::to_string(p.y));
            const int alpha = c.texture->GetPixel32(p.x, p.y).a;
            EXPECT_GE(alpha, p.minAlpha);
            EXPECT_LE(alpha, p.maxAlpha);
        }
    }
}

TEST(TexturePainterTest, PaintIsLaidOverWhatIsThereAndGradientsRunBottomToTop) {
    Texture texture(4, 8, Color32{0, 0, 255, 255});
    TexturePainter painter(texture);
    // Alpha 128 is a weight of about 0.502, so red becomes 255 * 0.502 = 128 and the blue beneath
    // keeps 127. The result stays opaque because the texture already was.
    painter.FillRect(0, 0, 2, 8, Color32{255, 0, 0, 128});
    const Color32 mixed = texture.GetPixel32(0, 0);
    EXPECT_NEAR(mixed.r, 128, 1);
    EXPECT_NEAR(mixed.b, 127, 1);
    EXPECT_EQ(mixed.a, 255);
    EXPECT_EQ(texture.GetPixel32(3, 0), (Color32{0, 0, 255, 255})) << "outside the rectangle";
    // Both colours are opaque, so nothing of the earlier paint shows through.
    painter.VerticalGradient({0, 0, 0, 255}, {255, 255, 255, 255});
    EXPECT_EQ(texture.GetPixel32(2, 0), (Color32{0, 0, 0, 255}));
    EXPECT_EQ(texture.GetPixel32(2, 7), (Color32{255, 255, 255, 255}));
    // The middle rows must rise too, which two flat halves would also pass, while a reversed
    // gradient would not.
    EXPECT_LT(texture.GetPixel32(2, 3).r, texture.GetPixel32(2, 4).r);
}

} // namespace
} // namespace tarvelle::engine
