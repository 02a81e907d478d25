// The network game service against the real server process: an account made at the first
// sign-in and kept where only the user reads it, scores beside other players' on the leaderboard,
// writes kept on disk in order while the server is away and delivered when it is back, saved games
// whose conflicting commits settle by their strategy, and another device's account taken over by
// its recovery code.
#include "engine/Files.h"
#include "profile/GameSaveCodec.h"
#include "services/GPGSIds.h"
#include "services/NetworkServiceFixture.h"
#include "services/network/Base64.h"

#include <sys/stat.h>

namespace tarvelle {
namespace {

using testing::GameServerProcess;
using testing::NetworkDevice;
using testing::ServerClient;
using testing::TempFolder;
using Json = nlohmann::json;

// Built once from the id constant, so every score call in these tests reports to and loads from
// the same board.
const std::string Board(GPGSIds::leaderboard_top_level_unlocked);

// Each test gets a fresh data root, server process and client, so accounts, scores and port never
// carry over from one test to the next.
class NetworkGameServiceTest : public ::testing::Test {
protected:
    // The folder name stands for the device: asking for the same name again starts a new run on
    // the data the earlier run left, while another name is a device that knows nothing yet.
    std::filesystem::path Folder(const char* name) const { return root.Path() / name; }
    std::unique_ptr<NetworkDevice> Device(const char* folder) {
        return std::make_unique<NetworkDevice>(Folder(folder), server.Url());
    }
    // Asks the server directly and without a token, so the answer shows what the server holds and
    // not what a device believes it has sent.
    Json Leaderboard() {
        return client.Call("GET", "/api/v1/leaderboard?span=all-time&start=top&count=100").body;
    }
    // Finds the row by player name in a board fetched anew. A name without a row gives -1, which
    // no score reported here can equal, so a missing score fails the comparison.
    std::int64_t ScoreOf(const std::string& name) {
        const Json board = Leaderboard();
        for (const Json& row : board["scores"]) {
            if (row["name"] == name) {
                return row["value"].get<std::int64_t>();
            }
        }
        return -1;
    }

