/*
 * Turns an edited level record into a level file, or into a list of reasons why it cannot become
 * one. Write runs Check first and touches the disk only when no error came back. Failures while
 * serialising or writing join the same list, so an empty list means the file is there.
 */
#include "tools/level_editor/LevelExport.h"

#include "engine/Files.h"
#include "levels/LevelFileError.h"
#include "levels/LevelJson.h"
#include "levels/LevelRules.h"


namespace tarvelle {

std::vector<std::string> LevelExport::Check(const LevelData& level) {
    std::vector<std::string> errors;
    for (const LevelRuleViolation& violation : LevelRules::Check(level)) {
        errors.push_back(violation.ToString());
    }
    for (const AdditionalStartNode& start : level.AdditionalStartNodes) {
        if (start.Player < HumanPlayerNumber) {
            errors.push_back("node " + std::to_string(start.NodeId) +
                             ": the extra start node has no player; give it one or clear its extra start");
        }
    }
    return errors;
}

ExportOutcome LevelExport::Write(const LevelData& level, const std::filesystem::path& path) {
    ExportOutcome outcome;
    outcome.Path = path;
    outcome.Errors = Check(level);
    if (!outcome.Errors.empty()) {
        return outcome;
    }
    try {
        // The text is built before the write begins, so a record that fails to serialise leaves an
        // existing file as it was.
        engine::files::WriteTextAtomic(path, LevelJson::Serialize(level, path.string()));
    } catch (const LevelFileError& e) {
        outcome.Errors.emplace_back(e.Problem());
    } catch (const engine::FileError& e) {
        outcome.Errors.emplace_back(e.what());
    }
    return outcome;
}

std::filesystem::path LevelExport::PackagedPath(const std::filesystem::path& folder, std::int32_t id) {
    return folder / ("level_" + std::to_string(id) + ".json");
}

} // namespace tarvelle
