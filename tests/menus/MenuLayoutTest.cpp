/*
 * Opens each screen of the menus at several display sizes and densities and checks the rectangles
 * the engine lays out. The table in AllScreens says which panels and optional controls to switch
 * on; the first test activates them, steps one frame, hands the panels to ExpectControlsFit and
 * then puts the old active states back. The other tests look at control names, the rewarded video
 * and presses that must reach the level. They all work on one running match of a two-node level,
 * and a new size is followed by a frame before anything is measured.
 */
#include "engine/Camera.h"
#include "engine/Graphic.h"
#include "engine/RectTransform.h"
#include "engine/Selectable.h"
#include "engine/UiSystem.h"
#include "menus/MenuTestSupport.h"
#include "services/AdServiceScript.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace tarvelle::testing {
namespace {

// Screens players use, with the density of a typical device of that size.
struct ScreenCase {
    int width;
    int height;
    // Decides how many pixels a thumb-sized control needs: 48 pixels at 160 dpi, 96 at 320 and 126
    // at 420.
    float dpi;
};
constexpr ScreenCase Screens[] = {
    {1280, 720, 160.0f}, {720, 1280, 320.0f}, {1080, 2400, 420.0f}, {2400, 1080, 420.0f}, {800, 600, 160.0f},
};

// What shows at once: the panels of one screen, and the controls on them that only sometimes show.
struct ScreenOfPanels {
    // Must not be empty, because the first name labels the failure trace. Panels listed together
    // are measured together, so a control of one may not cover a control of another.
    std::vector<const char*> panels;
    // These are only switched on, not measured by name. They are checked because they sit beneath
    // one of the panels above; a name from elsewhere would be activated and then escape the check.
    std::vector<const char*> sometimesShown;
};

const std::vector<ScreenOfPanels>& AllScreens() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. "Pause Init Fragment" stands in two entries because the init and the pause screen
    // share it, and it has to fit beside the panel of either.
    static const std::vector<ScreenOfPanels> screens{
        {{"Init Panel", "Pause Init Fragment"},
         {"InitSkipLevelButton", "SpeedSlider", "GameModeToggle", "BonusNodesToggle", "ColorPanelButton"}},
        {{"Ingame Gui"}, {}},
        {{"Pause Panel", "Pause Init Fragment"},
         {"SpeedSlider", "GameModeToggle", "BonusNodesToggle", "ColorPanelButton"}},
        {{"Win Panel"}, {}},
        {{"Fail Panel"}, {}},
        {{"Options Panel"}, {}},
        {{"Quit Game Panel"}, {}},
        {{"Network Not Reachable Panel"}, {}},
        {{"SkipLevelPanel"}, {}},
        {{"Skip Level Not Available"}, {}},
        {{"RateGamePopup"}, {}},
        {{"Progress Load Question Panel"}, {}},
        {{"Sign In Offer Popup"}, {}},
        {{"Sign-in Prompt"}, {}},
        {{"Bonus Node Tutorial Panel"}, {}},
        {{"Dual Start Unlocked Popup"}, {}},
        {{"Bonus Nodes Unlocked Popup"}, {}},
        {{"Game Mode Confirm Panel"}, {}},
        {{"Bonus Nodes Confirm Panel"}, {}},
        {{"Color Panel"}, {}},
        {{"Color Change Confirm Popup"}, {}},
        {{"Achievements Screen"}, {}},
        {{"Leaderboard Screen"}, {}},
        {{"Saved Games Screen"},
         {"Saved Game Row 0", "Saved Game Row 1", "Saved Game Row 2", "DeleteSavedGameButton0",
          "DeleteSavedGameButton1", "DeleteSavedGameButton2"}},
    };
    return screens;
}

// Half a pixel of slack on each side absorbs rounding in the layout. On a screen 720 wide, a right
// edge at 720.4 still counts as inside and one at 720.6 does not.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
    constexpr float Slack = 0.5f;
    return inner.x >= outer.x - Slack && inner.y >= outer.y - Slack &&
           inner.x + inner.width <= outer.x + outer.width + Slack &&
           inner.y + inner.height <= outer.y + outer.height + Slack;
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    // The right edge that comes first minus the left edge that comes last: positive is the shared
    // width, negative the gap between the boxes. Spans 0 to 100 and 100 to 200 give 0, so
    // neighbours that touch do not overlap; with the second starting at 99 the result is 1, which
    // counts if the heights meet as well.
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f;
}

