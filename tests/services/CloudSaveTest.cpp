// The cloud save: writing and reading the saved game, the leaderboard read-back and the
// saved-games screen, with the failures the service can answer.
#include "profile/GameSaveCodec.h"
#include "profile/NrbfTestData.h"
#include "services/GPGSIds.h"
#include "services/GPG_CloudSaveSystem.h"
#include "services/GpgsAuthenticator.h"
#include "services/ServiceFixture.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

using testing::FirstLine;
using testing::ReadNrbfFixture;
using testing::ServiceFixture;

const std::string Board(GPGSIds::leaderboard_top_level_unlocked);
const std::string SaveName(GPG_CloudSaveSystem::m_saveName);

// Runs a match against the local game service. A test prepares the account, calls into the cloud
// save system, then steps the match so that the answers arrive, and reads them from loaded, from
// the log and from the stored account.
class CloudSaveTest : public ::testing::Test {
protected:
    // Presets the account before Start, so the match comes up already signed in; edit runs after
    // the flag is set and may override it. Listening begins after three steps, so events raised
    // during start-up do not count in loaded.
    void StartSignedIn(
        std::int32_t level, std::int32_t unlocked,
        const std::function<void(LocalGameAccount&)>& edit = [](LocalGameAccount&) {}) {
        fixture.PresetAccount([&](LocalGameAccount& account) {
            account.SignedIn = true;
            edit(account);
        });
        fixture.Start(level, unlocked);
        fixture.match.Step(3);
        Listen();
    }
    void Listen() {
        _connection = GPG_CloudSaveSystem::Instance().OnGameSaveCloadLoaded.Connect(
            [this](const GameSaveCloud& save) { loaded.push_back(save); });
    }
    LocalGameService& Service() const { return fixture.Service(); }
    // Loads the account afresh from its folder instead of asking the running service, so it shows
    // what has really been written. The result is a copy that outlives the local account, or
    // nullopt when no game of that name is stored.
    [[nodiscard]] std::optional<LocalSavedGame> StoredSave() const {
        const LocalGameAccount account =
            LocalGameAccount::Load(fixture.match.DataFolder() / LocalGameService::FolderName);
        const auto it = account.SavedGames.find(SaveName);
        return it != account.SavedGames.end() ? std::optional(it->second) : std::nullopt;
    }

    // Members are built in this order and destroyed in reverse: log covers the fixture's whole
    // life, start-up included, and _connection goes before loaded, which its callback fills.
    engine::ScopedLogCapture log;
    ServiceFixture fixture;
    std::vector<GameSaveCloud> loaded;

private:
    engine::EventConnection _connection;
};

// Winning level 10 with 10 unlocked raises the local profile to 11 while the cloud side stays
// empty, checked both in the running service and on disk.
TEST_F(CloudSaveTest, SavingWhileSignedOutTouchesNoSavedGame) {
    fixture.Start(10, 10);
    fixture.WinDuel();
    fixture.match.Step(3);
    EXPECT_EQ(GameSaveFile(fixture.match.DataFolder()).Load().Profile.UnlockedMaxLevel, 11);
    EXPECT_TRUE(log.Contains("Not authenticated!", engine::LogLevel::Info));
    EXPECT_EQ(FirstLine(log, "Saving progress to the cloud"), -1);
    EXPECT_TRUE(Service().Account().SavedGames.empty());
    EXPECT_FALSE(StoredSave().has_value());
}

TEST_F(CloudSaveTest, EveryLocalSaveWritesTheProfilesCloudRecord) {
    StartSignedIn(10, 10);
    fixture.WinDuel();
    fixture.match.Step(3);
    EXPECT_TRUE(
        log.Contains("Saving progress to the cloud... filename: game_save_001", engine::LogLevel::Info));
    EXPECT_TRUE(log.Contains("Game  written", engine::LogLevel::Info));
    const std::optional<LocalSavedGame> stored = StoredSave();
    ASSERT_TRUE(stored.has_value());
    // The fields other than ProgressHexagon keep their defaults, and the comparison is byte for
    // byte, so a different value encoded for one of them fails here.
    GameSaveCloud expected;
    expected.ProgressHexagon = 11;
    EXPECT_EQ(stored->Bytes, EncodeGameSaveCloud(expected));
    EXPECT_EQ(stored->Description, "") << "the metadata is never set";
}

