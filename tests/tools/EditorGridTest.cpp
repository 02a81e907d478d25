// The map's grid: its spacing for a zoom, and lines that cover the view at that spacing.
#include "tools/level_editor/EditorGrid.h"

#include "engine/LineRenderer.h"
#include "engine/SceneObject.h"
#include "tools/EditorTestScene.h"

#include <algorithm>
#include <cmath>

namespace tarvelle::testing {
namespace {

using namespace editing;

// One test checks the spacing rule alone against worked view sizes. The other moves the camera of
// a headless editor scene, steps a frame and reads the grid's enabled lines back.
TEST(EditorGridTest, TheSpacingGrowsOneTwoFiveSoTheLinesFitThePool) {
    struct Case {
        float halfHeight;
        float aspect;
        float step;
    };
    for (const Case& c : {Case{2.0f, 1.0f, 1.0f}, Case{10.0f, 16.0f / 9.0f, 1.0f},
                          Case{14.3f, 16.0f / 9.0f, 2.0f}, Case{30.0f, 16.0f / 9.0f, 5.0f},
                          Case{60.0f, 9.0f / 16.0f, 5.0f}, Case{60.0f, 2400.0f / 1080.0f, 10.0f}}) {
        SCOPED_TRACE(c.halfHeight);
        EXPECT_EQ(EditorGrid::StepFor(c.halfHeight, c.aspect), c.step);
        // The longer side of the view decides. A half height of 14.3 at 16:9 is about 50.8 units
        // wide, so a step of 2 needs 25.4 intervals, plus one for the line that closes the last.
        const float extent = 2.0f * c.halfHeight * std::max(1.0f, c.aspect);
        EXPECT_LE(extent / c.step + 1.0f, static_cast<float>(EditorGrid::MaxLinesPerAxis));
    }
}

TEST(EditorGridTest, LinesCoverTheViewAtTheSpacingAndFollowTheCamera) {
    EditorTestScene editor;
    auto* grid = editor.Engine().FindObjectOfType<EditorGrid>();
    ASSERT_NE(grid, nullptr);
    // The second position lies off the whole numbers, so lines that merely moved along with the
    // camera would fail the spacing check.
    for (const engine::Vector3 at :
         {engine::Vector3{0.0f, 0.0f, -10.0f}, engine::Vector3{3.3f, -7.1f, -10.0f}}) {
        editor.Camera().Object().SetPosition(at);
        editor.Camera().orthographicSize = 10.0f;
        editor.Engine().Step(1.0f / 60.0f);
        int vertical = 0;
        int horizontal = 0;
        for (const engine::LineRenderer* line : grid->_lines) {
            // Lines the current view does not need stay in the list but are disabled, so they must
            // not be counted.
            if (!line->Enabled()) {
                continue;
            }
            const engine::Vector3 a = line->GetPosition(0);
            const engine::Vector3 b = line->GetPosition(1);
            if (a.x == b.x) {
                ++vertical;
                // The remainder is the distance to the nearest whole number, zero for a line on
                // the grid of step 1.
                EXPECT_FLOAT_EQ(std::remainder(a.x, 1.0f), 0.0f);
                // Half the view's width: 10 * 1280 / 720 is about 17.8 units.
                EXPECT_LE(std::abs(a.x - at.x), 10.0f * 1280.0f / 720.0f);
            } else {
                ++horizontal;
                EXPECT_FLOAT_EQ(std::remainder(a.y, 1.0f), 0.0f);
                EXPECT_LE(std::abs(a.y - at.y), 10.0f);
            }
        }
        // A 35.6 by 20 unit view holds 35 or 36 columns and 20 or 21 rows of whole numbers.
        EXPECT_GE(vertical, 35);
        EXPECT_LE(vertical, 36);
        EXPECT_GE(horizontal, 20);
        EXPECT_LE(horizontal, 21);
    }
}

// A view zoomed out to the float range's end or moved far away lays out a bounded number of
// lines, each at a finite place, and the frame ends.
TEST(EditorGridTest, AViewOfAnySizeOrPlaceLaysOutAtMostThePoolOfLines) {
    EditorTestScene editor;
    auto* grid = editor.Engine().FindObjectOfType<EditorGrid>();
    ASSERT_NE(grid, nullptr);
    struct Case {
        const char* what;
        engine::Vector3 at;
        float halfHeight;
    };
    for (const Case& c : {Case{"a camera size of 3e38", {0.0f, 0.0f, -10.0f}, 3e38f},
                          Case{"a camera at 1e30", {1e30f, -1e30f, -10.0f}, 7.5f},
                          Case{"a camera at 1e30 zoomed out", {-1e30f, 1e30f, -10.0f}, 1e30f},
                          Case{"the float range's end", {3.4e38f, 3.4e38f, -10.0f}, 3.4e38f}}) {
        SCOPED_TRACE(c.what);
        editor.Camera().Object().SetPosition(c.at);
        editor.Camera().orthographicSize = c.halfHeight;
        editor.Engine().Step(1.0f / 60.0f);
        for (const engine::LineRenderer* line : grid->_lines) {
            if (line->Enabled()) {
                EXPECT_TRUE(std::isfinite(line->GetPosition(0).x) && std::isfinite(line->GetPosition(1).y));
            }
        }
    }
    // And back to a normal view, the grid is there again.
    editor.Camera().Object().SetPosition({0.0f, 0.0f, -10.0f});
    editor.Camera().orthographicSize = 10.0f;
    editor.Engine().Step(1.0f / 60.0f);
    EXPECT_TRUE(std::any_of(grid->_lines.begin(), grid->_lines.end(),
                            [](const engine::LineRenderer* line) { return line->Enabled(); }));
}

} // namespace
} // namespace tarvelle::testing
