/*
 * Checks the encoding and decoding of two profile records, first against stored streams and then
 * against the encoder's own output. ProfileFixtures pairs each stored profile with the value it
 * stands for; the same table drives writing, reading and the mix-up check, so a new row is covered
 * by all three. Decoding reports failure through an empty optional and a problem text, encoding by
 * throwing.
 */
#include "profile/GameSaveCodec.h"

#include "NrbfTestData.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

using testing::ReadNrbfFixture;

// Takes the values unchecked, so a test can also build a date-time that the encoder must refuse.
GameSave MakeSave(std::int32_t unlocked, std::int32_t points, std::int64_t ticks, DateTimeKind kind) {
    GameSave save;
    save.UnlockedMaxLevel = unlocked;
    save.TarvelleMasterPintsToSync = points;
    save.LastGPGSLogin.Ticks = ticks;
    save.LastGPGSLogin.Kind = kind;
    return save;
}

struct ProfileFixture {
    const char* file;
    GameSave save;
};

const ProfileFixture ProfileFixtures[] = {
    {"gamesave_default.mrvs", GameSave{}},
    {"gamesave_137_3_local.mrvs", MakeSave(137, 3, 638712345678901234, DateTimeKind::Local)},
};

// Comparing whole streams also pins the ids, type bytes and end record, which a round trip would
// miss if both directions changed together.
TEST(GameSaveCodecTest, WritesExactlyTheBytesOfTheDotNetWriter) {
    for (const ProfileFixture& fixture : ProfileFixtures) {
        EXPECT_EQ(EncodeGameSave(fixture.save), ReadNrbfFixture(fixture.file)) << fixture.file;
    }
    GameSaveCloud cloud;
    cloud.ProgressHexagon = 42;
    EXPECT_EQ(EncodeGameSaveCloud(cloud), ReadNrbfFixture("gamesavecloud_42_0.bin"));
}

TEST(GameSaveCodecTest, ReadsTheFilesOfTheDotNetWriter) {
    for (const ProfileFixture& fixture : ProfileFixtures) {
        // Starts non-empty so that the check below proves a successful decode clears the text.
        std::string problem = "stale";
        const auto save = DecodeGameSave(ReadNrbfFixture(fixture.file), problem);
        ASSERT_TRUE(save.has_value()) << fixture.file << ": " << problem;
        EXPECT_EQ(*save, fixture.save) << fixture.file;
        EXPECT_EQ(problem, "");
    }
    const auto cloud = DecodeGameSaveCloud(ReadNrbfFixture("gamesavecloud_42_0.bin"));
    ASSERT_TRUE(cloud.has_value());
    EXPECT_EQ(cloud->ProgressHexagon, 42);
    EXPECT_EQ(cloud->ProgressClassic, 0);
}

TEST(GameSaveCodecTest, OneRecordIsNeverTakenForTheOther) {
    std::string problem;
    EXPECT_FALSE(DecodeGameSave(ReadNrbfFixture("gamesavecloud_42_0.bin"), problem).has_value());
    // The position is that of the length byte before the name: 17 header bytes, 5 + 1 + 70 for the
    // library record and 1 + 4 for the class record's type and object id make 98.
    EXPECT_EQ(problem, "byte 98: the class name is 'GameSaveCloud', expected 'GameSave'");
    for (const ProfileFixture& fixture : ProfileFixtures) {
        EXPECT_FALSE(DecodeGameSaveCloud(ReadNrbfFixture(fixture.file), problem).has_value()) << fixture.file;
        EXPECT_EQ(problem, "byte 98: the class name is 'GameSave', expected 'GameSaveCloud'");
    }
}

TEST(GameSaveCodecTest, ExtremeValuesComeBackUnchanged) {
    constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    const GameSave saves[] = {
        MakeSave(Min, Max, 0, DateTimeKind::Unspecified),
        MakeSave(Max, Min, DotNetDateTime::MaxTicks, DateTimeKind::Local),
        MakeSave(0, -1, DotNetDateTime::MaxTicks, DateTimeKind::Utc),
        MakeSave(-1, 0, 1, DateTimeKind::Local),
    };
    for (const GameSave& save : saves) {
        const auto back = DecodeGameSave(EncodeGameSave(save));
        ASSERT_TRUE(back.has_value()) << save.UnlockedMaxLevel;
        EXPECT_EQ(*back, save);
    }
    GameSaveCloud cloud;
    cloud.ProgressHexagon = Min;
    cloud.ProgressClassic = Max;
    // An empty optional compares unequal to a value, so a failed decode fails the check without
    // being dereferenced.
    EXPECT_EQ(DecodeGameSaveCloud(EncodeGameSaveCloud(cloud)), cloud);
}

TEST(GameSaveCodecTest, RefusesToWriteADateTimeThatCannotBeStored) {
    // One step outside the range at a time: below zero, past MaxTicks, and a kind beyond 2.
    const GameSave saves[] = {
        MakeSave(1, 0, -1, DateTimeKind::Local),
        MakeSave(1, 0, DotNetDateTime::MaxTicks + 1, DateTimeKind::Local),
        MakeSave(1, 0, 0, static_cast<DateTimeKind>(3)),
    };
    for (const GameSave& save : saves) {
        EXPECT_THROW((void)EncodeGameSave(save), std::invalid_argument) << save.LastGPGSLogin.Ticks;
    }
}

} // namespace
} // namespace tarvelle
