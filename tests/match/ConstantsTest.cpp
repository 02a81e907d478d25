/*
 * Checks two sets of fixed values with GoogleTest: the shield limit that a node bonus gives, and
 * the strings behind the named constants. The limits run as a table, one test per row, where the
 * bonus and the on/off flag first go through EffectiveBonus and the result goes to MaxShieldsFor.
 * The strings are compared with literals written out here, so changing a constant fails the test.
 */
#include "match/Constants.h"

#include <gtest/gtest.h>
#include <string>

namespace tarvelle {
namespace {

struct ShieldCase {
    // Becomes the last part of the generated test name, so it must be unique in the table and hold
    // only letters and digits.
    const char* name;
    NodeBonusType bonus;
    bool bonusNodesActive;
    std::int32_t expectedMaxShields;
};

class MaxShieldsTest : public ::testing::TestWithParam<ShieldCase> {};

TEST_P(MaxShieldsTest, FollowsTheEffectiveBonus) {
    const ShieldCase& c = GetParam();
    // The flag acts before the lookup: Shields with false is treated as None and gives 8, while
    // Shields with true gives 16.
    EXPECT_EQ(MaxShieldsFor(EffectiveBonus(c.bonus, c.bonusNodesActive)), c.expectedMaxShields);
}

INSTANTIATE_TEST_SUITE_P(Table, MaxShieldsTest,
                         ::testing::Values(
                             // Switched off, every bonus behaves as None.
                             ShieldCase{"NoneOff", NodeBonusType::None, false, 8},
                             ShieldCase{"ProductionOff", NodeBonusType::Production, false, 8},
                             ShieldCase{"SpeedOff", NodeBonusType::Speed, false, 8},
                             ShieldCase{"ShieldsOff", NodeBonusType::Shields, false, 8},
                             // Switched on: Production never grows shields.
                             ShieldCase{"NoneOn", NodeBonusType::None, true, 8},
                             ShieldCase{"ProductionOn", NodeBonusType::Production, true, 0},
                             ShieldCase{"SpeedOn", NodeBonusType::Speed, true, 3},
                             ShieldCase{"ShieldsOn", NodeBonusType::Shields, true, 16},
                             // Values no node should carry (a damaged file) must not read past the table.
                             ShieldCase{"NumberOfTypesOn", NodeBonusType::NumberOfTypes, true, 8},
                             ShieldCase{"NegativeOn", static_cast<NodeBonusType>(-1), true, 8},
                             ShieldCase{"HugeOn", static_cast<NodeBonusType>(1000), true, 8}),
                         [](const ::testing::TestParamInfo<ShieldCase>& testCase) {
                             // Without this generator GoogleTest would number the rows, and a
                             // failure would show an index instead of the case.
                             return std::string(testCase.param.name);
                         });

TEST(ConstantsTest, StoredSettingsKeysAreSpelledAsStored) {
    // Existing installs hold these keys; "fixing" a spelling would lose the player's settings.
    EXPECT_EQ(Constants::GameModePreffered, "PREF_GAME_MODE");
    EXPECT_EQ(Constants::BonusNodeActivationPreffered, "BONUS_NODE_ACTIV_PREFS");
    EXPECT_EQ(Constants::LevelUnlockedPref, "DualModeUnlockedLevel");
    EXPECT_EQ(Constants::GameSpeedPref, "GAME_SPEED_PREF");
    EXPECT_EQ(Constants::SoundMutedPref, "SOUND_MUTED_PREF");
    EXPECT_EQ(Constants::RatePerformedPref, "RATE_PERFORMED_PREF");
    EXPECT_EQ(Constants::WinCountPref, "WIN_COUNT_PREF");
    EXPECT_EQ(Constants::ProgressQuestionDisabled, "LOAD_PROGRESS_QUESTION_DISABLED");
    EXPECT_EQ(Constants::LevelNameUrlPart, "Levels/level_");
}

} // namespace
} // namespace tarvelle
