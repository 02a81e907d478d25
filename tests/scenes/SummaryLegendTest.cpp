// The end card's legend reads alike for both sides: the player's swatch before "You", the
// swatches of the rivals in the match side by side before "Rivals", with no gap for a rival
// the level does not have.
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/SceneObject.h"
#include "match/MatchFixture.h"
#include "scenes/LostMatchSummary.h"
#include "scenes/MatchSummaryView.h"

#include <gtest/gtest.h>

namespace tarvelle::testing {
namespace {

float Left(const engine::RectTransform& rect) {
    return rect.anchoredPosition.x - 0.5f * rect.sizeDelta.x;
}

float Right(const engine::RectTransform& rect) {
    return rect.anchoredPosition.x + 0.5f * rect.sizeDelta.x;
}

TEST(SummaryLegendTest, EachSidesSwatchesStandBeforeItsLabel) {
    MatchFixture match;
    // Rivals of the second and fourth colour (the third is not in the level), far stronger.
    MatchSummaryView* view = nullptr;
    ASSERT_NO_FATAL_FAILURE(PlayLostMatchToItsSummary(match, Computer + 2, view));

    const engine::RectTransform& you = *view->_swatches[0]->GetRectTransform();
    const engine::SceneObject* youLabel = match.engine->Find("You");
    ASSERT_NE(youLabel, nullptr);
    const float youText = Left(*youLabel->GetComponent<engine::RectTransform>());
    EXPECT_LT(Right(you), youText) << "the player's swatch stands before \"You\"";
    const float youGap = youText - Right(you);

    ASSERT_NE(view->_rivalsLabel, nullptr);
    const float rivalsText = Left(*view->_rivalsLabel);
    EXPECT_GT(Left(*view->_rivalsLabel), youText) << "\"Rivals\" follows \"You\"";
    std::vector<const engine::RectTransform*> shown;
    for (std::size_t p = 1; p < MatchSummaryView::PlayerCount; ++p) {
        const engine::Image* swatch = view->_swatches[p];
        ASSERT_NE(swatch, nullptr);
        EXPECT_EQ(swatch->Object().ActiveSelf(), p == 1 || p == 3) << "rival " << p;
        if (swatch->Object().ActiveSelf()) {
            shown.push_back(swatch->GetRectTransform());
        }
    }
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_GT(Left(*shown[0]), Right(*youLabel->GetComponent<engine::RectTransform>()))
        << "the rivals' swatches come after \"You\"";
    // Side by side, one step apart, and the label right after the last one, as far as "You" is
    // from the player's.
    EXPECT_FLOAT_EQ(shown[1]->anchoredPosition.x - shown[0]->anchoredPosition.x, view->_swatchStep);
    EXPECT_LT(view->_swatchStep, 2.0f * shown[0]->sizeDelta.x) << "no gap for the missing rival";
    EXPECT_NEAR(rivalsText - Right(*shown[1]), youGap, 0.01f);
}

} // namespace
} // namespace tarvelle::testing
