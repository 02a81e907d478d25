// Writing an edited level: the record is checked first, and only a record that a level file may
// hold is written, atomically, in the packaged files' compact form.
#pragma once

#include "levels/LevelData.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarvelle {

struct ExportOutcome {
    // What stops the record from being written, one line each; empty when it was written.
    std::vector<std::string> Errors;
    std::filesystem::path Path;

    [[nodiscard]] bool Written() const { return Errors.empty(); }
};

class LevelExport {
public:
    LevelExport() = delete;

    // The level rules, and what only an edited record can get wrong: an extra start node must
    // name a player (1 to 6), since the dual start would hand the node to nobody.
    [[nodiscard]] static std::vector<std::string> Check(const LevelData& level);

    // Checks, then writes the compact text to path, replacing any file there. Nothing is written
    // when there is an error.
    [[nodiscard]] static ExportOutcome Write(const LevelData& level, const std::filesystem::path& path);

    // "<folder>/level_<id>.json", the name a packaged level has.
    [[nodiscard]] static std::filesystem::path PackagedPath(const std::filesystem::path& folder,
                                                            std::int32_t id);
};

} // namespace tarvelle
