/*
 * Moves the profile's cloud record through a chain of asynchronous calls to the saved-game client.
 * SaveToCloud and LoadFromCloud both open the same saved game, and SavedGameOpened then commits or
 * reads depending on m_saving; bytes that come back are decoded, announced through
 * OnGameSaveCloadLoaded and kept in _cloudProfile. TryLoadProgressFromLeaderboard reaches the same
 * listeners by another path, building a record from a score. The single system is held by a
 * component on an object that survives scene loads, and callbacks reach it through a weak pointer,
 * since an answer may arrive after it has gone.
 */
#include "services/GPG_CloudSaveSystem.h"

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "profile/GameManager.h"
#include "profile/GameSaveCodec.h"
#include "services/GPGSIds.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <utility>

namespace tarvelle {

namespace {

// Owns the engine's cloud save system; its object survives scene loads, so the system lives as
// long as the engine does.
class CloudSaveSystemKeeper final : public engine::Component {
public:
    // The default member initialiser has already made _system when this body runs, so the pointer
    // put into the slot is valid. The slot then holds exactly one entry.
    explicit CloudSaveSystemKeeper(engine::Engine& engine) : _engine(engine) {
        _engine.Instances<GPG_CloudSaveSystem>().assign(1, _system.get());
    }
    ~CloudSaveSystemKeeper() override { Release(); }
    CloudSaveSystemKeeper(const CloudSaveSystemKeeper&) = delete;
    CloudSaveSystemKeeper& operator=(const CloudSaveSystemKeeper&) = delete;

protected:
    void OnDestroy() override { Release(); }

private:
    // Can run twice, from OnDestroy and again from the destructor, where _system is still alive.
    // The comparison makes the second call do nothing and leaves alone a slot that by then holds
    // another system.
    void Release() {
        auto& slot = _engine.Instances<GPG_CloudSaveSystem>();
        if (!slot.empty() && slot.front() == _system.get()) {
            slot.clear();
        }
    }

