/*
 * Either plays a replay file headless and prints its end state, or records a new match of random
 * drags into a file. A first pass over the arguments looks for help and for the recording switch,
 * which hands the whole list to Record; only without them is the list read as one file name and
 * perhaps --verify. Both ways work in a temporary folder. Exceptions from either are turned into a
 * message and ExitFailed in RunReplay, so Record has no handler of its own.
 */
#include "ReplayCommand.h"

#include "ArgumentParsing.h"
#include "RandomMatch.h"
#include "SimCommandLine.h"
#include "measure/TemporaryFolder.h"
#include "engine/Files.h"
#include "replay/HeadlessReplay.h"
#include "replay/MatchHash.h"
#include "replay/ReplayFile.h"

#include <fstream>
#include <iterator>

namespace tarvelle::sim {

namespace {

// The defaults named here, seed 1 and 20 seconds, repeat those of RandomMatchOptions and have to
// be changed together with them.
constexpr const char* Usage = R"(Usage: tarvelle-sim replay FILE [--verify]
       tarvelle-sim replay --record-random OUT --level N [--seed S] [--seconds T]
                           [--dual-start] [--bonus-nodes] [--colour-blind]
                           [--after-level-change] [--phone-pauses]

Plays the replay FILE (a match the game recorded) headless and prints its end state as JSON
with "hash", the hash of the match after its last frame. --verify compares the match with
the recording at each checkpoint: exit 1 and "differs at frame N" when they do not match.

--record-random plays level N with random drags through the game's own drag input (uneven
frames, pauses, speed changes; seed S, default 1), cut short after T game seconds (default
20) if still going, and writes its replay to OUT. --dual-start, --bonus-nodes and
--colour-blind play it with those choices stored. --after-level-change opens the level
before (level 2 for level 1) and goes on to N as the next level button does;
--phone-pauses plays on a phone, whose pauses are the game losing focus or going to the
background.
)";

// Gets the complete argument list, the recording switch included, and returns ExitUsage for a bad
// argument. Failures while playing or writing leave it as exceptions.
int Record(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    RandomMatchOptions options;
    std::string file;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Guards each read of a following value. An option that needs one but stands last matches
        // no branch and ends up as an unexpected argument.
        const bool hasValue = i + 1 < arguments.size();
        if (a == "--record-random" && hasValue) {
            file = arguments[++i];
        } else if (a == "--level" && hasValue) {
            const auto level = ParseInteger<std::int32_t>(arguments[++i], 1, 1'000'000);
            if (!level) {
                err << "tarvelle-sim replay: --level takes a level number.\n";
                return ExitUsage;
            }
            // An option given twice is not refused; the later value replaces the earlier one.
            options.level = *level;
        } else if (a == "--seed" && hasValue) {
            const auto seed = ParseInteger<std::uint32_t>(arguments[++i]);
            if (!seed) {
                err << "tarvelle-sim replay: --seed takes a whole number.\n";
                return ExitUsage;
            }
            options.seed = *seed;
        } else if (a == "--dual-start") {
            options.dualStart = true;
        } else if (a == "--bonus-nodes") {
            options.bonusNodes = true;
        } else if (a == "--colour-blind") {
            options.colourBlind = true;
        } else if (a == "--after-level-change") {
            options.afterLevelChange = true;
        } else if (a == "--phone-pauses") {
            options.phonePauses = true;
        } else if (a == "--seconds" && hasValue) {
            const auto seconds = ParseInteger<int>(arguments[++i], 1, 3600);
            if (!seconds) {
                err << "tarvelle-sim replay: --seconds takes 1 to 3600.\n";
                return ExitUsage;
            }
            options.maxGameSeconds = *seconds;
        } else {
            err << "tarvelle-sim replay: unexpected argument '" << a << "'.\n\n" << Usage;
            return ExitUsage;
        }
    }
    // Has to live until the match is recorded, since the engine's data folder lies inside it. The
    // "data" folder itself is made by RecordRandomMatch.
    const TemporaryFolder folder("tarvelle-record");
    const replay::Replay made = RecordRandomMatch(options, folder.Path() / "data");
    // Written only once the whole match is there, so a match that never started leaves an existing
    // file as it was.
    engine::files::WriteTextAtomic(file, replay::ReplayFile::Encode(made));
    out << "Recorded " << made.FrameCount() << " frames of level " << options.level << " in " << file << ".\n";
    return ExitOk;
}

} // namespace

int RunReplay(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    std::string file;
    bool verify = false;
    for (const std::string& a : arguments) {
        // Counts only when it stands before --record-random; after it, Record sees the option and
        // refuses it.
        if (a == "-h" || a == "--help") {
            out << Usage;
            return ExitOk;
        }
        if (a == "--record-random") {
            try {
                // The whole list is passed rather than the rest of it, because options such as
                // --level may stand before the switch.
                return Record(arguments, out, err);
            } catch (const std::exception& e) {
                err << "tarvelle-sim replay: " << e.what() << "\n";
                return ExitFailed;
            }
        }
    }
    for (const std::string& a : arguments) {
        if (a == "--verify") {
            // Set here and used after playing; it changes what is reported, not how the replay is
            // played.
            verify = true;
        } else if (file.empty() && !a.starts_with("--")) {
            // The first argument without two leading dashes is the file. A second one finds the
            // name already filled and is refused along with unknown options.
            file = a;
        } else {
            err << "tarvelle-sim replay: unexpected argument '" << a << "'.\n\n" << Usage;
            return ExitUsage;
        }
    }
    if (file.empty()) {
        err << "tarvelle-sim replay: no replay file given.\n\n" << Usage;
        return ExitUsage;
    }
    try {
        const std::optional<std::string> bytes = engine::files::ReadTextIfPresent(file);
        // A file that is not there gets its own message, apart from one that is there but cannot
        // be decoded.
        if (!bytes) {
            err << "tarvelle-sim replay: " << file << " does not exist.\n";
            return ExitFailed;
        }
        const replay::Replay recorded = replay::ReplayFile::Decode(*bytes);
        const TemporaryFolder folder("tarvelle-replay");
        replay::ReplayOutcome outcome = replay::PlayHeadless(recorded, folder.Path() / "data");
        // Added to the end state on each run, while the two fields below appear only with
        // --verify.
        outcome.endState["hash"] = replay::HashText(outcome.endHash);
        if (verify) {
            outcome.endState["recordedHash"] = replay::HashText(recorded.endHash);
            // Rests on the first difference found while playing, not on comparing the two hashes
            // printed beside it.
            outcome.endState["verified"] = !outcome.firstDifference.has_value();
        }
        // Printed before the verdict, so the end state can be read even when the check fails and
        // the exit status is ExitFailed.
        out << outcome.endState.dump(2) << "\n";
        // Without --verify a difference goes unmentioned and the status stays ExitOk.
        if (verify && outcome.firstDifference) {
            err << "tarvelle-sim replay: " << file << " differs at " << *outcome.firstDifference << ".\n";
            return ExitFailed;
        }
        return ExitOk;
    } catch (const replay::ReplayFileError& e) {
        err << "tarvelle-sim replay: " << file << ": " << e.what() << "\n";
        return ExitFailed;
    } catch (const std::exception& e) {
        err << "tarvelle-sim replay: " << file << ": " << e.what() << "\n";
        return ExitFailed;
    }
}

} // namespace tarvelle::sim
