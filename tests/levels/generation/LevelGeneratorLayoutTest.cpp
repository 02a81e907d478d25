/*
 * Checks where the generator puts nodes and how it frames them: the fixed grids, the free layouts
 * and the camera. Grid tests compare positions and link counts with a table of cells in id order;
 * free tests generate whole levels over many seeds and check borders and distances. The free area
 * depends on the camera size and the screen ratio, so it is tested on a landscape and a portrait
 * fixture. A grid has to be created, then positioned, then linked, because links are chosen by
 * distance.
 */
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "levels/generation/GenerationFixture.h"
#include "levels/generation/LevelGenerator.h"

#include <cmath>
#include <gtest/gtest.h>
#include <utility>

namespace tarvelle {
namespace {

using testing::GenerationFixture;
using testing::Landscape;
using testing::Portrait;
using testing::ScreenShape;

using Cell = std::pair<int, int>; // (column k, row r)

// One expected grid. The index of a cell is the id of its node, so the order of the cells matters
// as much as their content. The number of links counts each joined pair once.
struct GridCase {
    LevelSize size;
    float columnStep;
    float xOffset; // x = columnStep * k + xOffset
    float yOffset; // y = 1.75 * r + yOffset
    std::vector<Cell> cells;
    int links;
};

// In every listed cell k + r is even, which gives the staggered pattern: neighbours within a
// column are two rows, or 3.5, apart, and the next column is shifted by one row. Node 0 of Small
// is cell (1, 1) and stands at x = 2.0 * 1 - 2.1 = -0.1 and y = 1.75 * 1 - 4.1 = -2.35.
const std::vector<GridCase>& GridCases() {
    static const std::vector<GridCase> cases = {
        {LevelSize::Small, 2.0f, -2.1f, -4.1f, {{1, 1}, {0, 2}, {1, 3}, {2, 2}, {0, 4}, {1, 5}, {2, 4}}, 14},
        {LevelSize::Medium,
         1.75f,
         -3.51f,
         -7.44f,
         {{1, 3},
          {2, 2},
          {3, 3},
          {0, 4},
          {1, 5},
          {2, 4},
          {3, 5},
          {4, 4},
          {0, 6},
          {1, 7},
          {2, 6},
          {3, 7},
          {4, 6},
          {2, 8}},
         36},
        {LevelSize::Big,
         1.75f,
         -5.38f,
         -8.5f,
         {{3, 1}, {1, 3}, {2, 2}, {3, 3}, {4, 2}, {5, 3}, {0, 4}, {1, 5},  {2, 4},  {3, 5},
          {4, 4}, {5, 5}, {6, 4}, {0, 6}, {1, 7}, {2, 6}, {3, 7}, {4, 6},  {5, 7},  {6, 6},
          {0, 8}, {1, 9}, {2, 8}, {3, 9}, {4, 8}, {5, 9}, {6, 8}, {2, 10}, {3, 11}, {4, 10}},
         90},
    };
    return cases;
}

TEST(LevelGeneratorLayoutTest, GridNodesFillTheStaggeredCellsInIdOrder) {
    for (const GridCase& grid : GridCases()) {
        SCOPED_TRACE(static_cast<int>(grid.size));
        std::vector<NodeData> nodes = LevelGenerator::CreateNodes(grid.size, LevelLayout::Grid);
        // Stops on a wrong count, because the loop below uses one index for both lists.
        ASSERT_EQ(nodes.size(), grid.cells.size());
        LevelGenerator::SetGridNodesPositions(nodes, grid.size);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            EXPECT_EQ(nodes[i].Id, static_cast<std::int32_t>(i));
            const auto [k, r] = grid.cells[i];
            EXPECT_NEAR(nodes[i].Position.x, grid.columnStep * static_cast<float>(k) + grid.xOffset, 1e-5f)
                << i;
            EXPECT_NEAR(nodes[i].Position.y, 1.75f * static_cast<float>(r) + grid.yOffset, 1e-5f) << i;
        }
    }
}

// States a few positions as plain numbers, without going through the table. Node 6 of Small is
// cell (2, 4): 2.0 * 2 - 2.1 = 1.9 and 1.75 * 4 - 4.1 = 2.9.
TEST(LevelGeneratorLayoutTest, GridCornerNodesStandWhereTheLevelsWereDrawn) {
    std::vector<NodeData> small = LevelGenerator::CreateNodes(LevelSize::Small, LevelLayout::Grid);
    LevelGenerator::SetGridNodesPositions(small, LevelSize::Small);
    EXPECT_NEAR(small[0].Position.x, -0.1f, 1e-6f);
    EXPECT_NEAR(small[0].Position.y, -2.35f, 1e-6f);
    EXPECT_NEAR(small[6].Position.x, 1.9f, 1e-6f);
    EXPECT_NEAR(small[6].Position.y, 2.9f, 1e-6f);
    std::vector<NodeData> big = LevelGenerator::CreateNodes(LevelSize::Big, LevelLayout::Grid);
    LevelGenerator::SetGridNodesPositions(big, LevelSize::Big);
    EXPECT_NEAR(big[0].Position.x, -0.13f, 1e-6f);
    EXPECT_NEAR(big[0].Position.y, -6.75f, 1e-6f);
    EXPECT_NEAR(big[28].Position.x, -0.13f, 1e-6f);
    // The tolerance is wider here because floats near 10.75 are about 0.000001 apart, so 1e-6
    // would leave room for a single rounding step.
    EXPECT_NEAR(big[28].Position.y, 10.75f, 1e-5f);
}

// In Small, 4 links run along columns, 8 are diagonal and 2 join nodes two columns apart in one
// row, 14 in all. Those last two are 4 long, so the limit itself has to count as linked.
TEST(LevelGeneratorLayoutTest, GridLinksJoinNodesUpToFourApartOnBothSides) {
    GenerationFixture fixture;
    for (const GridCase& grid : GridCases()) {
        SCOPED_TRACE(static_cast<int>(grid.size));
        LevelGeneratorParams params;
        params.LevelSize = grid.size;
        params.LevelLayout = LevelLayout::Grid;
        std::vector<NodeData> nodes = LevelGenerator::CreateNodes(grid.size, LevelLayout::Grid);
        LevelGenerator::SetGridNodesPositions(nodes, grid.size);
        fixture.Generator().SetNeighbours(nodes, params);
        std::size_t ends = 0;
        for (const NodeData& node : nodes) {
            ends += node.Neighbours.size();
            for (const std::int32_t other : node.Neighbours) {
                EXPECT_NE(other, node.Id);
                EXPECT_TRUE(testing::Links(nodes[static_cast<std::size_t>(other)], node.Id))
                    << node.Id << " - " << other;
            }
        }
        // Each link is listed by both of its nodes, so the lists hold twice the number of links:
        // 28 entries make 14 in Small.
        EXPECT_EQ(ends / 2, static_cast<std::size_t>(grid.links));
    }
}

TEST(LevelGeneratorLayoutTest, NodeCountsAndCameraSizesBySize) {
    struct Case {
        LevelSize size;
        std::size_t grid;
        std::size_t free;
        float camera;
    };
    for (const Case& c : {Case{LevelSize::Small, 7, 9, 7.5f}, Case{LevelSize::Medium, 14, 15, 10.0f},
                          Case{LevelSize::Big, 30, 29, 14.3f}}) {
        EXPECT_EQ(LevelGenerator::CreateNodes(c.size, LevelLayout::Grid).size(), c.grid);
        EXPECT_EQ(LevelGenerator::CreateNodes(c.size, LevelLayout::Free).size(), c.free);
        EXPECT_EQ(LevelGenerator::GetCameraSize(c.size), c.camera);
    }
    // Unknown values: node counts and grids fall back to Small, the camera and the layout refuse.
    const auto unknownSize = static_cast<LevelSize>(7);
    // An enum class can hold any value of its underlying type, so 7 is a valid argument that
    // CreateNodes has to deal with.
    EXPECT_EQ(LevelGenerator::CreateNodes(unknownSize, LevelLayout::Grid).size(), 7u);
    EXPECT_THROW((void)LevelGenerator::GetCameraSize(unknownSize), std::invalid_argument);
    GenerationFixture fixture;
    LevelGeneratorParams params;
    params.LevelLayout = static_cast<LevelLayout>(5);
    EXPECT_THROW((void)fixture.Generator().SetNodesPositions(
                     LevelGenerator::CreateNodes(LevelSize::Small, LevelLayout::Grid), params),
                 std::invalid_argument);
}

TEST(LevelGeneratorLayoutTest, GeneratingFramesTheCameraAndRecordsTheFraming) {
    GenerationFixture fixture;
    // The camera starts away from the expected place, so the checks below show that generating
    // moved it.
    fixture.Scene().Camera().Object().SetPosition({3.0f, 4.0f, -2.0f});
    const LevelData level = fixture.Generate(LevelSize::Big, LevelLayout::Free, 4, AIDifficulty::Hard);
    EXPECT_EQ(fixture.Scene().Camera().Object().Position(), engine::Vector3(0.0f, 0.0f, -10.0f));
    EXPECT_EQ(fixture.Scene().Camera().orthographicSize, 14.3f);
    EXPECT_EQ(level.CameraPosition, engine::Vector3(0.0f, 0.0f, -10.0f));
    EXPECT_EQ(level.CameraSize, 14.3f);
    EXPECT_EQ(level.AiDifficulty, AIDifficulty::Hard);
    EXPECT_EQ(level.Id, 0);
}

TEST(LevelGeneratorLayoutTest, GeneratingWithoutACameraSaysWhatIsMissing) {
    engine::Engine engine;
    LevelGenerator generator(engine);
    LevelGeneratorParams params;
    EXPECT_THROW((void)generator.GenerateLevel(params), std::logic_error);
}

// The free area as the game's framing gives it: half-height S, screen ratio a, margins 2 at the
// sides and 4 at top and bottom.
struct Area {
    float minX, maxX, minY, maxY;
};
// The y range follows from the camera size alone: Medium's 10 gives -6 to 6. The x range depends
// on the screen too: a ratio of 0.5625 gives 5.625 - 2 = 3.625 to either side. Both are symmetric
// because the camera is centred on the origin.
Area FreeArea(ScreenShape screen, LevelSize size) {
    const float s = LevelGenerator::GetCameraSize(size);
    const float a = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    return {-s * a + 2.0f, s * a - 2.0f, -s + 4.0f, s - 4.0f};
}

TEST(LevelGeneratorLayoutTest, FreeNodesKeepTheirDistancesInsideTheViewOnBothScreens) {
    for (const ScreenShape screen : {Landscape, Portrait}) {
        GenerationFixture fixture(screen);
        for (const LevelSize size : {LevelSize::Small, LevelSize::Medium, LevelSize::Big}) {
            const Area area = FreeArea(screen, size);
            for (std::uint64_t seed = 1; seed <= 40; ++seed) {
                SCOPED_TRACE(std::string(screen.name) + " size " + std::to_string(static_cast<int>(size)) +
                             " seed " + std::to_string(seed));
                fixture.Seed(seed);
                const LevelData level = fixture.Generate(size, LevelLayout::Free, 3);
                // Nodes that find no place are left out, so the count may vary, but without at
                // least one the loop would check nothing.
                ASSERT_FALSE(level.Nodes.empty());
                for (std::size_t i = 0; i < level.Nodes.size(); ++i) {
                    const engine::Vector2 p = level.Nodes[i].Position;
                    EXPECT_EQ(level.Nodes[i].Id, static_cast<std::int32_t>(i));
                    EXPECT_GE(p.x, area.minX - 1e-4f);
                    // The upper borders are exclusive in the generator's position test. The small
                    // slack allows for rounding between this area and the one the generator works
                    // out.
                    EXPECT_LT(p.x, area.maxX + 1e-4f);
                    EXPECT_GE(p.y, area.minY - 1e-4f);
                    EXPECT_LT(p.y, area.maxY + 1e-4f);
                    // Node 0 steps from the centre of the view; every later one from an earlier node.
                    float nearestEarlier = i == 0 ? engine::Vector2::Distance(p, {}) : 1e9f;
                    for (std::size_t j = 0; j < level.Nodes.size(); ++j) {
                        if (j == i) {
                            continue;
                        }
                        // The minimum of 2 holds against all other nodes, while the reach of 3.5
                        // is measured to earlier ids alone: a node placed later cannot be the one
                        // this node stepped from.
                        const float d = engine::Vector2::Distance(p, level.Nodes[j].Position);
                        EXPECT_GE(d, 2.0f) << i << " and " << j;
                        if (j < i) {
                            nearestEarlier = std::min(nearestEarlier, d);
                        }
                    }
                    EXPECT_LE(nearestEarlier, 3.5f) << "node " << i;
                }
            }
        }
    }
}

TEST(LevelGeneratorLayoutTest, FreeLayoutsFollowTheScreenShape) {
    // Both views are 20 high at this size; a portrait one is only about 3.6 wide on each side of
    // the centre once the margins are off, a landscape one about 15.8.
    GenerationFixture wide(Landscape, 5);
    GenerationFixture tall(Portrait, 5);
    float widest = 0.0f;
    float widestOnTall = 0.0f;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        // Both fixtures get the same seed in each round, so the screen shape is what differs
        // between the two levels.
        wide.Seed(seed);
        tall.Seed(seed);
        for (const NodeData& node : wide.Generate(LevelSize::Medium, LevelLayout::Free, 2).Nodes) {
            widest = std::max(widest, std::abs(node.Position.x));
        }
        for (const NodeData& node : tall.Generate(LevelSize::Medium, LevelLayout::Free, 2).Nodes) {
            widestOnTall = std::max(widestOnTall, std::abs(node.Position.x));
        }
    }
    // The portrait border is about 3.6, so some landscape node has to lie more than about 4.6 from
    // the centre line, where no portrait node may stand.
    EXPECT_GT(widest, FreeArea(Portrait, LevelSize::Medium).maxX + 1.0f);
    EXPECT_LT(widestOnTall, FreeArea(Portrait, LevelSize::Medium).maxX);
}