class MenuLayoutTest : public ::testing::Test {
protected:
    // Level 12 is both the only level added and the one opened, so the scene starts on a level
    // that exists and is unlocked.
    void SetUp() override {
        match.AddLevel(DuelLevel(12));
        MatchFixture::Options options;
        options.openLevel = 12;
        options.unlocked = 12;
        match.Start(options);
    }

    void Resize(const ScreenCase& size) {
        // The frame after the change gives the engine a chance to lay out for the new size;
        // rectangles read before it could still belong to the previous one.
        match.engine->GetScreen() = {size.width, size.height, size.dpi};
        match.Step();
    }

    // Every box of the panels lies on the screen, and their controls are thumb-sized and apart.
    void ExpectControlsFit(const std::vector<const char*>& panels, const ScreenCase& size) const {
        const engine::Rect screen{0.0f, 0.0f, static_cast<float>(size.width),
                                  static_cast<float>(size.height)};
        const float minPixels = 48.0f * size.dpi / 160.0f;
        // Gathered over all the panels before any comparison, so that overlaps between two panels
        // are found too.
        std::vector<engine::Selectable*> controls;
        for (const char* name : panels) {
            engine::SceneObject& panel = Widget(*match.engine, name);
            // A failed ASSERT leaves only this helper, not the test that called it. The caller
            // therefore still restores what it had activated and goes on with the next screen.
            ASSERT_TRUE(panel.ActiveInHierarchy());
            for (engine::RectTransform* rect : panel.GetComponentsInChildren<engine::RectTransform>()) {
                EXPECT_TRUE(Inside(rect->ScreenRect(), screen))
                    << rect->Object().name << " leaves the screen";
            }
            for (engine::Selectable* control : panel.GetComponentsInChildren<engine::Selectable>()) {
                controls.push_back(control);
            }
        }
        // Without a control the loops below would check nothing and the screen would pass
        // unnoticed.
        EXPECT_FALSE(controls.empty());
        for (std::size_t i = 0; i < controls.size(); ++i) {
            const engine::Rect r = controls[i]->Object().GetComponent<engine::RectTransform>()->ScreenRect();
            const std::string& name = controls[i]->Object().name;
            EXPECT_GE(r.width, minPixels) << name;
            EXPECT_GE(r.height, minPixels) << name;
            // Starting at i + 1 compares each pair once and never a control with itself: four
            // controls make six comparisons.
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                const engine::Rect other =
                    controls[j]->Object().GetComponent<engine::RectTransform>()->ScreenRect();
                EXPECT_FALSE(Overlap(r, other)) << name << " overlaps " << controls[j]->Object().name;
            }
        }
    }

    MatchFixture match;
};

TEST_F(MenuLayoutTest, EveryControlFitsTheScreenIsThumbSizedAndOverlapsNoOther) {
    for (const ScreenCase& size : Screens) {
        Resize(size);
        for (const ScreenOfPanels& shown : AllScreens()) {
            const std::string where =
                std::to_string(size.width) + "x" + std::to_string(size.height) + " " + shown.panels.front();
            SCOPED_TRACE(where);
            std::vector<engine::SceneObject*> opened;
            for (const char* name : shown.panels) {
                opened.push_back(&Widget(*match.engine, name));
            }
            for (const char* name : shown.sometimesShown) {
                opened.push_back(&Widget(*match.engine, name));
            }
            // Runs parallel to the opened list, one entry per object. It keeps the object's own
            // flag rather than its visibility in the hierarchy, since the own flag is what
            // SetActive has to put back.
            std::vector<bool> wasActive;
            for (engine::SceneObject* object : opened) {
                wasActive.push_back(object->ActiveSelf());
                object->SetActive(true);
            }
            match.Step();

            ExpectControlsFit(shown.panels, size);
            // Restores in the reverse order of opening, controls before the panels. Anything left
            // active would still be showing when the next screen is measured. The condition
            // compares first and then decrements, so the unsigned index runs down to 0 without
            // wrapping.
            for (std::size_t i = opened.size(); i-- > 0;) {
                opened[i]->SetActive(wasActive[i]);
            }
        }
    }
}

