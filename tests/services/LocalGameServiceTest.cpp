// The local game service on its own: answers in a later frame, the account kept in its folder
// across runs, saved games by name, and what it refuses.
#include "services/local/LocalGameService.h"

#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvelle {
namespace {

// Runs the local game service in an engine with a single object of the test's own, without the
// game scene. Callbacks come in a later frame, so the tests make a request, call Step() and then
// check. Run() replaces engine and service on the same data folder, as a restart of the app would,
// so whatever is still there afterwards was read from disk. The service pointer belongs to the
// engine: after Run(), clients and references taken from the old service must not be used.
class LocalGameServiceTest : public ::testing::Test {
protected:
    LocalGameServiceTest() { Run(); }

    // A new run of the app on the same data folder.
    void Run() {
        // The old engine is destroyed before the new one is made, so two services never work on
        // the same account file. The pointer is cleared first because its object goes with the
        // engine.
        service = nullptr;
        engine.reset();
        engine::EngineConfig config;
        config.dataFolder = data.Path();
        engine = std::make_unique<engine::Engine>(config);
        service = &engine->CreateObject("Game Services").AddComponent<LocalGameService>();
        GameServiceConfiguration configuration;
        // Has to be asked for: with a default configuration SavedGame() returns null.
        configuration.enableSavedGames = true;
        service->InitializeInstance(configuration);
        service->Activate();
        Step();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            engine->Step(1.0f / 60.0f);
        }
    }
    // Authenticate opens the prompt, AcceptSignIn answers it and the step completes the sign-in.
    // It is meant for a service that is still signed out, since otherwise there is no prompt to
    // accept.
    void SignIn() {
        service->Authenticate(SignInInteractivity::CanPromptAlways, nullptr);
        service->AcceptSignIn();
        Step();
    }
    std::filesystem::path AccountFile() const {
        return data.Path() / LocalGameService::FolderName / LocalGameAccount::FileName;
    }

    // Declared first and so destroyed last: the folder is still there while the engine and its
    // service shut down.
    testing::TempFolder data;
    std::unique_ptr<engine::Engine> engine;
    LocalGameService* service = nullptr;
};

TEST_F(LocalGameServiceTest, EveryAnswerComesInTheFrameAfterTheRequest) {
    SignIn();
    std::vector<std::string> answered;
    service->ReportScore(5, "board", [&](bool ok) { answered.push_back(ok ? "score" : "score refused"); });
    // Asked in the same frame as the report and still expected to see its 5. If the player's score
    // were missing, the empty default would give "scores " without a number.
    service->LoadScores("board", LeaderboardStart::PlayerCentered, 1, LeaderboardCollection::Public,
                        LeaderboardTimeSpan::AllTime, [&](const LeaderboardScoreData& d) {
                            answered.push_back("scores " +
                                               d.PlayerScore.value_or(LeaderboardScore{}).formattedValue);
                        });
    service->Authenticate(SignInInteractivity::CanPromptOnce,
                          [&](SignInStatus s) { answered.push_back(std::string(NameOf(s))); });
    // No callback may run inside the request, even when the answer is already known, as for a
    // sign-in while signed in. After one step all three arrive in the order they were asked.
    EXPECT_TRUE(answered.empty());
    Step();
    EXPECT_EQ(answered, (std::vector<std::string>{"score", "scores 5", "Success"}));
}

TEST_F(LocalGameServiceTest, ThePromptAnswersEveryWaitingSignInAndDeclinesAreRemembered) {
    std::vector<SignInStatus> answers;
    const auto record = [&](SignInStatus s) { answers.push_back(s); };
    service->Authenticate(SignInInteractivity::CanPromptAlways, record);
    // Asked while the prompt is already up, this request joins it, so a single decline answers
    // both with Canceled.
    service->Authenticate(SignInInteractivity::CanPromptOnce, record);
    EXPECT_TRUE(service->IsSignInPromptShowing());
    service->DeclineSignIn();
    Step();
    EXPECT_EQ(answers, (std::vector<SignInStatus>{SignInStatus::Canceled, SignInStatus::Canceled}));
    EXPECT_FALSE(service->GetLocalUser().authenticated);

    answers.clear();
    // After the decline this ends without a prompt. The status is NotAuthenticated and not
    // Canceled, because this time nobody was asked.
    service->Authenticate(SignInInteractivity::CanPromptOnce, record);
    EXPECT_FALSE(service->IsSignInPromptShowing());
    Step();
    EXPECT_EQ(answers, std::vector<SignInStatus>{SignInStatus::NotAuthenticated});

    // A new run may prompt once again.
    Run();
    service->Authenticate(SignInInteractivity::CanPromptOnce, nullptr);
    EXPECT_TRUE(service->IsSignInPromptShowing());
}

