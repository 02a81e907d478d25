// Runs the built programs as a user would from a shell, capturing their output.
#pragma once

#include "engine/Files.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace tarvelle::testing {

// A program runs through the shell with its two output streams sent to files, which are read back
// once it has ended. The call blocks, and runs sharing a scratch folder write the same two files,
// so they must not overlap.
struct SimResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuoted(const std::string& argument) {
    std::string quoted = "'";
    for (const char c : argument) {
        // A single-quoted shell string cannot contain a quote, so the string is closed, an escaped
        // quote added and the string reopened: it's becomes 'it'\''s'.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs a built program; its output files go to scratchFolder.
inline SimResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                            const std::filesystem::path& scratchFolder) {
    std::string command = ShellQuoted(program);
    for (const std::string& argument : arguments) {
        command += " " + ShellQuoted(argument);
    }
    const std::filesystem::path out = scratchFolder / "sim-stdout.txt";
    const std::filesystem::path err = scratchFolder / "sim-stderr.txt";
    command += " >" + ShellQuoted(out.string()) + " 2>" + ShellQuoted(err.string());
    const int status = std::system(command.c_str());
    SimResult result;
    // -1 means there was no normal exit status to read; a program the shell cannot find gives 127.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = engine::files::ReadText(out);
    result.err = engine::files::ReadText(err);
    return result;
}

inline SimResult RunSim(const std::vector<std::string>& arguments, const std::filesystem::path& scratchFolder) {
    return RunProgram(TARVELLE_SIM_PATH, arguments, scratchFolder);
}

} // namespace tarvelle::testing
