#include "engine/AudioSource.h"
#include "match/MatchFixture.h"

#include <gtest/gtest.h>

namespace tarvelle::testing {
namespace {

// Every sound of the scene plays through the game's mixer, so the mute switch silences all of them.
TEST(SceneSoundRoutingTest, MutingTheGameSilencesEverySourceOfTheScene) {
    auto match = OpenMatch(MakeLevel(1, {{0.0f, 0.0f, Human, 0, {1}}, {4.0f, 0.0f, Neutral, 2, {0}}}));
    match->Step(2);
    const auto sources = match->engine->FindObjectsOfType<engine::AudioSource>(true);
    ASSERT_FALSE(sources.empty());
    for (const engine::AudioSource* source : sources) {
        EXPECT_EQ(source->outputMixer, match->Manager().audioMixer) << source->Object().name;
    }
    const engine::AudioSource* node = match->Node(0).Object().GetComponent<engine::AudioSource>();
    ASSERT_NE(node, nullptr);
    EXPECT_GT(node->EffectiveVolume(), 0.0f);
    match->Manager().MuteSounds();
    for (const engine::AudioSource* source : sources) {
        EXPECT_EQ(source->EffectiveVolume(), 0.0f) << source->Object().name;
    }
}

} // namespace
} // namespace tarvelle::testing
