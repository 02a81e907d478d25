// The calibration of a generated level: candidates of one seeded sequence are measured with the
// strategist at a human pace until one wins neither too often nor too rarely.
#pragma once

#include "levels/LevelData.h"
#include "measure/ScenarioRunner.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tarvelle {
class LevelGenerationScene;
namespace engine {
class Engine;
}
} // namespace tarvelle

namespace tarvelle::sim {

// A candidate is kept when the strategist, re-planning once a real second, wins between these
// shares of its matches.
inline constexpr int CalibrationMatches = 16;
// Candidates at most before the one closest to 50 % is taken; the later batches pass over
// candidates a single one would keep, so more are tried (the fallback's rate lies outside the
// range by its nature).
inline constexpr int CalibrationCandidates = 16;
inline constexpr double CalibrationMinWinPercent = 30.0;
inline constexpr double CalibrationMaxWinPercent = 70.0;
// A first batch inside the range says too little on its own (16 matches measure a rate to some
// 12 points, and most candidates lie outside the range, so many of those a first batch lets
// through are lucky draws of a level too hard or too easy): a second batch of as many matches
// is played, and the candidate is kept only when all its matches fall inside the range narrowed
// by CalibrationSecondBatchMargin points at each end (37.5-62.5 % of 32).
inline constexpr double CalibrationSecondBatchMargin = 7.5;
// Candidates are seldom near 50 %: most are far too hard or far too easy, so one whose 32 land
// at an end of that range is more often such a one than a level near the middle. Only 32 inside
// the range narrowed by CalibrationClearMargin (40-60 %: 13 to 19 of 32) keep a candidate at once;
// the others inside 37.5-62.5 % (12 or 20) play a third batch and are kept when all 48 fall inside
// the range narrowed by CalibrationThirdBatchMargin (40-60 %).
inline constexpr double CalibrationClearMargin = 10.0;
inline constexpr double CalibrationThirdBatchMargin = 10.0;
// Halfway through a first batch of 16, a candidate with at most CalibrationEarlyMargin wins or
// losses of its first 8 is passed over: such a level is nearly always far outside the range,
// and the matches are better spent on the next candidate. A candidate is still kept only when
// its first 16 fall inside 30-70 %. Batches of fewer matches (quick plans) have no early look.
inline constexpr int CalibrationEarlyLook = 8;
inline constexpr int CalibrationEarlyMargin = 1;
// A candidate is passed over once more of its matches than this reach the time limit: a level
// whose matches stall is no level to hand a player, whatever its rate of wins.
inline constexpr int CalibrationMaxUnfinished = 1;
inline constexpr double CalibrationReactionSeconds = 1.0;
// Real seconds per frame of a calibration match: the game's rules at half its frame rate, so a
// level is measured in half the steps (contacts are swept, so a coarser frame misses none). On
// 240 matches of each of four levels it gave the rates of 1/60 s within sampling; 1/20 s was 21 %
// against 42 % on one of them.
inline constexpr float CalibrationFrameSeconds = 1.0f / 30.0f;
// Game minutes after which a calibration match counts as not won.
inline constexpr double CalibrationMaxMinutes = 30.0;

// What the player has: the screen's shape (free layouts fill it) and the features switched on.
struct CalibrationRequest {
    std::int32_t Level = 51;
    std::uint32_t Seed = 1; // of the candidate sequence
    int ScreenWidth = 1280;
    int ScreenHeight = 720;
    bool BonusNodes = false;
    bool DualStart = false;
    // The game's plan; tests ask for fewer.
    int Matches = CalibrationMatches;
    int Candidates = CalibrationCandidates;
};

enum class CandidateVerdict { Accepted, TooHard, TooEasy, Unplayable, Stalls, ClosestTaken };

struct CalibrationCandidate {
    LevelData Level;
    int Wins = 0;
    int Matches = 0;    // played; none for a candidate the generator's checks refused
    int Unfinished = 0; // of the matches played, those that reached the time limit
    CandidateVerdict Verdict = CandidateVerdict::Unplayable;
    bool SecondBatch = false; // its first batch fell inside the range
    bool ThirdBatch = false;  // its first two fell near an end of the narrower range