TEST_F(CloudSaveTest, ReadingTheSavedGameRaisesTheEventOnlyForACloudRecord) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::optional<std::int32_t> event;
        const char* logged;
    };
    const std::vector<std::uint8_t> profileBytes = ReadNrbfFixture("gamesave_137_3_local.mrvs");
    std::vector<std::uint8_t> truncated = ReadNrbfFixture("gamesavecloud_42_0.bin");
    truncated.resize(truncated.size() / 2);
    const Case cases[] = {
        {"the .NET writer's record", ReadNrbfFixture("gamesavecloud_42_0.bin"), 42,
         "Merging with existing game progress."},
        {"empty", {}, std::nullopt, "No data saved to the cloud yet..."},
        {"a profile, not a cloud record", profileBytes, std::nullopt,
         "Loaded save string doesn't have any content"},
        {"truncated", truncated, std::nullopt, "Loaded save string doesn't have any content"},
        {"text", {'h', 'i'}, std::nullopt, "Loaded save string doesn't have any content"},
    };
    // The 20 unlocked locally lies below the 42 in the cloud, so a load that changed the profile
    // by itself would show in the last check.
    StartSignedIn(5, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loaded.clear();
        Service().EditAccount(
            [&](LocalGameAccount& account) { account.SavedGames[SaveName].Bytes = c.bytes; });
        std::vector<std::string> statuses;
        GPG_CloudSaveSystem::Instance().LoadFromCloud(
            [&](std::string_view text) { statuses.emplace_back(text); });
        // LoadFromCloud returns before the event is raised; that happens during the steps below.
        // They have to run inside this iteration, because the callback refers to its local
        // statuses.
        EXPECT_TRUE(loaded.empty());
        fixture.match.Step(4);
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        ASSERT_EQ(loaded.size(), c.event ? 1u : 0u);
        EXPECT_EQ(statuses.front(), "Loading game progress from the cloud.");
        // Success speaks of the request, not of the contents: it is expected for empty and
        // undecodable bytes too.
        EXPECT_EQ(statuses.at(1), "Cloud Save -Success");
        if (c.event) {
            EXPECT_EQ(loaded.front().ProgressHexagon, *c.event);
            EXPECT_EQ(statuses.back(), "Loading done, max is: 42");
            EXPECT_EQ(GPG_CloudSaveSystem::Instance().CloudProfile().ProgressHexagon, 42);
        }
    }
    // Reading never changes the local profile; only the question panel does.
    EXPECT_EQ(fixture.match.Manager().Profile.UnlockedMaxLevel, 20);
}

TEST_F(CloudSaveTest, FailedSavedGameRequestsAreLoggedByStatusName) {
    StartSignedIn(5, 20);
    // Set after start-up and left set, so that both the load and the save meet it. The null status
    // callback must be accepted as well.
    Service().SavedGameFailure = SavedGameRequestStatus::TimeoutError;
    GPG_CloudSaveSystem::Instance().LoadFromCloud(nullptr);
    fixture.match.Manager().SaveGame();
    fixture.match.Step(4);
    EXPECT_TRUE(log.Contains("Error opening game: TimeoutError", engine::LogLevel::Warning));
    EXPECT_TRUE(loaded.empty());
    EXPECT_FALSE(StoredSave().has_value());
}

TEST_F(CloudSaveTest, TheLeaderboardReadBackRaisesTheEventForAPlainIntegerOnly) {
    struct Case {
        const char* name;
        bool signedIn;
        std::optional<std::int64_t> score;
        std::optional<std::int32_t> event;
    };
    const Case cases[] = {
        {"score 37", true, 37, 37},
        {"a grouped value", true, 1234, std::nullopt},
        {"no entry", true, std::nullopt, std::nullopt},
        {"signed out: not valid", false, 37, std::nullopt},
    };
    StartSignedIn(5, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loaded.clear();
        Service().EditAccount([&](LocalGameAccount& account) {
            account.SignedIn = c.signedIn;
            // Cleared for each case, or the score of 1234 would still be there when the case
            // without an entry runs.
            account.Scores.clear();
            if (c.score) {
                account.Scores[Board] = *c.score;
            }
        });
        GPG_CloudSaveSystem::Instance().TryLoadProgressFromLeaderboard();
        fixture.match.Step(2);
        ASSERT_EQ(loaded.size(), c.event ? 1u : 0u);
        if (c.event) {
            EXPECT_EQ(loaded.front().ProgressHexagon, *c.event);
        }
    }
    // The 1234 arrives as grouped text, and ParseScore refuses the comma; 37 has no separator and
    // passes.
    EXPECT_TRUE(log.Contains("1,234"));
}

