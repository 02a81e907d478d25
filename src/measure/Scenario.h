// A scenario: one level, the settings and profile it starts from, the timed orders and actions
// given during the match, when to stop and which events to record.
#pragma once

#include "levels/LevelData.h"
#include "match/Enums.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvelle::sim {

// A scenario that cannot run; Member() names the member at fault ("orders[2].node").
class ScenarioError : public std::runtime_error {
public:
    ScenarioError(std::string member, const std::string& problem)
        : std::runtime_error(member + ": " + problem), _member(std::move(member)) {}
    [[nodiscard]] const std::string& Member() const { return _member; }

private:
    std::string _member;
};

struct NodeSetup {
    std::int32_t Node = 0;
    std::optional<std::int32_t> Units;
    std::optional<std::int32_t> Shields;
    std::optional<bool> BlockSpawn;
    std::optional<bool> SlowSpawn;
    // Set when the member is present; its value is the owner's ID or none.
    std::optional<std::optional<std::int32_t>> Owner;
};

struct ScenarioOrder {
    double At = 0.0;
    std::int32_t Node = 0;
    std::optional<std::int32_t> Target;
};

enum class ScenarioActionKind { Pause, Continue, Restart, Next, Previous, First, Last, Skip, GameSpeed, Start };

struct ScenarioAction {
    double At = 0.0;
    ScenarioActionKind Do = ScenarioActionKind::Pause;
    float Value = 0.0f;
};

using SettingValue = std::variant<std::int32_t, float, std::string>;

enum class HumanBotKind { RandomTarget, Strategist, Attacker, Defender };

// Who plays the human side of a simulated match: the computer opponent's own play at a
// difficulty, or one of the measuring bots (strategist, attacker, defender).
struct HumanBotChoice {
    HumanBotKind Kind = HumanBotKind::RandomTarget;
    AIDifficulty Difficulty = AIDifficulty::Medium; // of the random-target bot only
    double ReactionSeconds = 0.2;                   // of the measuring bots only: real seconds per plan

    [[nodiscard]] static HumanBotChoice RandomTarget(AIDifficulty difficulty) {
        return {HumanBotKind::RandomTarget, difficulty};
    }
    [[nodiscard]] static HumanBotChoice Strategist() {
        return {HumanBotKind::Strategist, AIDifficulty::Medium};
    }
    [[nodiscard]] static HumanBotChoice Measuring(HumanBotKind kind, double reactionSeconds = 0.2) {
        return {kind, AIDifficulty::Medium, reactionSeconds};
    }
    [[nodiscard]] bool IsMeasuring() const { return Kind != HumanBotKind::RandomTarget; }
};

inline const std::set<std::string, std::less<>>& EventTypeNames() {
    static const std::set<std::string, std::less<>> names{"state",  "target", "produce", "send", "contact",
                                                          "damage", "hit",    "shield",  "plan"};
    return names;
}

struct Scenario {
    // The level to open; a level record given in the scenario (inline or as a file) comes with it.
    std::int32_t LevelNumber = 1;
    std::optional<LevelData> LevelRecord;
    std::int32_t Seed = 1;
    float GameSpeed = 1.5f;
    float FrameSeconds = 1.0f / 60.0f;
    int ScreenWidth = 1280;
    int ScreenHeight = 720;
    std::map<std::string, SettingValue, std::less<>> Settings;
    std::optional<std::int32_t> Unlocked;
    bool ComputerPlayers = true;
    // A bot plays the human player.
    std::optional<HumanBotChoice> HumanBot;
    bool Start = true;
    std::vector<NodeSetup> Setup;
    std::vector<ScenarioOrder> Orders;
    std::vector<ScenarioAction> Actions;
    // Stops at this game time; with UntilEnd, also as soon as the match has ended.
    double UntilGameSeconds = 600.0;
    // With more than one, a match that is lost (or reaches UntilGameSeconds of its own) is
    // restarted as the player's restart control does, until it is won or this many were played.
    int Attempts = 1;
    bool UntilEnd = true;
    std::set<std::string, std::less<>> Events;
    // Debug builds check the engine's bookkeeping after every frame; measuring runs may skip it.
    bool ValidateEachFrame = true;

    [[nodiscard]] bool Records(std::string_view type) const { return Events.find(type) != Events.end(); }
};

// Limits a scenario is checked against, so a mistyped number gives an error instead of a run that
// never ends or a stack that runs out.
inline constexpr int MaxScenarioNesting = 64;
inline constexpr double MinFrameSeconds = 0.001;
inline constexpr double MaxFrameSeconds = 1.0;
inline constexpr double MaxUntilGameSeconds = 24.0 * 60.0 * 60.0;
inline constexpr double MinGameSpeed = 0.1;
inline constexpr double MaxGameSpeed = 10.0;
// Frames a run may take whatever the time scale does; the game-time limits above fit well inside.
inline constexpr long long MaxScenarioFrames = 20'000'000;

// Reads a scenario; paths in it are relative to baseFolder. Throws ScenarioError.
[[nodiscard]] Scenario ParseScenario(const nlohmann::json& document, const std::filesystem::path& baseFolder);
// The text of a scenario file; paths in it are relative to baseFolder. Throws ScenarioError.
[[nodiscard]] Scenario ParseScenarioText(std::string_view text, const std::filesystem::path& baseFolder);
[[nodiscard]] Scenario ParseScenarioFile(const std::filesystem::path& file);

[[nodiscard]] const char* ActionName(ScenarioActionKind kind);

// "Primitive" to "Brutal"; the number as text for a value outside the enumeration.
[[nodiscard]] std::string DifficultyName(AIDifficulty difficulty);
// The difficulty of that exact name; none for any other text.
[[nodiscard]] std::optional<AIDifficulty> DifficultyFromName(std::string_view name);
// "Strategist", "Attacker", "Defender" or the difficulty's name.
[[nodiscard]] std::string HumanBotName(const HumanBotChoice& bot);
// "Strategist", "Attacker", "Defender" or a difficulty name; none for any other text.
[[nodiscard]] std::optional<HumanBotChoice> HumanBotFromName(std::string_view name);
// The names HumanBotFromName takes, for messages.
inline constexpr const char* HumanBotNames = "Primitive, Easy, Medium, Hard, Brutal, Strategist, Attacker or Defender";

} // namespace tarvelle::sim
