/*
 * Turns the editor's arguments into an EditorOptions or a message that tells what is wrong. One
 * pass over the arguments handles the editor's own options and sets the others aside for the
 * game's parser, which runs afterwards. Checks that involve several options come last, so the
 * result does not depend on the order in which the options were typed. The first problem found
 * ends the parse, and no partly filled options are returned.
 */
#include "EditorOptions.h"

#include "levels/LevelData.h"
#include "tarvelle-sim/ArgumentParsing.h"
#include "tools/level_editor/GeneratorChoices.h"

#include <optional>
#include <vector>

namespace tarvelle::editor {

using sim::ParseInteger;

// The ranges, names and defaults are plain text here, so a change to EditorOptions or to the
// checks in ParseEditorOptions has to be repeated in this string.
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
    // Both stay empty until their option is seen, which lets the end of the function tell an
    // explicit --level 1 from the default 1 and compare the two numbers.
    std::optional<std::int32_t> levelGiven;
    std::optional<std::int32_t> loaded;
    // Whatever is not the editor's own goes to the game's parser, in its order.
    std::vector<std::string_view> shared;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Takes the argument after the current one and moves i past it, so the loop does not read
        // it again as an option. It gives nothing at the end of the list. The text is not
        // inspected: in "--export --generate" the file name is "--generate".
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) {
                return std::nullopt;
            }
            return args[++i];
        };
        if (arg == "--generate") {
            // The same conflict is tested in the --load branch, because either option can come
            // first.
            if (loaded) {
                return std::string("--load and --generate exclude each other.");
            }
            options.action = StartAction::Generate;
        } else if (arg == "--load" || arg == "--level") {
            const auto v = value();
            // A missing value, "0", "3x" and an empty text all end as nothing and share one
            // message.
            const auto n = v ? ParseInteger<std::int32_t>(*v, 1) : std::nullopt;
            if (!n) {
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
            // The limit is HighestPlayerNumber, while the message below and the usage text spell
            // it out as 6; they have to change together.
            const auto n = v ? ParseInteger<std::int32_t>(*v, 2, HighestPlayerNumber) : std::nullopt;
            if (!n) {
                return std::string("--players needs a player count from 2 to 6.");
            }
            options.players = *n;
        } else if (arg == "--layout" || arg == "--size") {
            const auto v = value();
            const bool layout = arg == "--layout";
            // Folds a missing value and an unknown name into one flag. Once it is true, the
            // lookups below are certain to find their name and can be dereferenced.
            const bool known = v && (layout ? EnumNamed<LevelLayout>(*v, LayoutNames).has_value()
                                            : EnumNamed<LevelSize>(*v, SizeNames).has_value());
            if (!known) {
                return layout ? std::string("--layout needs Grid or Free.")
                              : std::string("--size needs Small, Medium or Big.");
            }
            if (layout) {
                options.layout = *EnumNamed<LevelLayout>(*v, LayoutNames);
            } else {
                options.size = *EnumNamed<LevelSize>(*v, SizeNames);
            }
        } else if (arg == "--difficulty") {
            const auto v = value();
            // A name is tried first and a number only when no name matches. The number is cast
            // straight to the enum, so "3" becomes the enumerator with value 3, and the upper
            // bound is the last index of DifficultyNames. The enum's values must therefore run
            // from 0 without gaps, in step with that table.
            auto difficulty = v ? EnumNamed<AIDifficulty>(*v, DifficultyNames) : std::nullopt;
            const auto n = v && !difficulty
                               ? ParseInteger<int>(*v, 0, static_cast<int>(DifficultyNames.size()) - 1)
                               : std::nullopt;
            if (n) {
                difficulty = static_cast<AIDifficulty>(*n);
            }
            if (!difficulty) {
                return std::string("--difficulty needs Primitive, Easy, Medium, Hard, Brutal or 0 to 4.");
            }
            options.difficulty = *difficulty;
        } else if (arg == "--export" || arg == "--assets") {
            const auto v = value();
            // An empty name is refused because an empty path in either field means that the option
            // was not given.
            if (!v || v->empty()) {
                return std::string(arg) + " needs a file or folder name.";
            }
            (arg == "--export" ? options.exportFile : options.assets) =
                std::filesystem::path(std::string(*v));
        } else {
            // An unknown option and its value arrive here one after the other, so both are passed
            // on in their typed order. Misspelled options are left to the game's parser as well.
            shared.push_back(arg);
        }
    }
    // Runs after the loop, so a mistake in the editor's own options is reported before one in the
    // shared options.
    auto window = app::ParseGameOptions(shared);
    if (const auto* problem = std::get_if<std::string>(&window)) {
        return *problem;
    }
    options.window = std::get<app::GameOptions>(window);
    // The game's parser accepts these two, so they have to be turned down here.
    if (!options.window.report.empty() || options.window.fps) {
        return std::string("--report and --fps belong to the game, not to the editor.");
    }
    options.help = options.window.help;
    // Naming the same number twice is allowed: "--load 3 --level 3" passes and "--load 3 --level
    // 4" does not.
    if (loaded && levelGiven && *loaded != *levelGiven) {
        return std::string("--load and --level name different levels.");
    }
    // The number of --load wins, then that of --level, then the default already in options.
    options.level = loaded.value_or(levelGiven.value_or(options.level));
    // RunExport tests only for Load and generates otherwise, so it relies on None being refused
    // here.
    if (!options.exportFile.empty() && options.action == StartAction::None) {
        return std::string("--export needs --load N or --generate.");
    }
    if (!options.exportFile.empty() &&
        (!options.window.screenshot.empty() || !options.window.input.empty())) {
        return std::string("--export runs without a window; leave out --screenshot and --input.");
    }
    return options;
}

} // namespace tarvelle::editor
