/*
 * Loads and saves one profile through two files, the primary and its backup. Load decodes the
 * primary first and turns to the backup only when that yields no profile; if neither does, the
 * caller gets a default profile and a source that tells a first start from unusable files. Save
 * encodes before it touches the disk, copies a still decodable primary to the backup, then
 * replaces the primary. Both paths read through ReadAtMost, whose three states keep an absent file
 * apart from an unreadable one.
 */
#include "profile/GameSaveFile.h"

#include "engine/Files.h"
#include "engine/Log.h"
#include "profile/GameSaveCodec.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tarvelle {

namespace fs = std::filesystem;

namespace {

struct FileContent {
    // Missing is reserved for ENOENT; a permission error, for example, is Failed, so Load does not
    // mistake an unreadable file for a first start.
    enum class State { Missing, Failed, Read };
    State state = State::Missing;
    std::vector<std::uint8_t> bytes;
    std::string error;
};

FileContent Failed(const char* what, const fs::path& path, int error) {
    FileContent content;
    content.state = FileContent::State::Failed;
    content.error = std::string(what) + " '" + path.string() + "' failed: " + std::strerror(error);
    return content;
}

// Reads up to limit bytes. Non-blocking open, so a pipe or device put at the path cannot hang
// the start-up; anything but a regular file counts as unreadable.
FileContent ReadAtMost(const fs::path& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) {
            return {};
        }
        return Failed("Opening", path, errno);
    }
    // Zeroed because the error choice below looks at st_mode even when fstat itself failed.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const int error = S_ISDIR(info.st_mode) ? EISDIR : (errno != 0 ? errno : EINVAL);
        ::close(fd);
        return Failed("Opening", path, error);
    }
    FileContent content;
    // The buffer takes its full size up front and is cut to the filled part at the end; a 180-byte
    // file leaves 180 bytes.
    content.bytes.resize(limit);
    std::size_t filled = 0;
    // One read may deliver less than asked, so the loop goes on until the limit or the end of the
    // file, and a signal only repeats the call.
    while (filled < limit) {
        const ssize_t n = ::read(fd, content.bytes.data() + filled, limit - filled);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Saved before close, which may overwrite errno.
            const int error = errno;
            ::close(fd);
            return Failed("Reading", path, error);
        }
        if (n == 0) {
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    ::close(fd);
    content.bytes.resize(filled);
    content.state = FileContent::State::Read;
    return content;
}

// The view borrows the vector's memory, so the vector must outlive it; the explicit length keeps
// zero bytes in the stream.
std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The profile held by the file, or why there is none.
struct Attempt {
    FileContent content;
    std::optional<GameSave> profile;
    std::string problem;
};

Attempt TryFile(const fs::path& path) {
    Attempt attempt;
    attempt.content = ReadAtMost(path, GameSaveFile::MaxReadSize);
    switch (attempt.content.state) {
    case FileContent::State::Missing:
        attempt.problem = "'" + path.string() + "' is missing";
        break;
    case FileContent::State::Failed:
        attempt.problem = attempt.content.error;
        // Load gives no warning when neither file can be opened, so this is the only log entry for
        // that case.
        engine::Log::Info(attempt.content.error);
        break;
    case FileContent::State::Read: {
        std::string why;
        attempt.profile = DecodeGameSave(attempt.content.bytes, why);
        if (!attempt.profile) {
            attempt.problem = "'" + path.string() + "' holds no profile (" + why + ")";
        }
        break;
    }
    }
    return attempt;
}

} // namespace

GameSaveFile::GameSaveFile(fs::path dataFolder) {
    if (dataFolder.empty()) {
        throw std::logic_error(
            "GameSaveFile needs the data folder; without one the save file would land in the "
            "working folder. Pass the persistent data folder.");
    }
    _path = dataFolder / FileName;
    // Joined second, since the move leaves dataFolder unusable for building the other path.
    _backupPath = std::move(dataFolder) / BackupFileName;
}

GameSaveLoadResult GameSaveFile::Load() const {
    GameSaveLoadResult result;
    Attempt primary = TryFile(_path);
    if (primary.profile) {
        result.Profile = *primary.profile;
        result.Source = GameSaveSource::Primary;
        return result;
    }
    const Attempt backup = TryFile(_backupPath);
    if (backup.profile) {
        engine::Log::Warning("The save file could not be used: " + primary.problem + "; loaded the backup '" +
                             _backupPath.string() + "' instead");
        result.Profile = *backup.profile;
        result.Source = GameSaveSource::Backup;
        return result;
    }
    const bool nothingStored = primary.content.state == FileContent::State::Missing &&
                               backup.content.state == FileContent::State::Missing;
    result.Source = nothingStored ? GameSaveSource::None : GameSaveSource::DefaultBecauseUnusable;
    // Only a file that was read is moved; one that could not be opened or read may be intact, so
    // it stays in place.
    if (primary.content.state == FileContent::State::Read) {
        // The next save would replace it; moved aside, the progress in it can still be recovered.
        std::string moved;
        try {
            moved = "it was moved to '" + engine::files::SetAside(_path).string() + "'";
        } catch (const engine::FileError& e) {
            moved = std::string("it could not be moved aside (") + e.what() + ")";
        }
        engine::Log::Warning("The save file is damaged and no backup holds a profile: " + primary.problem +
                             "; " + moved + " and the game starts from a new profile.");
    }
    return result;
}

void GameSaveFile::Save(const GameSave& profile) const {
    // Encoding first means a login time that cannot be stored throws before either file changes.
    const std::vector<std::uint8_t> bytes = EncodeGameSave(profile);
    const FileContent current = ReadAtMost(_path, MaxReadSize);
    // Only a good save is worth keeping: a damaged one must not replace an older good backup.
    if (current.state == FileContent::State::Read && DecodeGameSave(current.bytes)) {
        try {
            engine::files::WriteTextAtomic(_backupPath, AsText(current.bytes));
        } catch (const engine::FileError& e) {
            engine::Log::Warning(std::string("Keeping the previous save as a backup failed: ") + e.what());
        }
    }
    // Runs outside the try block, so its FileError reaches the caller; by then the backup may
    // already hold the same profile as the untouched primary.
    engine::files::WriteTextAtomic(_path, AsText(bytes));
}

} // namespace tarvelle