TEST(LevelGeneratorLayoutTest, PositionTestTakesLowerBordersAndRefusesUpperOnes) {
    GenerationFixture fixture;
    LevelGeneratorParams params;
    params.LevelLayout = LevelLayout::Free;
    engine::Rect borders;
    borders.x = -1.0f;
    borders.y = -1.0f;
    borders.width = 10.0f;
    borders.height = 10.0f;
    const LevelGenerator& generator = fixture.Generator();
    // The empty node list leaves the borders as the deciding test. They run from -1 to -1 + 10 = 9
    // on both axes, with -1 inside and 9 outside.
    EXPECT_TRUE(generator.IsPositionCorrect({-1.0f, -1.0f}, {}, borders, params));
    EXPECT_FALSE(generator.IsPositionCorrect({9.0f, 0.0f}, {}, borders, params));
    EXPECT_FALSE(generator.IsPositionCorrect({0.0f, 9.0f}, {}, borders, params));

    NodeData placed;
    placed.Position = {0.0f, 0.0f};
    const std::vector<NodeData> one{placed};
    struct Case {
        engine::Vector2 candidate;
        bool expected;
    };
    // With one node placed, the distance on a Free layout must be from 2 to 3.5, both ends
    // included: 1.99 and 3.51 fail while 2.0 and 3.5 pass.
    for (const Case& c : {Case{{1.99f, 0.0f}, false}, Case{{2.0f, 0.0f}, true}, Case{{3.5f, 0.0f}, true},
                          Case{{3.51f, 0.0f}, false}}) {
        EXPECT_EQ(generator.IsPositionCorrect(c.candidate, one, borders, params), c.expected)
            << c.candidate.x;
    }
    params.LevelLayout = LevelLayout::Grid; // links reach 4.0 there
    EXPECT_TRUE(generator.IsPositionCorrect({3.9f, 0.0f}, one, borders, params));
}