TEST_F(LocalGameServiceTest, TheAccountIsKeptAcrossRuns) {
    SignIn();
    service->ReportScore(12, "board", nullptr);
    service->ReportScore(7, "board", nullptr); // a lower score leaves the best one
    service->ReportProgress("ach", 40.0, nullptr);
    // Progress never goes down either: 20 after 40 leaves 40.
    service->ReportProgress("ach", 20.0, nullptr);
    service->IncrementAchievement("steps", 2, nullptr);
    Step();
    Run();
    EXPECT_TRUE(service->IsAuthenticated());
    // A reference into the current service, so it is not used past the Run() below.
    const LocalGameAccount& account = service->Account();
    EXPECT_EQ(account.Scores.at("board"), 12);
    EXPECT_EQ(account.Achievements.at("ach").Percent, 40.0);
    EXPECT_EQ(account.Achievements.at("steps").Steps, 2);
    EXPECT_EQ(service->GetLocalUser().userName, "Player");

    // No frame is stepped before the next run, so signing out has to reach the disk without one.
    service->SignOut();
    Run();
    EXPECT_FALSE(service->IsAuthenticated());
}

TEST_F(LocalGameServiceTest, SignedOutReportsAreRefusedAndChangeNothing) {
    std::vector<bool> answers;
    const auto record = [&](bool ok) { answers.push_back(ok); };
    service->ReportScore(12, "board", record);
    service->ReportProgress("ach", 100.0, record);
    service->IncrementAchievement("ach", 1, record);
    // An optional, because a refused request must still be answered: a value with Valid false, not
    // silence.
    std::optional<LeaderboardScoreData> scores;
    service->LoadScores("board", LeaderboardStart::PlayerCentered, 1, LeaderboardCollection::Public,
                        LeaderboardTimeSpan::AllTime, [&](const LeaderboardScoreData& d) { scores = d; });
    service->ShowLeaderboardUI();
    Step();
    EXPECT_EQ(answers, (std::vector<bool>{false, false, false}));
    ASSERT_TRUE(scores.has_value());
    EXPECT_FALSE(scores->Valid);
    EXPECT_FALSE(service->IsLeaderboardScreenShowing());
    // Comparing with a default account covers every field at once, so none of the refused reports
    // can have left a trace.
    EXPECT_EQ(service->Account(), LocalGameAccount{});
}

TEST_F(LocalGameServiceTest, SavedGamesKeepTheirBytesByName) {
    SignIn();
    SavedGameClient* client = service->SavedGame();
    ASSERT_NE(client, nullptr);
    // The metadata is copied out of the callback, because CommitUpdate and ReadBinaryData need it
    // in a later frame.
    std::optional<SavedGameMetadata> opened;
    client->OpenWithAutomaticConflictResolution("slot-1", DataSource::ReadCacheOrNetwork,
                                                ConflictResolutionStrategy::UseLongestPlaytime,
                                                [&](SavedGameRequestStatus s, const SavedGameMetadata& g) {
                                                    ASSERT_EQ(s, SavedGameRequestStatus::Success);
                                                    opened = g;
                                                });
    Step();
    ASSERT_TRUE(opened && opened->IsOpen);
    SavedGameMetadataUpdate update;
    update.Description = "level 9";
    std::optional<SavedGameRequestStatus> committed;
    // 0 and 255 are in the data on purpose: bytes handled as text could be cut at the zero or
    // changed at the high end.
    client->CommitUpdate(*opened, update, {0, 1, 2, 255},
                         [&](SavedGameRequestStatus s, const SavedGameMetadata&) { committed = s; });
    Step();
    EXPECT_EQ(committed, SavedGameRequestStatus::Success);

    Run();
    // The earlier client went away with the old service, so it is fetched again. The game also has
    // to be opened again before it can be read.
    client = service->SavedGame();
    opened.reset();
    client->OpenWithAutomaticConflictResolution(
        "slot-1", DataSource::ReadNetworkOnly, ConflictResolutionStrategy::UseLongestPlaytime,
        [&](SavedGameRequestStatus, const SavedGameMetadata& g) { opened = g; });
    Step();
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->Description, "level 9");
    std::vector<std::uint8_t> bytes;
    client->ReadBinaryData(*opened,
                           [&](SavedGameRequestStatus, const std::vector<std::uint8_t>& b) { bytes = b; });
    Step();
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 1, 2, 255}));
}

