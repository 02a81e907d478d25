// The match summary counts what happened to the player in a real match with fights: every unit
// the player ever held is either still held, or counted as lost; every change of a node's owner
// to or from the player is counted; the course ends on the match's last moment.
#include "MatchFixture.h"

#include "engine/SceneObject.h"
#include "match/MatchSummary.h"
#include "match/SceneObjectPool.h"
#include "match/UnitController.h"

#include <gtest/gtest.h>

namespace tarvelle::testing {
namespace {

// The player and one computer player meet over two neutral nodes; the computer plays itself.
LevelData Crossing() {
    return MakeLevel(60, {{-3.0f, 0.0f, Human, 2, {1, 3}},
                          {0.0f, 1.5f, Neutral, 3, {0, 2}},
                          {3.0f, 0.0f, Computer, 2, {1, 3}},
                          {0.0f, -1.5f, Neutral, 3, {0, 2}}});
}

std::unique_ptr<MatchFixture> OpenCrossing() {
    auto match = std::make_unique<MatchFixture>();
    match->AddLevel(Crossing());
    MatchFixture::Options options;
    options.openLevel = 60;
    options.unlocked = 60;
    options.computerPlayers = true;
    match->Start(options);
    return match;
}

MatchSummary& SummaryOf(const MatchFixture& match) {
    auto* summary = match.engine->FindObjectOfType<MatchSummary>();
    if (summary == nullptr) {
        throw std::logic_error("the game scene keeps no match summary");
    }
    return *summary;
}

// Everything the player holds now: the units in its nodes and those on their way.
std::int64_t HeldByPlayer(const MatchFixture& match) {
    std::int64_t held = 0;
    for (const NodeController* node : match.Controller().Graph().Nodes) {
        if (node->Player() != nullptr && node->Player()->ID == 0) {
            held += node->UnitsCount();
        }
    }
    for (const engine::SceneObject* object : match.Controller()._unitsPool->Objects()) {
        const auto* unit = object->GetComponent<UnitController>();
        if (object->ActiveInHierarchy() && unit->Player() != nullptr && unit->Player()->ID == 0 && unit->Hp() > 0) {
            held += unit->Hp();
        }
    }
    return held;
}

// The player's orders: every node of the player sends at its first neighbour that is not its own.
void Order(const MatchFixture& match) {
    for (NodeController* node : match.Controller().Graph().Nodes) {
        if (node->Player() == nullptr || node->Player()->ID != 0) {
            continue;
        }
        NodeController* target = nullptr;
        for (NodeController* neighbour : node->Neighbours()) {
            if (neighbour->Player() == nullptr || neighbour->Player()->ID != 0) {
                target = neighbour;
                break;
            }
        }
        if (target == nullptr) {
            node->ClearTarget();
        } else if (node->TargetNode() != target) {
            node->SetTarget(target);
        }
    }
}

TEST(MatchSummaryTest, EveryUnitAndNodeOfThePlayerIsAccountedForThroughAFight) {
    auto match = OpenCrossing();
    MatchSummary& summary = SummaryOf(*match);
    int taken = 0;
    int lost = 0;
    std::vector<engine::EventConnection> watching;
    for (NodeController* node : match->Controller().Graph().Nodes) {
        watching.push_back(node->OnOwnerChange.Connect([&](NodeController& changed) {
            const bool mine = changed.Player() != nullptr && changed.Player()->ID == 0;
            const bool wasMine = changed.PreviousOwner() != nullptr && changed.PreviousOwner()->ID == 0;
            taken += mine && !wasMine ? 1 : 0;
            lost += wasMine && !mine ? 1 : 0;
        }));
    }
    match->Controller().PlayLevel();
    ASSERT_TRUE(summary.Running());
    const std::int64_t start = HeldByPlayer(*match);

    int frames = 0;
    while (match->Controller().GetGameState() == GameState::Started && frames < 60 * 120) {
        if (frames % 30 == 0) {
            Order(*match);
        }
        match->Step();
        ++frames;
        if (match->Controller().GetGameState() != GameState::Started) {
            break;
        }
        const MatchTally& tally = summary.Tally();
        ASSERT_EQ(start + tally.UnitsProduced - tally.UnitsLost, HeldByPlayer(*match))
            << "at frame " << frames << ": produced " << tally.UnitsProduced << ", lost " << tally.UnitsLost;
        ASSERT_EQ(tally.NodesTaken, taken) << "at frame " << frames;
        ASSERT_EQ(tally.NodesLost, lost) << "at frame " << frames;
    }
    const MatchTally& tally = summary.Tally();
    // The match was a real one: nodes changed hands, and units were produced and lost.
    EXPECT_GE(tally.NodesTaken, 1);
    EXPECT_GT(tally.UnitsProduced, 20);
    EXPECT_GT(tally.UnitsLost, 20);
    // The frame that ends the match may end it before the summary's turn.
    EXPECT_NEAR(summary.RealSeconds(), frames / 60.0, 1.0 / 60.0 + 1e-6);
    EXPECT_NEAR(summary.GameSeconds(), summary.RealSeconds() * 1.5, 1e-3);

    // One sample a game second, the first at the start and the last at the end.
    const auto samples = summary.History().Samples();
    ASSERT_GE(samples.size(), 3u);
    EXPECT_EQ(samples.front().Seconds, 0.0f);
    EXPECT_EQ(samples.front().Units[0], start);
    EXPECT_EQ(samples.front().Nodes[0], 1);
    EXPECT_EQ(samples.front().Nodes[1], 1);
    EXPECT_NEAR(samples[1].Seconds, summary.History().SpacingSeconds(), 0.03);
    ASSERT_EQ(match->Controller().GetGameState(), GameState::Ended);
    {
        EXPECT_TRUE(summary.Finished());
        EXPECT_NEAR(samples.back().Seconds, summary.GameSeconds(), 1e-4);
        int mine = 0;
        for (const NodeController* node : match->Controller().Graph().Nodes) {
            mine += node->Player() != nullptr && node->Player()->ID == 0 ? 1 : 0;
        }
        EXPECT_EQ(samples.back().Nodes[0], mine);
        // Nothing changes once the match is over.
        const auto count = samples.size();
        match->Step(120);
        EXPECT_EQ(summary.History().Samples().size(), count);
    }
}

TEST(MatchSummaryTest, PausesDoNotCountAndARestartBeginsANewStory) {
    auto match = OpenCrossing();
    MatchSummary& summary = SummaryOf(*match);
    EXPECT_FALSE(summary.Running());
    match->Controller().PlayLevel();
    const std::uint32_t first = summary.MatchNumber();
    match->Step(60);
    match->Controller().PauseGame();
    match->Step(120);
    match->Controller().ContinueGame();
    match->Step(70);
    EXPECT_NEAR(summary.RealSeconds(), 130.0 / 60.0, 1e-6);
    EXPECT_EQ(summary.History().Samples().size(), 4u); // at 0, 1, 2 and 3 of the 3.25 game seconds

    match->Controller().RestartLevel();
    EXPECT_FALSE(summary.Running());
    EXPECT_TRUE(summary.History().Samples().empty());
    EXPECT_EQ(summary.RealSeconds(), 0.0);
    match->Controller().PlayLevel();
    EXPECT_EQ(summary.MatchNumber(), first + 1);
    EXPECT_EQ(summary.History().Samples().size(), 1u);
}

} // namespace
} // namespace tarvelle::testing
