/*
 * Shows and writes the game's profile and cloud record files, turning stored bytes into one line
 * of JSON and option values into bytes. RunProfile picks the subcommand and hands on the arguments
 * after it. The read side goes from ReadOnlyFile through a decoder to out. The write side starts
 * from a default record, lets ParseWriteArguments fill it through a callback, then encodes it and
 * passes it to WriteBytes. ReadOnlyFile and ParseWriteArguments print their own message and leave
 * the status in exitCode, so a caller that gets nullopt only has to return it.
 */
#include "ProfileCommand.h"

#include "ArgumentParsing.h"
#include "SimCommandLine.h"
#include "engine/Files.h"
#include "profile/GameSave.h"
#include "profile/GameSaveCodec.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

namespace tarvelle::sim {

namespace {

// Goes to out when help is asked for and to err after a usage error. The write subcommands start
// from a default-constructed GameSave or GameSaveCloud, so the defaults named in this text must
// agree with the initial values of those types.
constexpr const char* ProfileUsage = R"(Usage: tarvelle-sim profile read FILE
       tarvelle-sim profile write FILE [--unlocked N] [--points P] [--ticks T] [--kind K]
       tarvelle-sim profile read-cloud FILE
       tarvelle-sim profile write-cloud FILE [--progress N] [--classic M]

read    Prints the profile stored in FILE as one line of JSON:
        {"UnlockedMaxLevel": N, "TarvelleMasterPintsToSync": P,
         "LastGPGSLogin": {"ticks": T, "kind": K}}
write   Writes a profile file, replacing FILE atomically. Options left out keep the
        values of a new profile:
          --unlocked N   UnlockedMaxLevel, a 32-bit integer (default 1)
          --points P     TarvelleMasterPintsToSync, a 32-bit integer (default 0)
          --ticks T      LastGPGSLogin in 100 ns ticks since 0001-01-01 00:00,
                         0 to 3155378975999999999 (default 0)
          --kind K       LastGPGSLogin kind: 0 unspecified, 1 UTC, 2 local (default 0)
read-cloud   Prints the cloud record (the saved game's bytes) stored in FILE as one line
             of JSON: {"ProgressHexagon": N, "ProgressClassic": M}
write-cloud  Writes a cloud record file, replacing FILE atomically:
          --progress N   ProgressHexagon, the highest unlocked level, a 32-bit integer (default 0)
          --classic M    ProgressClassic, a 32-bit integer (default 0)

Exit status: 0 on success, 1 when FILE cannot be read or written or holds no profile
(or no cloud record), 2 on a usage error.
)";

// Returns the status as well as printing, so a caller can report and leave in one statement.
int UsageError(std::ostream& err, const std::string& problem) {
    err << "tarvelle-sim profile: " << problem << "\n\n" << ProfileUsage;
    return ExitUsage;
}

bool IsHelp(const std::string& argument) {
    return argument == "-h" || argument == "--help";
}

// A lone "-" and an empty string are not options, so both pass as a FILE name. The size test also
// keeps front() from being called on an empty string.
bool IsOption(const std::string& argument) {
    return argument.size() > 1 && argument.front() == '-';
}

// The whole of the one FILE a read subcommand takes; nullopt after reporting why there is none.
std::optional<std::string> ReadOnlyFile(const std::vector<std::string>& arguments, const char* subcommand,
                                        std::ostream& err, int& exitCode) {
    // exitCode is written only on the paths that return nullopt; on success the caller's value
    // stays as it was.
    if (arguments.size() != 1 || IsOption(arguments.front())) {
        exitCode = UsageError(err, std::string(subcommand) + " takes exactly one FILE and no options.");
        return std::nullopt;
    }
    try {
        return engine::files::ReadText(arguments.front());
    } catch (const engine::FileError& e) {
        err << "tarvelle-sim profile: " << e.what() << '\n';
        exitCode = ExitFailed;
        return std::nullopt;
    }
}

// The span points into text and copies nothing, so the string must outlive it. Both readers hold
// the file's text in a local until decoding is done.
std::span<const std::uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

int WriteBytes(const std::string& file, const std::vector<std::uint8_t>& bytes, std::ostream& err) {
    try {
        // The view carries its length, so zero bytes inside the record do not cut the file short.
        engine::files::WriteTextAtomic(
            file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const engine::FileError& e) {
        err << "tarvelle-sim profile: " << e.what() << '\n';
        return ExitFailed;
    }
    return ExitOk;
}

int RunRead(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    int exitCode = ExitOk;
    const std::optional<std::string> text = ReadOnlyFile(arguments, "read", err, exitCode);
    if (!text) {
        return exitCode;
    }
    const std::string& file = arguments.front();
    std::string problem;
    const std::optional<GameSave> save = DecodeGameSave(AsBytes(*text), problem);
    if (!save) {
        err << "tarvelle-sim profile: " << file << ": not a profile file: " << problem << '\n';
        return ExitFailed;
    }
    // The JSON is put together by hand, which works because each value is an integer and needs no
    // quoting or escaping. Kind is printed as its number, the form that --kind takes, so the
    // output can be fed back to write.
    out << "{\"UnlockedMaxLevel\": " << save->UnlockedMaxLevel
        << ", \"TarvelleMasterPintsToSync\": " << save->TarvelleMasterPintsToSync
        << ", \"LastGPGSLogin\": {\"ticks\": " << save->LastGPGSLogin.Ticks
        << ", \"kind\": " << static_cast<int>(save->LastGPGSLogin.Kind) << "}}\n";
    return ExitOk;
}

// The FILE and option values of a write subcommand. Each option may come once and takes a value;
// take(option, value) stores it or returns why it is not acceptable. nullopt after a usage error.
std::optional<std::string> ParseWriteArguments(
    const std::vector<std::string>& arguments, const std::string& subcommand,
    const std::vector<std::string>& options,
    const std::function<std::optional<std::string>(const std::string&, const std::string&)>& take,
    std::ostream& err, int& exitCode) {
    std::optional<std::string> file;
    std::vector<std::string> seen;
    // Prints the problem with the usage text, sets exitCode and yields nullopt, so each check
    // below can end the parse with a single return.
    const auto fail = [&](const std::string& problem) {
        exitCode = UsageError(err, problem);
        return std::nullopt;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // FILE may stand before, between or after the options: "f --points 5" and "--points 5 f"
        // give the same result.
        if (!IsOption(argument)) {
            if (file) {
                return fail(subcommand + " takes one FILE, got '" + *file + "' and '" + argument + "'.");
            }
            file = argument;
            continue;
        }
        // This must come before take is called. The callbacks treat their last branch as the one
        // remaining option, so a name outside the list would be stored in the wrong field.
        if (std::find(options.begin(), options.end(), argument) == options.end()) {
            return fail("unknown option '" + argument + "'.");
        }
        if (std::find(seen.begin(), seen.end(), argument) != seen.end()) {
            return fail("option " + argument + " is given twice.");
        }
        seen.push_back(argument);
        if (i + 1 == arguments.size()) {
            return fail("option " + argument + " needs a value.");
        }
        // Steps over the value so the loop does not see it as an argument of its own. It is not
        // tested with IsOption, which is what lets "--points -5" pass a negative number.
        const std::string& value = arguments[++i];
        // The text from take completes the sentence, so it has to be a noun phrase: for --unlocked
        // with the value x the message reads "option --unlocked: 'x' is not a 32-bit integer."
        if (const std::optional<std::string> notA = take(argument, value)) {
            return fail("option " + argument + ": '" + value + "' is not " + *notA + ".");
        }
    }
    if (!file) {
        return fail(subcommand + " needs a FILE.");
    }
    return file;
}

std::optional<std::int32_t> ParseInt32(const std::string& value) {
    return ParseInteger<std::int32_t>(value, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max());
}

// All arguments are checked before the file is touched, so a usage error leaves an existing FILE
// as it was.
int RunWrite(const std::vector<std::string>& arguments, std::ostream& err) {
    GameSave save;
    // Stores straight into save. When a later argument is refused, save may be half filled, but
    // RunWrite then returns before encoding it.
    const auto take = [&save](const std::string& option,
                              const std::string& value) -> std::optional<std::string> {
        if (option == "--unlocked" || option == "--points") {
            const auto parsed = ParseInt32(value);
            if (!parsed) {
                return "a 32-bit integer";
            }
            (option == "--unlocked" ? save.UnlockedMaxLevel : save.TarvelleMasterPintsToSync) = *parsed;
        } else if (option == "--ticks") {
            const auto parsed = ParseInteger<std::int64_t>(value, 0, DotNetDateTime::MaxTicks);
            if (!parsed) {
                return "a tick count from 0 to " + std::to_string(DotNetDateTime::MaxTicks);
            }
            save.LastGPGSLogin.Ticks = *parsed;
        } else {
            // Only --kind can get here, because ParseWriteArguments has refused names outside the
            // list passed below. Local is the highest kind accepted, which also keeps the cast to
            // DateTimeKind within the named values.
            const auto parsed = ParseInteger<int>(value, 0, static_cast<int>(DateTimeKind::Local));
            if (!parsed) {
                return "a kind: 0 unspecified, 1 UTC or 2 local";
            }
            save.LastGPGSLogin.Kind = static_cast<DateTimeKind>(*parsed);
        }
        return std::nullopt;
    };
    int exitCode = ExitOk;
    const std::optional<std::string> file = ParseWriteArguments(
        arguments, "write", {"--unlocked", "--points", "--ticks", "--kind"}, take, err, exitCode);
    if (!file) {
        return exitCode;
    }
    return WriteBytes(*file, EncodeGameSave(save), err);
}

int RunReadCloud(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    int exitCode = ExitOk;
    const std::optional<std::string> text = ReadOnlyFile(arguments, "read-cloud", err, exitCode);
    if (!text) {
        return exitCode;
    }
    std::string problem;
    // The decoder explains a failure through problem, which goes into the message after the file
    // name.
    const std::optional<GameSaveCloud> save = DecodeGameSaveCloud(AsBytes(*text), problem);
    if (!save) {
        err << "tarvelle-sim profile: " << arguments.front() << ": not a cloud record: " << problem << '\n';
        return ExitFailed;
    }
    out << "{\"ProgressHexagon\": " << save->ProgressHexagon
        << ", \"ProgressClassic\": " << save->ProgressClassic << "}\n";
    return ExitOk;
}

int RunWriteCloud(const std::vector<std::string>& arguments, std::ostream& err) {
    GameSaveCloud save;
    const auto take = [&save](const std::string& option,
                              const std::string& value) -> std::optional<std::string> {
        // Both options hold 32-bit integers, so one parse serves them and the name only picks the
        // field.
        const auto parsed = ParseInt32(value);
        if (!parsed) {
            return "a 32-bit integer";
        }
        (option == "--progress" ? save.ProgressHexagon : save.ProgressClassic) = *parsed;
        return std::nullopt;
    };
    int exitCode = ExitOk;
    const std::optional<std::string> file =
        ParseWriteArguments(arguments, "write-cloud", {"--progress", "--classic"}, take, err, exitCode);
    if (!file) {
        return exitCode;
    }
    return WriteBytes(*file, EncodeGameSaveCloud(save), err);
}

} // namespace

int RunProfile(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty()) {
        return UsageError(err, "no subcommand given; use read, write, read-cloud or write-cloud.");
    }
    // Help wins wherever it stands, even after a subcommand or in the place of an option's value,
    // and is answered before any file is read or written.
    for (const std::string& argument : arguments) {
        if (IsHelp(argument)) {
            out << ProfileUsage;
            return ExitOk;
        }
    }
    const std::string& subcommand = arguments.front();
    // Drops the subcommand, so the parsers below see only FILE and options. The empty check above
    // makes begin() + 1 valid.
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (subcommand == "read") {
        return RunRead(rest, out, err);
    }
    if (subcommand == "write") {
        return RunWrite(rest, err);
    }
    if (subcommand == "read-cloud") {
        return RunReadCloud(rest, out, err);
    }
    if (subcommand == "write-cloud") {
        return RunWriteCloud(rest, err);
    }
    return UsageError(err,
                      "unknown subcommand '" + subcommand + "'; use read, write, read-cloud or write-cloud.");
}

} // namespace tarvelle::sim
