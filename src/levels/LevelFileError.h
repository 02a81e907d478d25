// Errors of level files: text that is not a level record, or a record that breaks the level rules.
#pragma once

#include "levels/LevelRules.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tarvelle {

// The message is "<source>: <problem>", where source names the file or resource.
class LevelFileError : public std::runtime_error {
public:
    LevelFileError(std::string source, std::string problem)
        : std::runtime_error(source + ": " + problem), _source(std::move(source)),
          _problem(std::move(problem)) {}

    [[nodiscard]] const std::string& Source() const { return _source; }
    [[nodiscard]] const std::string& Problem() const { return _problem; }

private:
    std::string _source;
    std::string _problem;
};

// A well-formed level file whose record breaks one or more of the level rules.
class LevelRulesError : public LevelFileError {
public:
    LevelRulesError(std::string source, std::vector<LevelRuleViolation> violations)
        : LevelFileError(std::move(source), Describe(violations)), _violations(std::move(violations)) {}

    [[nodiscard]] const std::vector<LevelRuleViolation>& Violations() const { return _violations; }

private:
    static std::string Describe(const std::vector<LevelRuleViolation>& violations) {
        std::string text = "the level breaks its rules: ";
        for (std::size_t i = 0; i < violations.size(); ++i) {
            if (i > 0) {
                text += "; ";
            }
            text += violations[i].ToString();
        }
        return text;
    }

    std::vector<LevelRuleViolation> _violations;
};

} // namespace tarvelle
