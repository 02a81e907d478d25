// The profile's file in the data folder: read at start-up, replaced atomically on every save, with
// the previous good save kept beside it so a damaged file does not cost the player's progress.
#pragma once

#include "profile/GameSave.h"

#include <cstddef>
#include <filesystem>

namespace tarvelle {

enum class GameSaveSource {
    // Neither the file nor a backup exists: a first start.
    None,
    Primary,
    // The file was missing, unreadable or damaged and the backup held a profile.
    Backup,
    // A file was there but neither it nor a backup held a profile.
    DefaultBecauseUnusable,
};

struct GameSaveLoadResult {
    GameSave Profile;
    GameSaveSource Source = GameSaveSource::None;
};

class GameSaveFile {
public:
    static constexpr const char* FileName = "sdata1.mrvs";
    static constexpr const char* BackupFileName = "sdata1.mrvs.bak";
    // A profile is under 200 bytes; reading stops here so a huge stray file cannot exhaust memory.
    // Bytes after the record are ignored anyway, so a longer file still loads.
    static constexpr std::size_t MaxReadSize = 64 * 1024;

    // Throws std::logic_error for an empty folder, which would put the file in the working folder.
    explicit GameSaveFile(std::filesystem::path dataFolder);

    [[nodiscard]] const std::filesystem::path& Path() const { return _path; }
    [[nodiscard]] const std::filesystem::path& BackupPath() const { return _backupPath; }

    // Never throws for anything found on disk. A file that cannot be opened is logged at
    // information level with the error; falling back to the backup is logged as a warning; a
    // damaged file without a usable backup is set aside ("<name>.damaged-<n>") with a warning,
    // and the default profile is used.
    [[nodiscard]] GameSaveLoadResult Load() const;

    // Copies the current file to the backup when it holds a profile, then replaces the file
    // atomically. Throws engine::FileError when the file cannot be written (the old file is then
    // untouched), std::invalid_argument for a LastGPGSLogin that cannot be stored. A backup that
    // cannot be written is only logged as a warning, since the new save itself still succeeds.
    void Save(const GameSave& profile) const;

private:
    std::filesystem::path _path;
    std::filesystem::path _backupPath;
};

} // namespace tarvelle