    engine::Engine& _engine;
    std::unique_ptr<GPG_CloudSaveSystem> _system = std::make_unique<GPG_CloudSaveSystem>();
};

// Strips blanks from both ends without copying, so the result points into the caller's text.
// Testing for empty first matters because front and back are undefined on an empty view; text of
// blanks alone ends as an empty view.
std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

GPG_CloudSaveSystem& GPG_CloudSaveSystem::Instance() {
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (engine == nullptr) {
        throw std::logic_error("The cloud save system needs a running engine; make the engine first.");
    }
    auto& slot = engine->Instances<GPG_CloudSaveSystem>();
    if (slot.empty()) {
        // Constructing the keeper fills the slot, which is why front can be read below without
        // another check.
        engine::SceneObject& object = engine->CreateObject("Cloud Save System");
        object.AddComponent<CloudSaveSystemKeeper>(*engine);
        engine->DontDestroyOnLoad(object);
    }
    return *slot.front();
}

// Wraps a method as a callback the service can keep. The caller spells out the argument types
// because they cannot be deduced, while the method's type is. The weak pointer watches _self, a
// small shared cell holding this, because the system itself is owned by a unique_ptr and has no
// shared count to watch.
template <typename... Args, typename Method>
std::function<void(Args...)> GPG_CloudSaveSystem::Answer(Method method) {
    return [weak = std::weak_ptr<GPG_CloudSaveSystem*>(_self), method](Args... args) {
        if (const auto self = weak.lock()) {
            ((*self)->*method)(args...);
        }
    };
}

bool GPG_CloudSaveSystem::Authenticated() {
    const GameService* service = GameService::Current();
    return service != nullptr && service->GetLocalUser().authenticated;
}

SavedGameClient* GPG_CloudSaveSystem::Client() {
    GameService* service = GameService::Current();
    return service != nullptr ? service->SavedGame() : nullptr;
}

void GPG_CloudSaveSystem::Report(std::string_view text) const {
    if (_callback) {
        _callback(text);
    }
}

// ----- the saved game

void GPG_CloudSaveSystem::SaveToCloud(StatusCallback callback, std::int32_t /*value*/) {
    const GameManager* manager = GameManager::Instance();
    if (manager == nullptr) {
        engine::Log::Warning("Cloud save skipped: no game manager holds a profile.");
        return;
    }
    // The record is taken before the sign-in check, so CloudProfile shows the current progress
    // even when nothing is sent.
    _cloudProfile = manager->Profile.ToCloud();
    _callback = std::move(callback);
    if (!Authenticated()) {
        engine::Log::Info("Not authenticated!");
        return;
    }
    const std::string text = "Saving progress to the cloud... filename: " + std::string(m_saveName);
    engine::Log::Info(text);
    Report(text);
    // Must be set before opening, since SavedGameOpened reads it to choose between commit and
    // read.
    m_saving = true;
    OpenSavedGame();
}

void GPG_CloudSaveSystem::LoadFromCloud(StatusCallback callback) {
    _callback = std::move(callback);
    const std::string text = "Loading game progress from the cloud.";
    engine::Log::Info(text);
    Report(text);
    m_saving = false;
    OpenSavedGame();
}

void GPG_CloudSaveSystem::OpenSavedGame() {
    SavedGameClient* client = Client();
    if (client == nullptr) {
        engine::Log::Error("Save Game client is null...");
        return;
    }
    client->OpenWithAutomaticConflictResolution(
        m_saveName, DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseLongestPlaytime,
        Answer<SavedGameRequestStatus, const SavedGameMetadata&>(&GPG_CloudSaveSystem::SavedGameOpened));
}

// The status goes to the callback before it is tested, so failures are reported too, for example
// as "Cloud Save -TimeoutError".
void GPG_CloudSaveSystem::SavedGameOpened(SavedGameRequestStatus status, const SavedGameMetadata& game) {
    Report("Cloud Save -" + std::string(NameOf(status)));
    if (status != SavedGameRequestStatus::Success) {
        engine::Log::Warning("Error opening game: " + std::string(NameOf(status)));
        return;
    }
    SavedGameClient* client = Client();
    if (client == nullptr) {
        engine::Log::Error("Save Game client is null...");
        return;
    }
    if (!m_saving) {
        client->ReadBinaryData(game, Answer<SavedGameRequestStatus, const std::vector<std::uint8_t>&>(
                                         &GPG_CloudSaveSystem::SavedGameLoaded));
        return;
    }
    // The bytes are encoded here, from _cloudProfile as it stands when the open is answered. The
    // empty update keeps the description and play time already stored.
    client->CommitUpdate(
        game, SavedGameMetadataUpdate{}, ObjectToByteArray(),
        Answer<SavedGameRequestStatus, const SavedGameMetadata&>(&GPG_CloudSaveSystem::SavedGameWritten));
}

void GPG_CloudSaveSystem::SavedGameWritten(SavedGameRequestStatus status, const SavedGameMetadata& game) {
    if (status == SavedGameRequestStatus::Success) {
        engine::Log::Info("Game " + game.Description + " written");
    } else {
        engine::Log::Warning("Error saving game: " + std::string(NameOf(status)));
    }
}

void GPG_CloudSaveSystem::SavedGameLoaded(SavedGameRequestStatus status,
                                          const std::vector<std::uint8_t>& data) {
    if (status != SavedGameRequestStatus::Success) {
        engine::Log::Warning("Error reading game: " + std::string(NameOf(status)));
        return;
    }
    engine::Log::Info("SaveGameLoaded, success=" + std::string(NameOf(status)));
    ProcessCloudData(data);
}

// Empty data counts as a game that has not been saved to yet, not as an error: nothing is
// announced and _cloudProfile stays as it was.
void GPG_CloudSaveSystem::ProcessCloudData(const std::vector<std::uint8_t>& cloudData) {
    if (cloudData.empty()) {
        engine::Log::Info("No data saved to the cloud yet...");
        return;
    }
    engine::Log::Info("Decoding cloud data from bytes.");
    const std::optional<GameSaveCloud> record = ByteArrayToObject(cloudData);
    if (!record) {
        MergeWith(std::nullopt);
        return;
    }
    Report("Loading done, max is: " + std::to_string(record->ProgressHexagon));
    OnGameSaveCloadLoaded.Invoke(*record);
    MergeWith(record);
    engine::Log::Info("Merging with existing game progress.");
}

// Replaces the whole record rather than combining fields, so lower values in other also win.
// Without a record the old one is kept.
void GPG_CloudSaveSystem::MergeWith(const std::optional<GameSaveCloud>& other) {
    if (!other) {
        engine::Log::Info("Loaded save string doesn't have any content");
        return;
    }
    _cloudProfile = *other;
}

std::vector<std::uint8_t> GPG_CloudSaveSystem::ObjectToByteArray() const {
    return EncodeGameSaveCloud(_cloudProfile);
}

std::optional<GameSaveCloud> GPG_CloudSaveSystem::ByteArrayToObject(std::span<const std::uint8_t> arrBytes) {
    std::string problem;
    std::optional<GameSaveCloud> record = DecodeGameSaveCloud(arrBytes, problem);
    if (!record) {
        engine::Log::Info(problem);
    }
    return record;
}

// ----- the leaderboard read-back

std::optional<std::int32_t> GPG_CloudSaveSystem::ParseScore(std::string_view formattedValue) {
    // For example, " +42 " is trimmed to "+42", loses its plus because from_chars accepts no
    // leading plus, and gives 42. "-7" keeps its minus, which from_chars does accept.
    std::string_view text = Trim(formattedValue);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this test "+-5" would lose its plus and be read as -5.
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed: "12a" stops at the letter and is refused. So are a lone
    // "+", which leaves nothing to parse, and "2147483648", which is one past the 32-bit maximum.
    if (text.empty() || error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return value;
}

void GPG_CloudSaveSystem::TryLoadProgressFromLeaderboard() {
    GameService* service = GameService::Current();
    if (service == nullptr) {
        return;
    }
    const auto weak = std::weak_ptr<GPG_CloudSaveSystem*>(_self);
    service->LoadScores(GPGSIds::leaderboard_top_level_unlocked, LeaderboardStart::PlayerCentered, 1,
                        LeaderboardCollection::Public, LeaderboardTimeSpan::AllTime,
                        [weak](const LeaderboardScoreData& data) {
                            const auto self = weak.lock();
                            if (!self) {
                                return;
                            }
                            engine::Log::Info(data.Valid ? "True" : "False");
                            engine::Log::Info(data.Id);
                            if (!data.PlayerScore) {
                                engine::Log::Info("None");
                            } else {
                                engine::Log::Info("Score of " + data.PlayerScore->userID + ": " +
                                                  data.PlayerScore->formattedValue);
                                engine::Log::Info(data.PlayerScore->userID);
                                engine::Log::Info(data.PlayerScore->formattedValue);
                            }
                            // The answer is logged whatever it holds, but listeners hear of it
                            // only when it is valid, has a score for the player and that score
                            // parses.
                            if (!data.Valid || !data.PlayerScore) {
                                return;
                            }
                            if (const auto value = ParseScore(data.PlayerScore->formattedValue)) {
                                // Only ProgressHexagon is filled in; the other fields keep their
                                // defaults. A score of "37" gives listeners a record with
                                // ProgressHexagon 37, and _cloudProfile is not touched here.
                                GameSaveCloud record;
                                record.ProgressHexagon = *value;
                                (*self)->OnGameSaveCloadLoaded.Invoke(record);
                            }
                        });
}

// ----- the selection screen

void GPG_CloudSaveSystem::showUI() {
    const GameService* service = GameService::Current();
    ShowSaveSystemUI(service != nullptr ? service->GetLocalUser() : LocalUser{},
                     [](SelectUIStatus, const SavedGameMetadata&) {});
}

void GPG_CloudSaveSystem::ShowSaveSystemUI(const LocalUser& user, SelectCallback callback) {
    SavedGameClient* client = Client();
    if (client == nullptr) {
        engine::Log::Error("Save Game client is null...");
        return;
    }
    const auto weak = std::weak_ptr<GPG_CloudSaveSystem*>(_self);
    client->ShowSelectSavedGameUI(
        user.userName + "'s saves", MaxSavesShown, true, true,
        [weak, user, callback = std::move(callback)](SelectUIStatus status, const SavedGameMetadata& game) {
            const auto self = weak.lock();
            if (!self) {
                return;
            }
            switch (status) {
            case SelectUIStatus::SavedGameSelected:
                callback(status, game);
                break;
            // Closing the screen without a choice opens it again, until a game is selected or the
            // request fails. As answers come later through the frame loop, these calls do not
            // nest.
            case SelectUIStatus::UserClosedUI:
                (*self)->ShowSaveSystemUI(user, callback);
                break;
            default:
                // Nothing to choose from; showing the screen again would only fail again.
                engine::Log::Warning("The saved-games screen failed: " + std::string(NameOf(status)));
                break;
            }
        });
}

} // namespace tarvelle
