// The end card's summary on a headless game scene: it shows the match just lost, draws its graph
// in once and then stays still, and its numbers read as players read them.
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "engine/Text.h"
#include "match/MatchFixture.h"
#include "scenes/LostMatchSummary.h"
#include "scenes/MatchSummaryView.h"

#include <gtest/gtest.h>

namespace tarvelle::testing {
namespace {

TEST(MatchSummaryViewTest, NumbersReadAsPlayersReadThem) {
    EXPECT_EQ(MatchSummaryView::DurationText(0.0), "0:00");
    EXPECT_EQ(MatchSummaryView::DurationText(59.9), "0:59");
    EXPECT_EQ(MatchSummaryView::DurationText(725.0), "12:05");
    EXPECT_EQ(MatchSummaryView::DurationText(3723.0), "1:02:03");
    EXPECT_EQ(MatchSummaryView::CountText(7), "7");
    EXPECT_EQ(MatchSummaryView::CountText(1234), "1,234");
    EXPECT_EQ(MatchSummaryView::CountText(1234567), "1,234,567");
    EXPECT_EQ(MatchSummaryView::ScaleTop(0), 1);
    EXPECT_EQ(MatchSummaryView::ScaleTop(3), 5);
    EXPECT_EQ(MatchSummaryView::ScaleTop(10), 10);
    EXPECT_EQ(MatchSummaryView::ScaleTop(11), 20);
    EXPECT_EQ(MatchSummaryView::ScaleTop(450), 500);
}

// Counts the graph's columns shown, and sums where they stand, to see whether anything moves.
std::pair<int, float> GraphState(const MatchSummaryView& view) {
    int shown = 0;
    float where = 0.0f;
    for (const MatchSummaryView::Plot* plot : {&view._units, &view._nodes}) {
        for (const MatchSummaryView::Line& line : plot->lines) {
            for (const engine::RectTransform* column : line.columns) {
                if (column->Object().ActiveSelf()) {
                    ++shown;
                    where += column->anchorMin.y + column->anchorMax.y;
                }
            }
        }
    }
    return {shown, where};
}

TEST(MatchSummaryViewTest, TheLostMatchIsDrawnInOnceAndThenStaysStill) {
    MatchFixture match;
    MatchSummaryView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayLostMatchToItsSummary(match, Computer, view));
    EXPECT_EQ(view->Shown()->root->name, "Fail Panel");
    EXPECT_EQ(view->_values[2]->text, "1"); // the one node lost

    // Drawing in: the line grows from the left.
    const int early = GraphState(*view).first;
    match.Step(60 * 2);
    EXPECT_FALSE(view->Revealing());
    const auto settled = GraphState(*view);
    EXPECT_GT(settled.first, early);
    // The player's line and the rival's run the whole width of each graph.
    EXPECT_EQ(settled.first, 2 * static_cast<int>(view->_units.lines[0].columns.size() +
                                                  view->_nodes.lines[0].columns.size()));
    match.Step(60 * 3);
    EXPECT_EQ(GraphState(*view), settled);
}

} // namespace
} // namespace tarvelle::testing
