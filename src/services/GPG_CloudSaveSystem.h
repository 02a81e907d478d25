// The cloud copy of the player's progress: writes the saved game after every local save, reads it,
// reads the top-level leaderboard score back, and tells its listeners what the cloud holds.
#pragma once

#include "engine/EventList.h"
#include "profile/GameSaveCloud.h"
#include "services/GameService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tarvelle {

class GPG_CloudSaveSystem {
public:
    using StatusCallback = std::function<void(std::string_view)>;
    using SelectCallback = std::function<void(SelectUIStatus, const SavedGameMetadata&)>;

    static constexpr std::string_view m_saveName = "game_save_001";
    static constexpr std::uint32_t MaxSavesShown = 3;

    GPG_CloudSaveSystem() = default;
    GPG_CloudSaveSystem(const GPG_CloudSaveSystem&) = delete;
    GPG_CloudSaveSystem& operator=(const GPG_CloudSaveSystem&) = delete;

    // The one object of the running engine, made on first use; it lives as long as the engine.
    [[nodiscard]] static GPG_CloudSaveSystem& Instance();

    engine::EventList<const GameSaveCloud&> OnGameSaveCloadLoaded;

    // Writes the live profile's cloud record; value (the caller's unlocked level) is not stored.
    void SaveToCloud(StatusCallback callback, std::int32_t value);
    void LoadFromCloud(StatusCallback callback);
    void TryLoadProgressFromLeaderboard();
    void showUI();
    void ShowSaveSystemUI(const LocalUser& user, SelectCallback callback);

    [[nodiscard]] std::vector<std::uint8_t> ObjectToByteArray() const;
    [[nodiscard]] static std::optional<GameSaveCloud>
    ByteArrayToObject(std::span<const std::uint8_t> arrBytes);

    // The record to write, or the last one read.
    [[nodiscard]] const GameSaveCloud& CloudProfile() const { return _cloudProfile; }

    // A formatted leaderboard value as a 32-bit integer: optional blanks and sign around plain digits.
    [[nodiscard]] static std::optional<std::int32_t> ParseScore(std::string_view formattedValue);

private:
    [[nodiscard]] static bool Authenticated();
    [[nodiscard]] static SavedGameClient* Client();
    void OpenSavedGame();
    void Report(std::string_view text) const;
    void SavedGameOpened(SavedGameRequestStatus status, const SavedGameMetadata& game);
    void SavedGameLoaded(SavedGameRequestStatus status, const std::vector<std::uint8_t>& data);
    void SavedGameWritten(SavedGameRequestStatus status, const SavedGameMetadata& game);
    void ProcessCloudData(const std::vector<std::uint8_t>& cloudData);
    void MergeWith(const std::optional<GameSaveCloud>& other);

    // Callbacks given to the service hold this weakly: an answer after the engine is gone is dropped.
    template <typename... Args, typename Method>
    [[nodiscard]] std::function<void(Args...)> Answer(Method method);

    StatusCallback _callback;
    bool m_saving = false;
    GameSaveCloud _cloudProfile;
    std::shared_ptr<GPG_CloudSaveSystem*> _self = std::make_shared<GPG_CloudSaveSystem*>(this);
};

} // namespace tarvelle