TEST_F(MenuLayoutTest, EveryControlOfTheSceneHasAUniqueName) {
    match.RunGameSeconds(1.5);
    ASSERT_TRUE(AdServiceScript::Instance()->ShowSkipLevelAd());
    match.Step();
    std::set<std::string> names;
    const auto controls = match.engine->FindObjectsOfType<engine::Selectable>(true);
    // A lower bound on the search result, so that a lookup finding few or no controls cannot pass
    // as "all unique".
    EXPECT_GT(controls.size(), 40u);
    for (const engine::Selectable* control : controls) {
        // The insert reports false when the name is already in the set. Hidden controls are
        // included, because Widget searches hidden objects as well and throws when two share a
        // name.
        EXPECT_TRUE(names.insert(control->Object().name).second) << control->Object().name << " twice";
    }
}

TEST_F(MenuLayoutTest, TheRewardedVideoScreenFitsEveryScreen) {
    match.RunGameSeconds(1.5);
    ASSERT_TRUE(AdServiceScript::Instance()->ShowSkipLevelAd());
    match.Step();
    for (const ScreenCase& size : Screens) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Resize(size);
        // The video stays open while the sizes change, so this also covers a screen that is
        // resized during the ad.
        ExpectControlsFit({"Screen"}, size);
    }
}

TEST_F(MenuLayoutTest, InTheInitStateTheLevelBetweenTheBarsTakesNoPress) {
    auto* ui = match.engine->FindObjectOfType<engine::UiSystem>();
    ASSERT_NE(ui, nullptr);
    for (const ScreenCase& size : Screens) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        Resize(size);
        // The optional controls are all switched on to get the fullest version of the init screen,
        // where a press is most likely to be caught. They stay on, since each size wants the same
        // state.
        Widget(*match.engine, "SpeedSlider").SetActive(true);
        Widget(*match.engine, "InitSkipLevelButton").SetActive(true);
        for (const char* name : {"GameModeToggle", "BonusNodesToggle", "ColorPanelButton"}) {
            Widget(*match.engine, name).SetActive(true);
        }
        match.Step();
        ASSERT_TRUE(Widget(*match.engine, "Init Panel").ActiveInHierarchy());
        const auto w = static_cast<float>(size.width);
        const auto h = static_cast<float>(size.height);
        // The middle band of the screen, where the level sits.
        for (float fy = 0.35f; fy <= 0.651f; fy += 0.05f) {
            // Seven rows from 35% to 65% of the height and 25 columns from 2% to 98% of the width.
            // The limits lie slightly above the last value, because repeated float addition may
            // overshoot it and drop the final row or column. At 1280x720 the rows run from y = 252
            // to y = 468.
            for (float fx = 0.02f; fx <= 0.981f; fx += 0.04f) {
                const engine::Vector2 at{w * fx, h * fy};
                const engine::Graphic* hit = ui->RaycastTopmost(at);
                EXPECT_EQ(hit, nullptr) << "at " << at.x << "," << at.y << ": "
                                        << (hit != nullptr ? hit->Object().name : std::string());
            }
        }
        // The duel's two nodes are free to drag from.
        const engine::Camera* camera = engine::Camera::Main(*match.engine);
        // The x positions are those DuelLevel gives its two nodes, both at y = 0. They are
        // projected after the resize, as the same node lands on other pixels at each size.
        for (const float x : {-2.0f, 2.0f}) {
            const engine::Vector3 node = camera->WorldToScreenPoint({x, 0.0f, 0.0f});
            EXPECT_EQ(ui->RaycastTopmost({node.x, node.y}), nullptr);
        }
    }
}

} // namespace
} // namespace tarvelle::testing
