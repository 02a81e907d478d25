// The game's pictures, music and sounds are made only when something draws or plays them: a headless
// match makes none, and the colour a node reads under itself comes from the sky without painting it.
#include "engine/Texture.h"
#include "scenes/MusicLoop.h"
#include "scenes/SceneArt.h"
#include "scenes/SceneSounds.h"
#include "scenes/SkyPicture.h"
#include "support/TempFolder.h"
#include "measure/Scenario.h"
#include "measure/ScenarioRunner.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tarvelle {
namespace {

// Checks that pictures and sounds stay unmade until needed, and that the shortcuts used instead
// give the same result as making them. The proof rests on a running total of painted pixels,
// compared before and after, and on whether a texture or clip holds its data. The sky backgrounds,
// music and sounds are shared by the whole process, so a test that left one of them filled could
// fail another.
TEST(DeferredArtTest, AHeadlessMatchPaintsNoPictureAndSynthesisesNoSound) {
    const std::size_t paintedBefore = engine::Texture::PaintedPixels();
    // A level with a background, nodes of every kind and units in flight, played to its end.
    const sim::Scenario scenario = sim::ParseScenarioText(
        R"({"level": 12, "seed": 3, "humanBot": "Hard", "until": {"end": true, "maxGameSeconds": 120}})", ".");
    const testing::TempFolder data;
    const nlohmann::ordered_json report = sim::RunScenario(scenario, data.Path());
    // A match that stopped early would paint nothing for the wrong reason, so it must have run for
    // a while.
    ASSERT_GT(report.at("gameSeconds").get<double>(), 10.0);
    EXPECT_EQ(engine::Texture::PaintedPixels(), paintedBefore);
    EXPECT_FALSE(MusicLoop::Shared()->HoldsSamples());
    const SceneSounds& sounds = SceneSounds::Get();
    for (const auto* clip : {&sounds.Victory, &sounds.Fail, &sounds.Conquer, &sounds.Lost, &sounds.Click}) {
        EXPECT_FALSE((*clip)->HoldsSamples()) << (*clip)->Name();
    }
    for (const auto& sky : SceneArt::Get().backgrounds) {
        EXPECT_FALSE(sky->GetTexture()->HoldsPixels()) << sky->Name();
    }
}

TEST(DeferredArtTest, ASkyReadPixelByPixelIsTheSkyPainted) {
    const std::shared_ptr<engine::Texture> made =
        MakeSky(128, {7, 10, 24, 255}, {18, 26, 56, 255},
                {{{0.28f, 0.78f}, 0.6f, {70, 100, 190, 255}, 0.30f}, {{0.8f, 0.2f}, 0.5f, {100, 70, 170, 255}, 0.2f}});
    // Plain pointers are enough: the local shared pointer and the shared scene art keep the skies
    // alive through the loop.
    std::vector<const engine::Texture*> skies{made.get()};
    for (const auto& sprite : SceneArt::Get().backgrounds) {
        skies.push_back(sprite->GetTexture());
    }
    for (const engine::Texture* sky : skies) {
        SCOPED_TRACE(sky->name);
        std::vector<engine::Color32> sampled;
        const std::size_t paintedBefore = engine::Texture::PaintedPixels();
        for (int y = 0; y < sky->Height(); ++y) {
            for (int x = 0; x < sky->Width(); ++x) {
                // Sampled row by row with x running fastest, the order in which the painted pixels
                // are laid out.
                sampled.push_back(sky->GetPixel32(x, y));
            }
        }
        EXPECT_EQ(engine::Texture::PaintedPixels(), paintedBefore) << "single pixels are read without painting";
        EXPECT_FALSE(sky->HoldsPixels());
        sky->UsePixels([&](std::span<const engine::Color32> painted) {
            // The sizes must agree first, as the comparison below reads as many sampled pixels as
            // there are painted ones. A failure here leaves only the lambda.
            ASSERT_EQ(painted.size(), sampled.size());
            EXPECT_TRUE(std::equal(painted.begin(), painted.end(), sampled.begin()));
        });
    }
}

TEST(DeferredArtTest, TheDitherNoiseJumpsToAnyStepAsSteppingThereWould) {
    std::uint32_t v = 2463534242u;
    for (std::uint64_t step = 1; step <= 20000; ++step) {
        // The 32-bit type matters: bits shifted out on the left must be lost, or the sequence
        // changes.
        v ^= v << 13;
        v ^= v >> 17;
        v ^= v << 5;
        // Every step is walked but only some are compared: the first 39, each multiple of 997 and
        // 16384, which is 2 to the 14th.
        if (step % 997 == 0 || step < 40 || step == 16384) {
            ASSERT_EQ(SkyNoiseAfter(step), v) << "step " << step;
        }
    }
}

TEST(DeferredArtTest, ADeferredPictureIsPaintedForKeepsOnlyWhenItsPixelsAreRead) {
    int paints = 0;
    // The counter is captured by reference and declared before the texture, so it outlives the
    // painter.
    const auto texture = engine::Texture::Deferred(3, 2, {1, 2, 3, 4}, [&paints](engine::Texture& t) {
        ++paints;
        t.SetPixel(2, 1, {9, 9, 9, 9});
    });
    EXPECT_FALSE(texture->HoldsPixels());
    std::size_t seen = 0;
    texture->UsePixels([&](std::span<const engine::Color32> pixels) {
        seen = pixels.size();
        EXPECT_EQ(pixels[0], (engine::Color32{1, 2, 3, 4})) << "painted on the clear colour";
        // Pixel (2, 1) of a picture 3 wide is at index 1 * 3 + 2 = 5.
        EXPECT_EQ(pixels[5], (engine::Color32{9, 9, 9, 9}));
    });
    EXPECT_EQ(seen, 6u);
    EXPECT_FALSE(texture->HoldsPixels()) << "a painting for one use is let go";
    // This texture has only a painter, so reading one pixel paints it all a second time, and now
    // the pixels are kept.
    EXPECT_EQ(texture->GetPixel32(2, 1), (engine::Color32{9, 9, 9, 9}));
    EXPECT_TRUE(texture->HoldsPixels());
    // The point (5, 5) lies outside the 3 by 2 picture; clamping and repeating both lead to (2,
    // 1). The count of 2 below shows that this read painted nothing more.
    EXPECT_EQ(texture->GetPixel32(5, 5), (engine::Color32{9, 9, 9, 9})) << "held from then on";
    EXPECT_EQ(paints, 2);
}

} // namespace
} // namespace tarvelle
