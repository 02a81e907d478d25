/*
 * Tests the geometry that tells where another node can still stand: inside the borders, more than
 * 2 from each placed node and less than 3.5 from at least one. HasRoomLeft gives a yes or no,
 * FindRoom a box around the remaining spots and DiscBoxArea the overlap of a disc and a box.
 * Hand-made layouts come with known answers, while random layouts are compared with a brute-force
 * grid that uses the local Fits.
 */
#include "levels/generation/FreePlacementSpace.h"

#include "engine/Random.h"

#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace tarvelle {
namespace {

using engine::Vector2;

engine::Rect Box(float x, float y, float width, float height) {
    engine::Rect r;
    r.x = x;
    r.y = y;
    r.width = width;
    r.height = height;
    return r;
}

// Strict at the borders and at both distances, so a point exactly 2 from a node or on an edge does
// not fit. With nothing placed it returns false, while HasRoomLeft is expected to answer true; the
// random layouts avoid this by starting with one node.
bool Fits(Vector2 p, const std::vector<Vector2>& placed, const engine::Rect& borders) {
    if (p.x <= borders.x || p.x >= borders.x + borders.width || p.y <= borders.y ||
        p.y >= borders.y + borders.height) {
        return false;
    }
    bool linked = false;
    for (const Vector2 q : placed) {
        const float d = Vector2::Distance(p, q);
        if (d <= 2.0f) {
            return false;
        }
        linked = linked || d < 3.5f;
    }
    return linked;
}

TEST(FreePlacementSpaceTest, KnownLayouts) {
    struct Case {
        const char* name;
        std::vector<Vector2> placed;
        engine::Rect borders;
        bool room;
    };
    // In the filled strip the nodes at y = 2.2 and -2.2 block everything out to about 4.18 even at
    // the strip's sides, so borders at 4.1 leave nothing and borders at 4.5 leave both ends. In
    // the 4 by 2 box the worst spot, (2, 0), is still only 1.80 from both nodes.
    const std::vector<Case> cases = {
        {"one node in a wide view", {{0, 0}}, Box(-10, -10, 20, 20), true},
        {"a view smaller than the minimum distance", {{0.5f, 0.5f}}, Box(0, 0, 1, 1), false},
        // The strip is 0.5 wide: room only between 2 and 3.5 above or below the node.
        {"a narrow strip", {{0.25f, 0}}, Box(0, -10, 0.5f, 20), true},
        {"the strip filled both ways",
         {{0.25f, 0}, {0.25f, 2.2f}, {0.25f, -2.2f}},
         Box(0, -4.1f, 0.5f, 8.2f),
         false},
        {"the strip but for its ends",
         {{0.25f, 0}, {0.25f, 2.2f}, {0.25f, -2.2f}},
         Box(0, -4.5f, 0.5f, 9),
         true},
        {"two nodes covering a 4 by 2 box", {{0.5f, 1}, {3.5f, 1}}, Box(0, 0, 4, 2), false},
        // Between the nodes, 2.05 from both.
        {"a gap in the middle", {{0.2f, 1}, {4.3f, 1}}, Box(0, 0, 4.5f, 2), true},
        {"only a far corner left", {{1, 1}}, Box(0, 0, 3, 3), true},
        // No circle crosses the view: only its borders show the room.
        {"a small view inside the ring", {{0, 0}}, Box(2.5f, -0.25f, 0.5f, 0.5f), true},
        {"a small view beyond the ring", {{0, 0}}, Box(3.6f, -0.25f, 0.5f, 0.5f), false},
        {"nothing placed yet", {}, Box(0, 0, 1, 1), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FreePlacementSpace::HasRoomLeft(c.placed, c.borders, 2.0f, 3.5f), c.room) << c.name;
    }
}

// Against a fine sampling of random crowded layouts: whenever a sample point fits, the answer is
// that room is left; when no point fits, the answer is mostly that none is.
TEST(FreePlacementSpaceTest, NeverReportsNoRoomWhereANodeStillFits) {
    engine::Random random(11);
    int noRoom = 0;
    int roomFoundBySampling = 0;
    for (int layout = 0; layout < 300; ++layout) {
        const engine::Rect borders = Box(-2.2f, -3.5f, 4.4f + random.Value() * 2.0f, 7.0f);
        // The first node skips Fits, since no point can be linked before something is placed.
        std::vector<Vector2> placed{{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)}};
        // Greedy random filling, as free placement does, stopped at a random count.
        const int target = random.Range(2, 10);
        // Ends at the target of 2 to 9 nodes or after 4000 tries. A crowded layout may run out of
        // tries first, and such layouts are the likely ones to have no room.
        for (int tries = 0; tries < 4000 && static_cast<int>(placed.size()) < target; ++tries) {
            // Draws from the disc of radius 3.5 around a random placed node, which covers every
            // spot that could link to that node. Fits then drops candidates too close to a node or
            // outside the borders.
            const Vector2 p =
                placed[static_cast<std::size_t>(random.Range(0, static_cast<int>(placed.size())))] +
                random.InsideUnitCircle() * 3.5f;
            if (Fits(p, placed, borders)) {
                placed.push_back(p);
            }
        }
        bool sampled = false;
        // Both loop conditions test sampled, so the scan stops at the first point that fits.
        for (float x = borders.x; x < borders.x + borders.width && !sampled; x += 0.02f) {
            for (float y = borders.y; y < borders.y + borders.height && !sampled; y += 0.02f) {
                sampled = Fits({x, y}, placed, borders);
            }
        }
        const bool room = FreePlacementSpace::HasRoomLeft(placed, borders, 2.0f, 3.5f);
        // Only this direction is asserted. A pocket narrower than the 0.02 step can slip between
        // grid points, so a scan without a hit does not prove that no room is left.
        if (sampled) {
            ++roomFoundBySampling;
            EXPECT_TRUE(room) << "layout " << layout << " with " << placed.size() << " nodes";
        }
        noRoom += room ? 0 : 1;
    }
    // Both answers occur, so the comparison means something.
    EXPECT_GT(noRoom, 10);
    EXPECT_GT(roomFoundBySampling, 20);
}

