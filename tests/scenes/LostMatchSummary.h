// A match lost on purpose, played to its end card: level 60, the player alone against two far
// stronger rivals, and the card's summary once it is shown.
#pragma once

#include "match/MatchFixture.h"
#include "scenes/MatchSummaryView.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace tarvelle::testing {

// Plays the match to its end and sets `view` to the summary on the shown card; the second rival
// plays as `secondRival`. Call it inside ASSERT_NO_FATAL_FAILURE.
inline void PlayLostMatchToItsSummary(MatchFixture& match, std::int32_t secondRival,
                                      MatchSummaryView*& view) {
    match.AddLevel(MakeLevel(60, {{0.0f, 0.0f, Human, 0, {1, 2}},
                                  {-2.0f, 1.5f, Computer, 50, {0}},
                                  {2.0f, 1.5f, secondRival, 50, {0}}}));
    MatchFixture::Options options;
    options.openLevel = 60;
    options.unlocked = 60;
    options.computerPlayers = true;
    match.Start(options);
    view = match.engine->FindObjectOfType<MatchSummaryView>();
    ASSERT_NE(view, nullptr);
    match.Controller().PlayLevel();
    ASSERT_TRUE(match.RunUntil([&] { return match.Controller().GetGameState() == GameState::Ended; }));
    ASSERT_TRUE(match.RunUntil([&] { return view->Shown() != nullptr; }, 10.0));
}

} // namespace tarvelle::testing
