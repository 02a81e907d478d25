// The command line of the game program.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace tarvelle::app {

struct GameOptions {
    // Empty: the system's per-user data folder.
    std::filesystem::path dataDir;
    // None: seeded from the clock.
    std::optional<std::uint64_t> seed;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool fullscreen = false;
    // Set: run `frames` frames, write the last one to this PNG file and exit.
    std::filesystem::path screenshot;
    // 0: run until the window closes (or, with an input script, one frame past its last event).
    int frames = 0;
    // Set: timed input replayed through the window's event queue.
    std::filesystem::path input;
    // Set: a JSON report of the game's state written when the program ends.
    std::filesystem::path report;
    // Set: this recorded match is played back instead of the game (in a data folder of its own).
    std::filesystem::path replay;
    // Shows the frames-per-second counter.
    bool fps = false;
    // Set: the game-service server ("http://host:port"), stored for later runs; "local" goes back
    // to the local stand-in. None: the stored choice.
    std::optional<std::string> service;
    bool help = false;
};

// The options, or the text of what is wrong with the arguments (program name not included).
[[nodiscard]] std::variant<GameOptions, std::string> ParseGameOptions(std::span<const std::string_view> args);

[[nodiscard]] std::string GameUsage();

} // namespace tarvelle::app
