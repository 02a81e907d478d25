#include "ProfileCommand.h"

#include "SimCommandLine.h"
#include "engine/Files.h"
#include "profile/GameSave.h"
#include "profile/GameSaveCodec.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>

namespace tarvelle::sim {

namespace {

constexpr const char* ProfileUsage = R"(Usage: tarvelle-sim profile read FILE
       tarvelle-sim profile write FILE [--unlocked N] [--points P] [--ticks T] [--kind K]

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

Exit status: 0 on success, 1 when FILE cannot be read or written or holds no profile,
2 on a usage error.
)";

int UsageError(std::ostream& err, const std::string& problem) {
    err << "tarvelle-sim profile: " << problem << "\n\n" << ProfileUsage;
    return ExitUsage;
}

bool IsHelp(const std::string& argument) {
    return argument == "-h" || argument == "--help";
}

bool IsOption(const std::string& argument) {
    return argument.size() > 1 && argument.front() == '-';
}

template <typename Integer>
std::optional<Integer> ParseInteger(std::string_view text, Integer min, Integer max) {
    Integer value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || value < min || value > max) {
        return std::nullopt;
    }
    return value;
}

int RunRead(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.size() != 1 || IsOption(arguments.front())) {
        return UsageError(err, "read takes exactly one FILE and no options.");
    }
    const std::string& file = arguments.front();
    std::string text;
    try {
        text = engine::files::ReadText(file);
    } catch (const engine::FileError& e) {
        err << "tarvelle-sim profile: " << e.what() << '\n';
        return ExitFailed;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    std::string problem;
    const std::optional<GameSave> save = DecodeGameSave(std::span(data, text.size()), problem);
    if (!save) {
        err << "tarvelle-sim profile: " << file << ": not a profile file: " << problem << '\n';
        return ExitFailed;
    }
    out << "{\"UnlockedMaxLevel\": " << save->UnlockedMaxLevel
        << ", \"TarvelleMasterPintsToSync\": " << save->TarvelleMasterPintsToSync
        << ", \"LastGPGSLogin\": {\"ticks\": " << save->LastGPGSLogin.Ticks
        << ", \"kind\": " << static_cast<int>(save->LastGPGSLogin.Kind) << "}}\n";
    return ExitOk;
}

int RunWrite(const std::vector<std::string>& arguments, std::ostream& err) {
    constexpr std::int32_t IntMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t IntMax = std::numeric_limits<std::int32_t>::max();
    GameSave save;
    std::optional<std::string> file;
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!IsOption(argument)) {
            if (file) {
                return UsageError(err, "write takes one FILE, got '" + *file + "' and '" + argument + "'.");
            }
            file = argument;
            continue;
        }
        if (argument != "--unlocked" && argument != "--points" && argument != "--ticks" &&
            argument != "--kind") {
            return UsageError(err, "unknown option '" + argument + "'.");
        }
        for (const std::string& earlier : seen) {
            if (earlier == argument) {
                return UsageError(err, "option " + argument + " is given twice.");
            }
        }
        seen.push_back(argument);
        if (i + 1 == arguments.size()) {
            return UsageError(err, "option " + argument + " needs a value.");
        }
        const std::string& value = arguments[++i];
        const std::string bad = "option " + argument + ": '" + value + "' is not ";
        if (argument == "--unlocked" || argument == "--points") {
            const auto parsed = ParseInteger<std::int32_t>(value, IntMin, IntMax);
            if (!parsed) {
                return UsageError(err, bad + "a 32-bit integer.");
            }
            (argument == "--unlocked" ? save.UnlockedMaxLevel : save.TarvelleMasterPintsToSync) = *parsed;
        } else if (argument == "--ticks") {
            const auto parsed = ParseInteger<std::int64_t>(value, 0, DotNetDateTime::MaxTicks);
            if (!parsed) {
                return UsageError(err, bad + "a tick count from 0 to " +
                                           std::to_string(DotNetDateTime::MaxTicks) + ".");
            }
            save.LastGPGSLogin.Ticks = *parsed;
        } else {
            const auto parsed = ParseInteger<int>(value, 0, static_cast<int>(DateTimeKind::Local));
            if (!parsed) {
                return UsageError(err, bad + "a kind: 0 unspecified, 1 UTC or 2 local.");
            }
            save.LastGPGSLogin.Kind = static_cast<DateTimeKind>(*parsed);
        }
    }
    if (!file) {
        return UsageError(err, "write needs a FILE.");
    }
    const std::vector<std::uint8_t> bytes = EncodeGameSave(save);
    try {
        engine::files::WriteTextAtomic(
            *file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const engine::FileError& e) {
        err << "tarvelle-sim profile: " << e.what() << '\n';
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace

int RunProfile(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (arguments.empty()) {
        return UsageError(err, "no subcommand given; use read or write.");
    }
    for (const std::string& argument : arguments) {
        if (IsHelp(argument)) {
            out << ProfileUsage;
            return ExitOk;
        }
    }
    const std::string& subcommand = arguments.front();
    const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    if (subcommand == "read") {
        return RunRead(rest, out, err);
    }
    if (subcommand == "write") {
        return RunWrite(rest, err);
    }
    return UsageError(err, "unknown subcommand '" + subcommand + "'; use read or write.");
}

} // namespace tarvelle::sim
