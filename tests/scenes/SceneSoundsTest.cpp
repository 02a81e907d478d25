// The short clips of a match are soft: no click where they begin or end, no harsh brightness,
// and not louder than they need to be.
#include "scenes/SceneSounds.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace tarvelle {
namespace {

// The frequency of a sine as bright as the clip: the mean squared step between samples against
// the mean squared sample, which a sine of frequency f gives as (2 sin(pi f / rate))^2.
float Brightness(const engine::AudioClip& clip) {
    const auto s = clip.Samples();
    double energy = 0.0;
    double steps = 0.0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        energy += static_cast<double>(s[i]) * s[i];
        steps += static_cast<double>(s[i] - s[i - 1]) * (s[i] - s[i - 1]);
    }
    const double ratio = std::sqrt(steps / energy) / 2.0;
    return static_cast<float>(std::asin(std::min(ratio, 1.0)) * clip.SampleRate() / std::numbers::pi);
}

TEST(SceneSoundsTest, EveryClipIsShortSoftAndFreeOfClicks) {
    const SceneSounds& sounds = SceneSounds::Get();
    struct Case {
        const std::shared_ptr<const engine::AudioClip>& clip;
        float longest;   // seconds
        float brightest; // Hz
    };
    const Case cases[] = {{sounds.Victory, 1.5f, 1500.0f},
                          {sounds.Fail, 1.5f, 1000.0f},
                          {sounds.Conquer, 0.6f, 1500.0f},
                          {sounds.Lost, 0.6f, 1000.0f},
                          {sounds.Click, 0.1f, 1800.0f}};
    for (const Case& c : cases) {
        ASSERT_NE(c.clip, nullptr);
        SCOPED_TRACE(c.clip->Name());
        const auto s = c.clip->Samples();
        ASSERT_FALSE(s.empty());
        EXPECT_LE(c.clip->Length(), c.longest);
        float peak = 0.0f;
        for (const float x : s) {
            peak = std::max(peak, std::abs(x));
        }
        EXPECT_GT(peak, 0.1f) << "audible";
        EXPECT_LE(peak, 0.5f) << "below -6 dBFS, beside the music";
        // Rising from and falling back to silence: no step into the first or out of the last sample.
        EXPECT_LT(std::abs(s.front()), 0.01f * peak);
        EXPECT_LT(std::abs(s.back()), 0.01f * peak);
        EXPECT_LT(Brightness(*c.clip), c.brightest);
    }
}

} // namespace
} // namespace tarvelle
