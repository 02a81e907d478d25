// The panels the game raises by itself come one at a time, in a fixed order: the unlock popup,
// the bonus explanation, then the game service's sign-in prompt, which also comes before the
// level's own screen rather than over its Play button.
#include "menus/MenuTestSupport.h"
#include "services/ServiceFixture.h"

#include <gtest/gtest.h>

namespace tarvelle::testing {
namespace {

TEST(ModalQueueTest, TheSignInPromptAndLevel15sPopupsNeverCoverOneAnother) {
    ServiceFixture fixture;
    // Past the packaged levels the game asks for the sign-in at start.
    fixture.Start(14, 60, {15});
    MatchFixture& match = fixture.match;
    const auto shown = [&match](std::string_view name) {
        return Widget(*match.engine, name).ActiveInHierarchy();
    };
    const char* const panels[] = {"Sign-in Prompt", "Bonus Nodes Unlocked Popup",
                                  "Bonus Node Tutorial Panel"};
    const auto shownPanels = [&] {
        std::vector<std::string> up;
        for (const char* name : panels) {
            if (shown(name)) {
                up.emplace_back(name);
            }
        }
        return up;
    };
    ASSERT_TRUE(fixture.StepUntil([&] { return fixture.Service().IsSignInPromptShowing(); }));
    match.Step(2);
    EXPECT_EQ(shownPanels(), std::vector<std::string>{"Sign-in Prompt"});
    // It comes before the level's screen instead of covering its Play button.
    EXPECT_FALSE(shown("Init Panel"));
    EXPECT_FALSE(shown("StartButton"));

    // Level 15 announces bonus nodes and explains them while the prompt is up: both wait.
    match.Controller().PlayNextLevel();
    match.Step(2);
    EXPECT_EQ(shownPanels(), std::vector<std::string>{"Sign-in Prompt"});
    Click(match, "SignInDeclineButton");
    EXPECT_EQ(shownPanels(), std::vector<std::string>{"Bonus Nodes Unlocked Popup"});
    match.Step();
    EXPECT_TRUE(shown("Init Panel")) << "the level's screen once the prompt is answered";
    Click(match, "BonusNodesPopupOkButton");
    EXPECT_EQ(shownPanels(), std::vector<std::string>{"Bonus Node Tutorial Panel"});
    Click(match, "BonusTutorialCloseButton");
    EXPECT_TRUE(shownPanels().empty());

    // A sign-in asked for from the menu while the level's panels wait takes its turn after them.
    match.Controller().PlayPreviousLevel();
    match.Controller().PlayNextLevel();
    fixture.Panel().SignIn();
    match.Step(2);
    EXPECT_EQ(shownPanels(), std::vector<std::string>{"Bonus Nodes Unlocked Popup"});
    Click(match, "BonusNodesPopupOkButton");
    Click(match, "BonusTutorialCloseButton");
    EXPECT_EQ(shownPanels(), std::vector<std::string>{"Sign-in Prompt"});
    Click(match, "SignInAcceptButton");
    match.Step(2);
    EXPECT_TRUE(fixture.Service().Account().SignedIn);
    EXPECT_TRUE(shownPanels().empty());
}

} // namespace
} // namespace tarvelle::testing