// The strip's diagonal is about 3.3, so two nodes at least 2 apart can fit. The nodes that are
// kept must be numbered from 0 without gaps, and the message must set the nine wanted against the
// number kept.
TEST(LevelGeneratorLayoutTest, NodesThatFindNoPlaceAreLeftOutAndLogged) {
    GenerationFixture fixture(Landscape);
    // Wide side margins leave a strip about 1.3 wide and 3 high: room for two nodes at most.
    LevelGenerator cramped(fixture.Engine(), 12.7f, 6.0f, 6.0f);
    LevelGeneratorParams params;
    params.LevelSize = LevelSize::Small;
    params.LevelLayout = LevelLayout::Free;
    params.PlayerCount = 2;
    const engine::ScopedLogCapture log;
    const LevelData level = cramped.GenerateLevel(params);
    ASSERT_GE(level.Nodes.size(), 1u);
    ASSERT_LE(level.Nodes.size(), 2u);
    for (std::size_t i = 0; i < level.Nodes.size(); ++i) {
        EXPECT_EQ(level.Nodes[i].Id, static_cast<std::int32_t>(i));
    }
    EXPECT_TRUE(log.Contains("NOOOOOOOO 9 != " + std::to_string(level.Nodes.size())));
}

} // namespace
} // namespace tarvelle