    // The order of these three members matters. The server needs the folder and the client needs
    // the server's port; on destruction the order reverses, so the server process has ended before
    // the folder holding its data goes.
    TempFolder root;
    GameServerProcess server{root.Path() / "server"};
    ServerClient client{server};
};

TEST_F(NetworkGameServiceTest, TheFirstSignInMakesAnAccountKeptForTheUserAloneAndScoresRankBesideOthers) {
    // The levels 7 and 2 leave a gap for the 3 reported below, so the expected ranking is 7, 3, 2
    // and the player's row must be the second.
    client.NewPlayerWithScore(7);
    client.NewPlayerWithScore(2);
    auto device = Device("a");
    EXPECT_FALSE(device->service->IsAuthenticated());
    ASSERT_EQ(device->SignIn(), SignInStatus::Success);
    const NetworkAccount account = device->service->Account();
    EXPECT_FALSE(account.Token.empty());
    EXPECT_FALSE(account.RecoveryCode.empty());

    const std::filesystem::path file =
        Folder("a") / NetworkGameService::FolderName / NetworkAccounts::FileName;
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries and leaves the permissions: read
    // and write for the owner, nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Finding the token here proves that the file whose mode was just checked is the one that
    // holds the secret.
    EXPECT_NE(engine::files::ReadText(file).find(account.Token), std::string::npos);

    device->service->ReportScore(3, Board, nullptr);
    // StepUntil tests its condition before the first frame, so this wait relies on ReportScore
    // having queued its write before it returned. Otherwise it would end at once and the score
    // would be read too early.
    ASSERT_TRUE(device->StepUntil([&] { return device->OutboxEmpty(); }));
    EXPECT_EQ(ScoreOf(account.Name), 3);

    device->service->ShowLeaderboardUI();
    // Three rows are needed before indexing: two from the other players and one from this device.
    // They arrive over later frames, since the answer comes from the server.
    ASSERT_TRUE(device->StepUntil([&] { return device->service->LeaderboardLines().size() >= 3; }));
    const std::vector<std::string>& lines = device->service->LeaderboardLines();
    EXPECT_NE(lines[0].find("level 7"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(account.Name + "  level 3"), std::string::npos) << lines[1];

    // The next run signs in with the kept account, without a prompt.
    device = Device("a");
    // There is no SignIn call and no frame in between: building the device, which initializes and
    // activates the service, must be enough to restore the account.
    EXPECT_TRUE(device->service->IsAuthenticated());
    EXPECT_EQ(device->service->Account(), account);
    std::optional<LeaderboardScoreData> scores;
    device->service->LoadScores(Board, LeaderboardStart::PlayerCentered, 1, LeaderboardCollection::Public,
                                LeaderboardTimeSpan::AllTime,
                                [&](const LeaderboardScoreData& d) { scores = d; });
    ASSERT_TRUE(device->StepUntil([&] { return scores.has_value(); }));
    ASSERT_TRUE(scores->Valid);
    ASSERT_TRUE(scores->PlayerScore);
    EXPECT_EQ(scores->PlayerScore->formattedValue, "3");
}

TEST_F(NetworkGameServiceTest, WritesMadeWhileTheServerIsAwayWaitOnDiskInOrderAndArriveWhenItIsBack) {
    auto device = Device("a");
    ASSERT_EQ(device->SignIn(), SignInStatus::Success);
    const NetworkAccount account = device->service->Account();
    // Stop returns only after the process has exited, so the calls below find nobody listening.
    // The port number is kept for the later Start.
    server.Stop();

    // Two scores in a row must stay two entries in the outbox; the later check expects 2 and then
    // 3, not one merged write.
    device->service->ReportScore(2, Board, nullptr);
    device->service->ReportScore(3, Board, nullptr);
    device->service->IncrementAchievement(GPGSIds::achievement_tarvelle_mastery_i, 4, nullptr);
    device->service->ReportProgress(GPGSIds::achievement_tarvelle_mastery_ii, 100.0, nullptr);
    // The failing server is answered with the service's statuses; nothing waits for it.
    std::optional<LeaderboardScoreData> scores;
    device->service->LoadScores(Board, LeaderboardStart::TopScores, 5, LeaderboardCollection::Public,
                                LeaderboardTimeSpan::AllTime,
                                [&](const LeaderboardScoreData& d) { scores = d; });
    // A second answer awaited beside the scores: a network-only open has no device copy to fall
    // back on, so it must report the failure.
    std::optional<SavedGameRequestStatus> networkOnly;
    device->service->SavedGame()->OpenWithAutomaticConflictResolution(
        "game_save_001", DataSource::ReadNetworkOnly, ConflictResolutionStrategy::UseLongestPlaytime,
        [&](SavedGameRequestStatus s, const SavedGameMetadata&) { networkOnly = s; });
    // Both callbacks write to locals of this test by reference, so both must have run before
    // either value is read.
    ASSERT_TRUE(device->StepUntil([&] { return scores && networkOnly; }));
    EXPECT_FALSE(scores->Valid);
    EXPECT_EQ(*networkOnly, SavedGameRequestStatus::TimeoutError);
    EXPECT_TRUE(device->service->IsOffline());

    // The cache-or-network open takes the device's copy, and the commit waits with the rest.
    SavedGameClient& saves = *device->service->SavedGame();
    std::optional<SavedGameMetadata> opened;
    // Nothing has stored this save yet, on the device or on the server, and still the open must
    // succeed, so that a first commit can be made offline.
    saves.OpenWithAutomaticConflictResolution("game_save_001", DataSource::ReadCacheOrNetwork,
                                              ConflictResolutionStrategy::UseLongestPlaytime,
                                              [&](SavedGameRequestStatus s, const SavedGameMetadata& m) {
                                                  EXPECT_EQ(s, SavedGameRequestStatus::Success);
                                                  opened = m;
                                              });
    ASSERT_TRUE(device->StepUntil([&] { return opened.has_value(); }));
    saves.CommitUpdate(*opened, {}, EncodeGameSaveCloud(GameSaveCloud{3, 0}), nullptr);

    // Every write is on disk the moment it was made: a new run (as after the game was killed)
    // finds them all, in the order they were made.
    device = Device("a");
    // The new device is built before the assignment destroys the old one, so this outbox was read
    // from disk without any help from the old run's shutdown.
    const std::vector<PendingWrite>& pending = device->service->Outbox().pending;
    // Two scores, one increment, one progress and one commit make five. It is an ASSERT because
    // the checks below index into the list.
    ASSERT_EQ(pending.size(), 5u);
    EXPECT_EQ(pending[0].kind, PendingWrite::Kind::Score);
    EXPECT_EQ(pending[0].value, 2);
    EXPECT_EQ(pending[1].value, 3);
    EXPECT_EQ(pending[2].kind, PendingWrite::Kind::Increment);
    EXPECT_EQ(pending[3].kind, PendingWrite::Kind::Progress);
    EXPECT_EQ(pending[4].kind, PendingWrite::Kind::Commit);
    const std::string outboxText =
        engine::files::ReadText(Folder("a") / NetworkGameService::FolderName / ServiceOutbox::FileName);
    EXPECT_EQ(outboxText.find(account.Token), std::string::npos) << "the outbox holds no secret";

    // Starts on the same port with the same data folder: the device still holds the old address,
    // and the server must still know the account made before the stop.
    server.Start();
    ASSERT_TRUE(device->StepUntil([&] { return device->OutboxEmpty(); }));
    EXPECT_FALSE(device->service->IsOffline());
    EXPECT_EQ(ScoreOf(account.Name), 3);
    const Json achievements = client.Call("GET", "/api/v1/achievements", {}, account.Token).body;
    int unlocked = 0;
    for (const Json& a : achievements["achievements"]) {
        if (a["id"] == GPGSIds::achievement_tarvelle_mastery_i) {
            EXPECT_EQ(a["steps"], 4);
        }
        unlocked += a["unlocked"].get<bool>() ? 1 : 0;
    }
    // The progress of 100.0 sent above must have unlocked at least one achievement; the lower
    // bound leaves room for others.
    EXPECT_GE(unlocked, 1);
    const Json save = client.Call("GET", "/api/v1/saves/game_save_001", {}, account.Token).body;
    // The save did not exist before, so one commit applied once gives version 1; a commit
    // delivered twice as new versions would show a higher number.
    EXPECT_EQ(save["version"], 1);
}

TEST_F(NetworkGameServiceTest, AFirstSignInWithoutTheServerIsANetworkErrorAndLeavesNoAccount) {
    server.Stop();
    auto device = Device("a");
    // The prompt is accepted here as in a normal sign-in, so the status comes from the failed
    // account request and not from a player who declined.
    EXPECT_EQ(device->SignIn(), SignInStatus::NetworkError);
    EXPECT_FALSE(device->service->IsAuthenticated());
    EXPECT_FALSE(device->service->Account().Exists());
}

// Device A read version 1, then another device committed version 2; A's commit names version 1.
TEST_F(NetworkGameServiceTest, ACommitOnTopOfAnotherDevicesCommitSettlesByItsStrategy) {
    struct Case {
        const char* name;
        ConflictResolutionStrategy strategy;
        std::int64_t ownPlayedMs;
        std::int64_t otherPlayedMs;
        bool ownStays;
    };
    // The times are picked so that the strategies cannot be confused: the original is kept
    // although the own time is longer, 9000 against 5000, and the newest wins although its time is
    // shorter, 1000 against 5000.
    const Case cases[] = {
        {"longer own play time", ConflictResolutionStrategy::UseLongestPlaytime, 9000, 5000, true},
        {"longer other play time", ConflictResolutionStrategy::UseLongestPlaytime, 1000, 5000, false},
        {"original kept", ConflictResolutionStrategy::UseOriginal, 9000, 5000, false},
        {"own is the newest", ConflictResolutionStrategy::UseMostRecentlySaved, 1000, 5000, true},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case gives a new account with no save, so the version numbers
        // start from 1 again every time.
        const std::string folder = "device" + std::to_string(run++);
        auto device = std::make_unique<NetworkDevice>(Folder(folder.c_str()), server.Url());
        ASSERT_EQ(device->SignIn(), SignInStatus::Success);
        const std::string token = device->service->Account().Token;
        // Plays the other device by writing with the same account's token straight to the server,
        // past this device's service, which therefore learns nothing of it.
        auto put = [&](std::int64_t base, int level, std::int64_t playedMs) {
            return client.Call("PUT", "/api/v1/saves/game_save_001",
                               {{"baseVersion", base},
                                {"description", "other"},
                                {"playedMs", playedMs},
                                {"data", base64::Encode(EncodeGameSaveCloud(GameSaveCloud{level, 0}))}},
                               token);
        };
        // Base version 0 stands for no save yet; this makes version 1 with level 4, which the
        // device then opens.
        ASSERT_EQ(put(0, 4, 0).status, 200);

        SavedGameClient& saves = *device->service->SavedGame();
        std::optional<SavedGameMetadata> opened;
        saves.OpenWithAutomaticConflictResolution(
            "game_save_001", DataSource::ReadCacheOrNetwork, c.strategy,
            [&](SavedGameRequestStatus, const SavedGameMetadata& m) { opened = m; });
        ASSERT_TRUE(device->StepUntil([&] { return opened.has_value(); }));
        // Must come after the open and before the commit. The opened metadata still names version
        // 1 while the server moves on to version 2 with level 6, and that is the conflict.
        ASSERT_EQ(put(1, 6, c.otherPlayedMs).status, 200);

        SavedGameMetadataUpdate update;
        // The own play time travels with the commit, to be weighed against the playedMs of the
        // other device's version.
        update.PlayedTime = std::chrono::milliseconds(c.ownPlayedMs);
        saves.CommitUpdate(*opened, update, EncodeGameSaveCloud(GameSaveCloud{9, 0}), nullptr);
        // The outbox must empty in the losing cases too: a commit settled in favour of the
        // server's version is finished and not tried again.
        ASSERT_TRUE(device->StepUntil([&] { return device->OutboxEmpty(); }));

        const Json stored = client.Call("GET", "/api/v1/saves/game_save_001", {}, token).body;
        const auto bytes = base64::Decode(stored["data"].get<std::string>());
        ASSERT_TRUE(bytes);
        EXPECT_EQ(DecodeGameSaveCloud(*bytes)->ProgressHexagon, c.ownStays ? 9 : 6);
        // When the own save stays, it is written on top of version 2 and becomes version 3 with
        // level 9. When it loses, version 2 with level 6 is left as it was.
        EXPECT_EQ(stored["version"], c.ownStays ? 3 : 2);
        // The device's own copy is the one the server keeps.
        EXPECT_EQ(device->service->Outbox().savedGames.at("game_save_001").version, c.ownStays ? 3 : 2);
    }
}

TEST_F(NetworkGameServiceTest, AnotherDevicesRecoveryCodeTakesItsAccountOver) {
    auto first = Device("a");
    ASSERT_EQ(first->SignIn(), SignInStatus::Success);
    // Taken as a copy, since the first device and its service are destroyed on the next line and
    // the code is needed to the end.
    const NetworkAccount original = first->service->Account();
    first.reset();

    auto second = Device("b");
    ASSERT_EQ(second->SignIn(), SignInStatus::Success);
    // A write of the second device's own account, sent after the code is asked about.
    second->service->ReportScore(1, Board, nullptr);

    NetworkGameService& service = *second->service;
    service.ShowAccountUI();
    EXPECT_TRUE(service.IsAccountScreenShowing());
    service.ShowCodeEntry();
    ASSERT_TRUE(service.IsCodeEntryShowing());
    // Typed as the keypad types: the dashes are the screen's, lower case is taken as upper.
    std::string typed;
    for (const char c : original.RecoveryCode) {
        if (c != '-') {
            // The cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF, and plain char may be signed.
            typed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    // A character that no code contains must be ignored, or it would shift everything typed after
    // it.
    service.TypeCodeCharacter('!');
    for (const char c : typed) {
        service.TypeCodeCharacter(c);
    }
    // One character more than the code holds must be dropped; the comparison below fails if it is
    // added or replaces another.
    service.TypeCodeCharacter('Z');
    EXPECT_EQ(NetworkGameService::GroupedCode(service.EnteredCode()), original.RecoveryCode);
    service.ConfirmCode();
    // The entry closes by itself once the code is accepted. If it stays open, the message shown on
    // the screen explains the failed wait.
    ASSERT_TRUE(second->StepUntil([&] { return !service.IsCodeEntryShowing(); })) << service.CodeMessage();

    EXPECT_EQ(service.Account().Id, original.Id);
    EXPECT_EQ(service.Account().Name, original.Name);
    // Same account, but a token of its own: the takeover does not hand out the one the first
    // device held.
    EXPECT_NE(service.Account().Token, original.Token);
    EXPECT_TRUE(service.IsAuthenticated());
    // The score of 1 was made for the account left behind, so it must not remain queued once the
    // service acts for the other account.
    EXPECT_TRUE(service.Outbox().pending.empty());

    // A code nobody holds is told on the screen and changes nothing.
    service.ShowCodeEntry();
    // Twenty characters make a complete code, so ConfirmCode has something to send and the refusal
    // concerns an unknown code, not an unfinished one.
    for (int i = 0; i < 20; ++i) {
        service.TypeCodeCharacter('0');
    }
    service.ConfirmCode();
    ASSERT_TRUE(second->StepUntil([&] { return service.CodeMessage() == "That code is not known."; }))
        << service.CodeMessage();
    EXPECT_EQ(service.Account().Id, original.Id);
}

} // namespace
} // namespace tarvelle