    [[nodiscard]] double WinPercent() const { return Matches > 0 ? 100.0 * Wins / Matches : 0.0; }
};

struct CalibrationResult {
    LevelData Chosen;
    std::size_t ChosenIndex = 0;
    std::vector<CalibrationCandidate> Candidates;
};

// The settings a calibration match starts from for the request's features on that level.
[[nodiscard]] std::map<std::string, SettingValue, std::less<>>
CalibrationSettings(const CalibrationRequest& request, const LevelData& level);
// The seed of calibration match `match` of a candidate: drawn from the candidate's level record
// alone, so the same candidate always gets the same verdict.
[[nodiscard]] std::int32_t CalibrationMatchSeed(const LevelData& candidate, int match);
// The verdict is certain before all matches are played: even winning (or losing) every match
// left would not bring the candidate into the range (narrowed by margin points at each end).
// The candidate's measuring stops there.
[[nodiscard]] bool VerdictSettled(int wins, int played, int matches, double margin = 0.0);
// The verdict on a candidate by its measured wins, against the range narrowed by margin points
// at each end.
[[nodiscard]] CandidateVerdict JudgeWinRate(int wins, int matches, double margin = 0.0);

// What the measuring of a candidate does once `played` of its matches are over, `wins` of them
// won and `unfinished` of them stopped at the time limit, with batches of `batch` matches: play
// on, or stop with a verdict.
struct MeasuringStep {
    bool PlayOn = false;
    CandidateVerdict Verdict = CandidateVerdict::TooHard; // once it stops
};
[[nodiscard]] MeasuringStep NextMeasuringStep(int wins, int played, int batch, int unfinished = 0);
// The candidate taken once the measuring stops: the one accepted, else the first closest to 50 %
// (marked ClosestTaken) of those whose matches did not stall, of all measured when every one
// stalled. candidates is not empty.
[[nodiscard]] std::size_t ChooseCandidate(std::vector<CalibrationCandidate>& candidates);
// Why the verdict was given, in words, for the candidate's line.
[[nodiscard]] std::string VerdictText(const CalibrationCandidate& candidate);

// One calibration, done in small steps (one candidate drawn, or one frame of a match), so it can
// run on a worker thread or in short slices of a frame. Its engines are its own; a step leaves
// one of them current on the calling thread.
class LevelCalibration {
public:
    explicit LevelCalibration(const CalibrationRequest& request);
    ~LevelCalibration();
    LevelCalibration(const LevelCalibration&) = delete;
    LevelCalibration& operator=(const LevelCalibration&) = delete;

    // One step of work; false once the result is ready (nothing was done then).
    bool Step();
    [[nodiscard]] bool Done() const { return _result.has_value(); }
    // Only once Done.
    [[nodiscard]] const CalibrationResult& Result() const { return *_result; }
    [[nodiscard]] const CalibrationRequest& Request() const { return _request; }

private:
    void DrawCandidate();
    void StartMatch();
    void FinishCandidate();

    CalibrationRequest _request;
    std::unique_ptr<engine::Engine> _generationEngine;
    std::unique_ptr<LevelGenerationScene> _generationScene;
    std::vector<CalibrationCandidate> _candidates;
    std::unique_ptr<TemporaryFolder> _matchFolder;
    std::unique_ptr<ScenarioMatch> _match;
    int _matchIndex = 0;
    std::optional<CalibrationResult> _result;
};

// The first candidate alone, unmeasured: what the generator makes for the request's seed.
[[nodiscard]] LevelData GenerateUncalibrated(const CalibrationRequest& request);

// The whole calibration on the calling thread.
[[nodiscard]] CalibrationResult CalibrateLevel(const CalibrationRequest& request);

} // namespace tarvelle::sim
