#include "EditorOptions.h"

#include "levels/LevelData.h"
#include "tools/level_editor/GeneratorChoices.h"

#include <charconv>

namespace tarvelle::editor {

namespace {

template <typename T> std::optional<T> Number(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string EditorUsage() {
    return "Usage: tarvelle-level-editor [--load N | --generate [--players P] [--layout Grid|Free]\n"
           "                             [--difficulty D] [--size S]] [--level N] [--seed X]\n"
           "                             [--assets DIR] [--export FILE]\n"
           "                             [--window WIDTHxHEIGHT] [--fullscreen] [--data-dir FOLDER]\n"
           "                             [--screenshot FILE.png] [--frames N] [--input FILE.json]\n"
           "  --load N        open packaged level N (1 or more) from the levels folder\n"
           "  --generate      open a level made by the generator with the choices below\n"
           "  --players P     players including the human player, 2 to 6 (default 3)\n"
           "  --layout L      Grid or Free (default Grid)\n"
           "  --difficulty D  Primitive, Easy, Medium, Hard or Brutal, or 0 to 4 (default Easy)\n"
           "  --size S        Small, Medium or Big (default Medium)\n"
           "  --level N       the level number shown and given to an exported record (default 1,\n"
           "                  or N of --load)\n"
           "  --seed X        seed of the generator's random numbers (default: from the clock)\n"
           "  --assets DIR    the folder of level_N.json files that Load reads and Export writes\n"
           "                  (default: assets/levels of the source tree when it is there)\n"
           "  --export FILE   no window: check the record and write it to FILE (exit 1 and nothing\n"
           "                  written when it breaks the level rules)\n"
           "  --window        window size in screen points (default 1280x720); without a window it\n"
           "                  is the screen that free layouts are fitted to\n"
           "  --fullscreen    start fullscreen\n"
           "  --data-dir      where the editor keeps its settings (default: in memory)\n"
           "  --screenshot    run the given number of frames, write the last one as a PNG and exit\n"
           "  --frames        how many frames to run (with --screenshot, 1 when left out)\n"
           "  --input         replay timed presses, moves and releases from a JSON file (see README)\n";
}

std::variant<EditorOptions, std::string> ParseEditorOptions(std::span<const std::string_view> args) {
    EditorOptions options;
    std::optional<std::int32_t> levelGiven;
    std::optional<std::int32_t> loaded;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) {
                return std::nullopt;
            }
            return args[++i];
        };
        auto path = [&](std::filesystem::path& out) -> std::optional<std::string> {
            const auto v = value();
            if (!v || v->empty()) {
                return std::string(arg) + " needs a file or folder name.";
            }
            out = std::filesystem::path(std::string(*v));
            return std::nullopt;
        };
        std::optional<std::string> problem;
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--fullscreen") {
            options.fullscreen = true;
        } else if (arg == "--generate") {
            if (options.action == StartAction::Load) {
                return std::string("--load and --generate exclude each other.");
            }
            options.action = StartAction::Generate;
        } else if (arg == "--load" || arg == "--level") {
            const auto v = value();
            const auto n = v ? Number<std::int32_t>(*v) : std::nullopt;
            if (!n || *n < 1) {
                return std::string(arg) + " needs a level number of 1 or more.";
            }
            if (arg == "--level") {
                levelGiven = *n;
            } else if (options.action == StartAction::Generate) {
                return std::string("--load and --generate exclude each other.");
            } else {
                options.action = StartAction::Load;
                loaded = *n;
            }
        } else if (arg == "--players") {
            const auto v = value();
            const auto n = v ? Number<std::int32_t>(*v) : std::nullopt;
            if (!n || *n < 2 || *n > HighestPlayerNumber) {
                return std::string("--players needs a player count from 2 to 6.");
            }
            options.players = *n;
        } else if (arg == "--layout") {
            const auto v = value();
            const auto layout = v ? EnumNamed<LevelLayout>(*v, LayoutNames) : std::nullopt;
            if (!layout) {
                return std::string("--layout needs Grid or Free.");
            }
            options.layout = *layout;
        } else if (arg == "--size") {
            const auto v = value();
            const auto size = v ? EnumNamed<LevelSize>(*v, SizeNames) : std::nullopt;
            if (!size) {
                return std::string("--size needs Small, Medium or Big.");
            }
            options.size = *size;
        } else if (arg == "--difficulty") {
            const auto v = value();
            auto difficulty = v ? EnumNamed<AIDifficulty>(*v, DifficultyNames) : std::nullopt;
            if (!difficulty && v) {
                const auto n = Number<int>(*v);
                if (n && *n >= 0 && *n < static_cast<int>(DifficultyNames.size())) {
                    difficulty = static_cast<AIDifficulty>(*n);
                }
            }
            if (!difficulty) {
                return std::string("--difficulty needs Primitive, Easy, Medium, Hard, Brutal or 0 to 4.");
            }
            options.difficulty = *difficulty;
        } else if (arg == "--seed") {
            const auto v = value();
            const auto seed = v ? Number<std::uint64_t>(*v) : std::nullopt;
            if (!seed) {
                return std::string("--seed needs a whole number of zero or more.");
            }
            options.seed = *seed;
        } else if (arg == "--window") {
            const auto v = value();
            const std::size_t x = v ? v->find('x') : std::string_view::npos;
            const auto w = x != std::string_view::npos ? Number<int>(v->substr(0, x)) : std::nullopt;
            const auto h = x != std::string_view::npos ? Number<int>(v->substr(x + 1)) : std::nullopt;
            if (!w || !h || *w < 64 || *h < 64 || *w > 16384 || *h > 16384) {
                return std::string("--window needs WIDTHxHEIGHT, each 64 to 16384, such as 1280x720.");
            }
            options.windowWidth = *w;
            options.windowHeight = *h;
        } else if (arg == "--frames") {
            const auto v = value();
            const auto frames = v ? Number<int>(*v) : std::nullopt;
            if (!frames || *frames < 1) {
                return std::string("--frames needs a whole number of one or more.");
            }
            options.frames = *frames;
        } else if (arg == "--export") {
            problem = path(options.exportFile);
        } else if (arg == "--assets") {
            problem = path(options.assets);
        } else if (arg == "--data-dir") {
            problem = path(options.dataDir);
        } else if (arg == "--screenshot") {
            problem = path(options.screenshot);
        } else if (arg == "--input") {
            problem = path(options.input);
        } else {
            return "Unknown argument '" + std::string(arg) + "'.";
        }
        if (problem) {
            return *problem;
        }
    }
    if (loaded && levelGiven && *loaded != *levelGiven) {
        return std::string("--load and --level name different levels.");
    }
    options.level = loaded.value_or(levelGiven.value_or(options.level));
    if (!options.exportFile.empty() && options.action == StartAction::None) {
        return std::string("--export needs --load N or --generate.");
    }
    if (!options.exportFile.empty() && (!options.screenshot.empty() || !options.input.empty())) {
        return std::string("--export runs without a window; leave out --screenshot and --input.");
    }
    if (!options.screenshot.empty() && options.frames == 0) {
        options.frames = 1;
    }
    return options;
}

} // namespace tarvelle::editor
