/*
 * Tests the options switch for the colour-blind palette: which of its two buttons shows, the
 * colour the first player gets and the value written to the settings. Open starts a match,
 * optionally with settings already stored, and leaves the options panel open for the clicks that
 * follow. The last test replaces the engine on the same data folder to show that the choice is
 * read back from there.
 */
#include "menus/GameMenuController.h"
#include "menus/MenuTestSupport.h"
#include "presentation/PlayerPalette.h"
#include "scenes/ColorTable.h"
#include "scenes/GameScene.h"

#include <gtest/gtest.h>

namespace tarvelle::testing {
namespace {

class PaletteOptionTest : public ::testing::Test {
protected:
    void Open(std::vector<std::pair<std::string, int>> settings = {}) {
        match = std::make_unique<MatchFixture>();
        match->AddLevel(DuelLevel(12));
        MatchFixture::Options options;
        options.openLevel = 12;
        options.unlocked = 12;
        // Handed over before Start, so the stored values are in place when the scene starts and
        // picks its palette.
        options.intSettings = std::move(settings);
        match->Start(options);
        // Shown asks for visibility in the whole hierarchy, so with the options closed both
        // buttons would read as hidden.
        match->engine->FindObjectOfType<GameMenuController>()->ShowOptions();
        match->Step();
    }
    [[nodiscard]] bool Shown(std::string_view name) const {
        return Widget(*match->engine, name).ActiveInHierarchy();
    }
    [[nodiscard]] engine::Color32 HumanCore() const { return match->Player(0).Color.CoreColor; }
    [[nodiscard]] int Stored() const {
        // The fallback of -1 tells "never written" from a stored 0, which means the palette was
        // switched off.
        return match->engine->GetSettings().GetInt("COLOR_BLIND_PALETTE_PREF", -1);
    }

    std::unique_ptr<MatchFixture> match;
};

TEST_F(PaletteOptionTest, TheSwitchShowsTheOneButtonThatAppliesAndSwitchesAtOnce) {
    Open();
    EXPECT_TRUE(Shown("ColorBlindPaletteOnButton"));
    EXPECT_FALSE(Shown("ColorBlindPaletteOffButton"));
    // Opening the options writes nothing; only a click stores a choice.
    EXPECT_EQ(Stored(), -1);

    Click(*match, "ColorBlindPaletteOnButton");
    EXPECT_TRUE(PlayerPalette::Instance()->ColorBlind());
    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(HumanCore(), MakeColorBlindPlayerColors()[0].CoreColor);
    EXPECT_TRUE(Shown("ColorBlindPaletteOffButton"));
    EXPECT_FALSE(Shown("ColorBlindPaletteOnButton"));

    Click(*match, "ColorBlindPaletteOffButton");
    EXPECT_FALSE(PlayerPalette::Instance()->ColorBlind());
    // Switching back stores 0 and does not remove the key, otherwise this would read -1.
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(HumanCore(), MakePlayerColors()[0].CoreColor);
    EXPECT_TRUE(Shown("ColorBlindPaletteOnButton"));
    EXPECT_FALSE(Shown("ColorBlindPaletteOffButton"));
}

TEST_F(PaletteOptionTest, AStoredChoiceOpensTheOptionsWithTheOffButton) {
    Open({{"COLOR_BLIND_PALETTE_PREF", 1}});
    EXPECT_TRUE(Shown("ColorBlindPaletteOffButton"));
    EXPECT_FALSE(Shown("ColorBlindPaletteOnButton"));
    EXPECT_EQ(HumanCore(), MakeColorBlindPlayerColors()[0].CoreColor);
}

// A new run of the app on the same data folder starts with the palette chosen in the last one.
TEST_F(PaletteOptionTest, TheChoiceSurvivesARestartOfTheApp) {
    Open();
    Click(*match, "ColorBlindPaletteOnButton");
    // Only the engine goes. The fixture stays, because its data folder is needed for the next one,
    // and the old engine is gone before a second opens the same folder.
    match->engine.reset();

    engine::EngineConfig config;
    config.dataFolder = match->DataFolder();
    match->engine = std::make_unique<engine::Engine>(config);
    GameSceneOptions scene;
    scene.openLevel = 12;
    // The scene options carry no palette, so the colours checked below can only come from what the
    // first run saved.
    match->engine->LoadSceneNow(RegisterGameScene(*match->engine, scene));
    match->Step();
    ASSERT_NE(PlayerPalette::Instance(), nullptr);
    EXPECT_TRUE(PlayerPalette::Instance()->ColorBlind());
    EXPECT_EQ(HumanCore(), MakeColorBlindPlayerColors()[0].CoreColor);
    // The new scene starts with its options closed, so they are opened again before the button is
    // checked.
    match->engine->FindObjectOfType<GameMenuController>()->ShowOptions();
    match->Step();
    EXPECT_TRUE(Shown("ColorBlindPaletteOffButton"));
}

} // namespace
} // namespace tarvelle::testing
