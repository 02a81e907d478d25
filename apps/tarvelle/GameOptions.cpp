/*
 * Turns the program's arguments into a GameOptions, or into a message saying what is wrong with
 * them. ParseGameOptions walks the arguments once from left to right, and an option that takes a
 * value also uses up the argument after it. The first mistake ends the walk, so the caller gets
 * either complete options or a message. A repeated option overwrites its earlier value.
 */
#include "GameOptions.h"

#include <charconv>
#include <vector>

namespace tarvelle::app {

namespace {

// Gives nothing unless the whole text is a number that fits T. from_chars skips no spaces and
// takes no plus sign, and for an unsigned T no minus sign either; empty or too large input sets
// its error.
template <typename T> std::optional<T> Number(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character that doesn't fit: "12x" reads as 12 without
    // an error, and only the check of the end refuses it.
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string GameUsage() {
    return "Usage: tarvelle [--data-dir FOLDER] [--seed N] [--window WIDTHxHEIGHT] [--fullscreen]\n"
           "                [--screenshot FILE.png] [--frames N] [--input FILE.json] [--report FILE.json]\n"
           "                [--fps] [--service URL|local] [--replay FILE]\n"
           "  --data-dir    where saves and settings are kept (default: the system's folder for this user)\n"
           "  --seed        seed of the game's random numbers (default: from the clock)\n"
           "  --window      window size in screen points (default 1280x720; 720x1280 for portrait)\n"
           "  --fullscreen  start fullscreen (F11 switches while playing)\n"
           "  --screenshot  run the given number of frames, write the last one as a PNG and exit\n"
           "  --frames      how many frames to run (with --screenshot, 1 when left out)\n"
           "  --input       replay timed presses, moves, releases and keys from a JSON file (see README)\n"
           "  --report      when the program ends, write the game's state as JSON to this file\n"
           "  --fps         show the frames-per-second counter\n"
           "  --replay      watch a recorded match (a file of the data folder's Replays folder); the\n"
           "                player's progress and settings stay as they are\n"
           "  --service     play online with the game-service server at URL (http://host:port), kept for\n"
           "                later runs; 'local' goes back to the account kept on this computer\n";
}

std::variant<GameOptions, std::string> ParseGameOptions(std::span<const std::string_view> args) {
    GameOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Moves i on, so the loop doesn't read the value again as an option; call it once per
        // option. arg was taken before the move and still names the option in messages.
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) {
                return std::nullopt;
            }
            return args[++i];
        };
        // Parsing goes on after this flag, so a wrong argument further along still returns an
        // error.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--data-dir") {
            const auto v = value();
            if (!v || v->empty()) {
                return std::string("--data-dir needs a folder.");
            }
            options.dataDir = std::filesystem::path(std::string(*v));
        } else if (arg == "--seed") {
            const auto v = value();
            const auto seed = v ? Number<std::uint64_t>(*v) : std::nullopt;
            if (!seed) {
                return std::string("--seed needs a whole number of zero or more.");
            }
            options.seed = *seed;
        } else if (arg == "--window") {
            const auto v = value();
            // For "1280x720" x is 4, which leaves "1280" and "720". Without an 'x' both numbers
            // stay empty, because npos + 1 would wrap round to 0 and read the whole text as the
            // height. A second 'x' ends up in the height, where Number refuses it.
            const std::size_t x = v ? v->find('x') : std::string_view::npos;
            const auto w = x != std::string_view::npos ? Number<int>(v->substr(0, x)) : std::nullopt;
            const auto h = x != std::string_view::npos ? Number<int>(v->substr(x + 1)) : std::nullopt;
            if (!w || !h || *w < 64 || *h < 64 || *w > 16384 || *h > 16384) {
                return std::string("--window needs WIDTHxHEIGHT, each 64 to 16384, such as 1280x720.");
            }
            options.windowWidth = *w;
            options.windowHeight = *h;
        } else if (arg == "--screenshot") {
            const auto v = value();
            if (!v || v->empty()) {
                return std::string("--screenshot needs a file name.");
            }
            options.screenshot = std::filesystem::path(std::string(*v));
        } else if (arg == "--input" || arg == "--report" || arg == "--replay") {
            // These three options share one check and message; the chained conditional below picks
            // the field that receives the path.
            const auto v = value();
            if (!v || v->empty()) {
                return std::string(arg) + " needs a file name.";
            }
            (arg == "--input" ? options.input : arg == "--report" ? options.report : options.replay) =
                std::filesystem::path(std::string(*v));
        } else if (arg == "--service") {
            const auto v = value();
            const bool web = v && (v->starts_with("http://") || v->starts_with("https://")) &&
                             v->find_first_of(" \t\r\n") == std::string_view::npos && v->size() > 8;
            if (!v || (!web && *v != "local")) {
                return std::string(
                    "--service needs a server address such as http://localhost:8080, or 'local'.");
            }
            options.service = std::string(*v);
        } else if (arg == "--fps") {
            options.fps = true;
        } else if (arg == "--frames") {
            const auto v = value();
            const auto frames = v ? Number<int>(*v) : std::nullopt;
            if (!frames || *frames < 1) {
                return std::string("--frames needs a whole number of one or more.");
            }
            options.frames = *frames;
        } else {
            return "Unknown argument '" + std::string(arg) + "'.";
        }
    }
    // Waits until all arguments are read, so --screenshot and --frames may come in either order.
    // Zero means --frames was left out, since values below 1 are refused above.
    if (!options.screenshot.empty() && options.frames == 0) {
        options.frames = 1;
    }
    return options;
}

} // namespace tarvelle::app