// Space around the number and one sign are accepted, but the whole text must be used up: 12a and
// 3.0 yield nothing instead of 12 and 3. The range is that of int32_t, so 2147483648, one above
// the largest, is refused rather than wrapped.
TEST(CloudSaveScoreTest, OnlyPlainIntegersAreScores) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {"37", 37},
        {" 37 ", 37},
        {"+5", 5},
        {"-3", -3},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"1,234", std::nullopt},
        {"3.0", std::nullopt},
        {"", std::nullopt},
        {"+-1", std::nullopt},
        {"12a", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GPG_CloudSaveSystem::ParseScore(c.text), c.value) << "'" << c.text << "'";
    }
}

TEST_F(CloudSaveTest, TheSelectionScreenComesBackWhenClosedAndAnswersAChoice) {
    StartSignedIn(5, 20, [](LocalGameAccount& account) {
        for (const char* name : {"a", "b", "c", "d"}) {
            // Indexing creates the entry. Four games are stored, one more than the screen lists.
            account.SavedGames[name].Description = std::string("save ") + name;
        }
    });
    // Declared outside the callback, which fills them by reference: they must outlive the screen,
    // which stays up across several steps.
    std::optional<SelectUIStatus> status;
    std::string chosen;
    const LocalUser user = Service().GetLocalUser();
    GPG_CloudSaveSystem::Instance().ShowSaveSystemUI(user,
                                                     [&](SelectUIStatus s, const SavedGameMetadata& game) {
                                                         status = s;
                                                         chosen = game.Filename;
                                                     });
    ASSERT_TRUE(Service().IsSavedGamesScreenShowing());
    EXPECT_EQ(Service().SavedGamesTitle(), "Player's saves");
    EXPECT_EQ(Service().ListedSavedGames(), (std::vector<std::string>{"a", "b", "c"}));

    Service().CloseSavedGames();
    EXPECT_FALSE(Service().IsSavedGamesScreenShowing());
    fixture.match.Step(2);
    EXPECT_TRUE(Service().IsSavedGamesScreenShowing()) << "closing shows the screen again";
    EXPECT_FALSE(status.has_value());

    // Indices count in the list as shown at that moment. Deleting 0 removes a and lets d move into
    // view, so 1 now means c, where it meant b before.
    Service().DeleteSavedGame(0);
    EXPECT_EQ(Service().ListedSavedGames(), (std::vector<std::string>{"b", "c", "d"}));
    Service().SelectSavedGame(1);
    fixture.match.Step(2);
    EXPECT_EQ(status, SelectUIStatus::SavedGameSelected);
    EXPECT_EQ(chosen, "c");
    EXPECT_FALSE(Service().IsSavedGamesScreenShowing());
    EXPECT_FALSE(LocalGameAccount::Load(fixture.match.DataFolder() / LocalGameService::FolderName)
                     .SavedGames.contains("a"));
}

TEST_F(CloudSaveTest, WithoutASavedGameClientNothingIsOpenedAndNothingBreaks) {
    StartSignedIn(5, 20);
    // A default configuration brings no saved-game client; the ASSERT below makes sure of it, as
    // the calls after it would otherwise test something else.
    GameServiceConfiguration noSaves;
    Service().InitializeInstance(noSaves);
    ASSERT_EQ(Service().SavedGame(), nullptr);
    // The ways in are tried without a client: two for the screen, one for saving and one for
    // loading.
    GPG_CloudSaveSystem::Instance().showUI();
    GpgsAuthenticator::Instance()->ShowSelectUI();
    fixture.match.Manager().SaveGame();
    GPG_CloudSaveSystem::Instance().LoadFromCloud(nullptr);
    fixture.match.Step(3);
    EXPECT_TRUE(log.Contains("Save Game client is null...", engine::LogLevel::Error));
    EXPECT_FALSE(Service().IsSavedGamesScreenShowing());
    EXPECT_FALSE(StoredSave().has_value());
}

} // namespace
} // namespace tarvelle