TEST(FreePlacementSpaceTest, TheRoomBoxHoldsEverySpotLeft) {
    engine::Random random(5);
    for (int layout = 0; layout < 200; ++layout) {
        const engine::Rect borders = Box(-2.2f, -3.5f, 4.4f, 7.0f);
        std::vector<Vector2> placed{{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)}};
        // Fills up to nine nodes with no random target, which leaves small, scattered remains for
        // the box to enclose.
        for (int tries = 0; tries < 3000 && placed.size() < 9; ++tries) {
            const Vector2 p =
                placed[static_cast<std::size_t>(random.Range(0, static_cast<int>(placed.size())))] +
                random.InsideUnitCircle() * 3.5f;
            if (Fits(p, placed, borders)) {
                placed.push_back(p);
            }
        }
        const std::optional<engine::Rect> room = FreePlacementSpace::FindRoom(placed, borders, 2.0f, 3.5f);
        // Unlike the scan in the previous test, this one has no early stop, because each fitting
        // point must lie in the box. Only containment is checked: a box larger than necessary
        // would pass too.
        for (float x = borders.x; x < borders.x + borders.width; x += 0.02f) {
            for (float y = borders.y; y < borders.y + borders.height; y += 0.02f) {
                if (Fits({x, y}, placed, borders)) {
                    // ASSERT rather than EXPECT, because the lines below dereference the optional.
                    ASSERT_TRUE(room.has_value()) << layout;
                    EXPECT_GE(x, room->x);
                    EXPECT_LE(x, room->x + room->width);
                    EXPECT_GE(y, room->y);
                    EXPECT_LE(y, room->y + room->height);
                }
            }
        }
    }
}

TEST(FreePlacementSpaceTest, DiscBoxAreaMatchesKnownShapesAndCounting) {
    const double pi = 3.14159265358979;
    struct Case {
        const char* name;
        engine::Rect box;
        double area;
    };
    // All areas are for radius 2 at the origin. The square's corners are 1.41 from the centre, so
    // it lies wholly inside and counts in full as 4; the middle strip comes to 2 * (1.732 +
    // 2.094), about 7.65.
    const std::vector<Case> cases = {
        {"the whole disc", Box(-5, -5, 10, 10), pi * 4.0},
        {"the upper half", Box(-5, 0, 10, 5), pi * 2.0},
        {"one quarter", Box(0, 0, 5, 5), pi},
        {"a square inside", Box(-1, -1, 2, 2), 4.0},
        {"outside", Box(2.5f, -1, 1, 2), 0.0},
        // Strip |x| <= 1: 2 * (x sqrt(4 - x^2) + 4 asin(x / 2)) at x = 1.
        {"a middle strip", Box(-1, -5, 2, 10), 2.0 * (std::sqrt(3.0) + 4.0 * std::asin(0.5))},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(FreePlacementSpace::DiscBoxArea({0, 0}, 2.0f, c.box), c.area, 1e-5) << c.name;
    }
    // Off-centre discs and boxes against a count of grid points.
    engine::Random random(3);
    for (int i = 0; i < 40; ++i) {
        const Vector2 centre{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)};
        // These ranges let a box cut the disc's edge, lie inside it or miss it.
        const engine::Rect box = Box(random.Range(-3.0f, 1.0f), random.Range(-3.0f, 1.0f),
                                     random.Range(0.1f, 3.0f), random.Range(0.1f, 3.0f));
        long inside = 0;
        constexpr double Step = 0.005;
        // Samples the centre of each 0.005 by 0.005 cell, starting half a step in. Each hit stands
        // for an area of 0.000025, so the tolerance of 0.01 equals 400 cells, room for the error
        // along the disc's edge.
        for (double x = box.x + Step / 2; x < box.x + box.width; x += Step) {
            for (double y = box.y + Step / 2; y < box.y + box.height; y += Step) {
                inside +=
                    (x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y) <= 1.5 * 1.5 ? 1 : 0;
            }
        }
        EXPECT_NEAR(FreePlacementSpace::DiscBoxArea(centre, 1.5f, box),
                    static_cast<double>(inside) * Step * Step, 0.01)
            << i;
    }
}

} // namespace
} // namespace tarvelle