TEST_F(LocalGameServiceTest, SavedGameRequestsItCannotServeAreRefusedByStatus) {
    struct Case {
        const char* name;
        bool signedIn;
        std::string filename;
        SavedGameRequestStatus status;
    };
    // The signed-out row must come first: the loop signs in at the second row and never signs out
    // again.
    const Case cases[] = {
        {"signed out", false, "game_save_001", SavedGameRequestStatus::AuthenticationError},
        {"a path for a name", true, "../escape", SavedGameRequestStatus::BadInputError},
        {"empty name", true, "", SavedGameRequestStatus::BadInputError},
        {"too long", true, std::string(LocalGameService::MaxSavedGameNameLength + 1, 'a'),
         SavedGameRequestStatus::BadInputError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.signedIn && !service->IsAuthenticated()) {
            SignIn();
        }
        std::optional<SavedGameRequestStatus> status;
        service->SavedGame()->OpenWithAutomaticConflictResolution(
            c.filename, DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseLongestPlaytime,
            [&](SavedGameRequestStatus s, const SavedGameMetadata&) { status = s; });
        Step();
        EXPECT_EQ(status, c.status);
    }
    // A refused open must not leave an empty entry under the rejected name.
    EXPECT_TRUE(service->Account().SavedGames.empty());

    // A saved game that was never opened cannot be read or written.
    SavedGameMetadata notOpened;
    // The name is valid and the loop has left the service signed in, so the only reason left for
    // refusing the commit is that the game was never opened.
    notOpened.Filename = "game_save_001";
    std::optional<SavedGameRequestStatus> status;
    service->SavedGame()->CommitUpdate(
        notOpened, {}, {1}, [&](SavedGameRequestStatus s, const SavedGameMetadata&) { status = s; });
    Step();
    EXPECT_EQ(status, SavedGameRequestStatus::BadInputError);
    EXPECT_TRUE(service->Account().SavedGames.empty());
}

TEST_F(LocalGameServiceTest, WithoutSavedGamesConfiguredThereIsNoClient) {
    GameServiceConfiguration configuration;
    // Configures the running service a second time. Saved games are off by default, so the client
    // it offered before is gone.
    service->InitializeInstance(configuration);
    EXPECT_EQ(service->SavedGame(), nullptr);
}

TEST_F(LocalGameServiceTest, ADamagedAccountIsSetAsideAndANewOneUsed) {
    SignIn();
    Step();
    // The engine goes first, so that the old service cannot write its account over the damaged
    // text.
    engine.reset();
    // Well-formed JSON with the wrong type: signedIn is a string, so the account is refused for
    // its content and not its syntax.
    engine::files::WriteTextAtomic(AccountFile(), R"({"signedIn": "yes"})");
    engine::ScopedLogCapture log;
    Run();
    EXPECT_FALSE(service->IsAuthenticated());
    EXPECT_TRUE(log.Contains("cannot be used", engine::LogLevel::Warning));
    // The original name must be free again, otherwise the same damage would be met on the next
    // run.
    EXPECT_FALSE(engine::files::Exists(AccountFile()));
    bool setAside = false;
    // Only the start of the name is compared, so the test does not depend on the number added when
    // the file is set aside.
    for (const auto& entry : std::filesystem::directory_iterator(AccountFile().parent_path())) {
        setAside |= entry.path().filename().string().starts_with("account.json.damaged");
    }
    EXPECT_TRUE(setAside);
}

TEST_F(LocalGameServiceTest, AnAccountThatCannotBeStoredIsAnErrorAndPlayGoesOn) {
    // The account's name is taken by a folder: every write of it fails.
    std::filesystem::create_directories(AccountFile() / "taken");
    engine::ScopedLogCapture log;
    SignIn();
    service->ReportScore(12, "board", nullptr);
    Step(2);
    // The failed write must not undo the sign-in or the score: both stay in memory, and the
    // failure shows only as an error in the log.
    EXPECT_TRUE(service->IsAuthenticated()) << "the account in memory goes on";
    EXPECT_EQ(service->Account().Scores.at("board"), 12);
    EXPECT_TRUE(log.Contains("could not be stored", engine::LogLevel::Error));
}

TEST(LocalGameServiceFormatTest, ScoresAreShownWithGroupedDigits) {
    struct Case {
        std::int64_t score;
        const char* shown;
    };
    // 999 and 1000 are the two sides of the first comma. 123456 has a multiple of three digits and
    // must not begin with a comma, and the minus sign of -1234567 does not count as a digit.
    for (const Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{-1234567, "-1,234,567"},
                         Case{123456, "123,456"}}) {
        EXPECT_EQ(LocalGameService::FormatScore(c.score), c.shown);
    }
}

} // namespace
} // namespace tarvelle
