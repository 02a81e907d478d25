/*
 * Finds a generated level that a bot wins neither too often nor too rarely. Step drives the work:
 * with no match open it draws a candidate and starts its first match, otherwise it runs the open
 * one, and at a match's end it updates the tally and asks NextMeasuringStep whether to play on.
 * FinishCandidate then stores the result or leaves the next Step to draw again. The candidates
 * share one generation engine, which has to be made current again after a match. The judging
 * functions work on counts alone and touch no engine.
 */
#include "measure/LevelCalibration.h"

#include "engine/Engine.h"
#include "levels/LevelBuilder.h"
#include "levels/LevelJson.h"
#include "levels/generation/LevelDataValidator.h"
#include "levels/generation/LevelGenerationScene.h"
#include "match/Constants.h"

#include <cmath>
#include <sstream>

namespace tarvelle::sim {

namespace {

// Features a player can switch on from these levels (the dual start only where a level has extra
// start nodes); every generated level is past both.
constexpr std::int32_t FirstBonusLevel = 15;
// Also the value stored as the unlocked level in CalibrationSettings, so a change here moves both
// the test and the setting.
constexpr std::int32_t FirstDualLevel = 30;

// A bijective scramble in wrapping unsigned arithmetic: different inputs give different outputs,
// and neighbours such as 1 and 2 end up far apart. Changing a constant changes the seeds of all
// calibration matches.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Equal text gives equal hashes, so a change in how LevelJson writes a level also changes its
// match seeds and may change its verdict.
std::uint64_t RecordHash(const LevelData& level) {
    // FNV-1a over the level file's text: the record as it is stored.
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const char c : LevelJson::Serialize(level)) {
        // The cast keeps a byte above 127 from being sign-extended where char is signed, which
        // would make the hash differ between platforms.
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
    }
    return hash;
}

} // namespace

std::map<std::string, SettingValue, std::less<>> CalibrationSettings(const CalibrationRequest& request,
                                                                     const LevelData& level) {
    std::map<std::string, SettingValue, std::less<>> settings;
    if (request.BonusNodes && level.Id >= FirstBonusLevel) {
        settings.emplace(Constants::BonusNodeActivationPreffered, 1);
    }
    // The level number alone is not enough: without enough extra start nodes the match starts
    // without the dual mode, even when the request has it on.
    if (request.DualStart && level.Id >= FirstDualLevel &&
        LevelDataValidator::EnoughAdditionalNodes(level.Nodes, level.AdditionalStartNodes)) {
        settings.emplace(Constants::GameModePreffered, 1);
        settings.emplace(Constants::LevelUnlockedPref, FirstDualLevel);
    }
    return settings;
}

// The record's hash and the mixed match index are combined and mixed again, so the matches of one
// candidate get unrelated seeds while a repeated run gets the same ones.
std::int32_t CalibrationMatchSeed(const LevelData& candidate, int match) {
    const std::uint64_t x = Mix(RecordHash(candidate) ^ Mix(static_cast<std::uint64_t>(match) + 1));
    // The mask keeps the low 31 bits, so the seed is not negative after the cast.
    return static_cast<std::int32_t>(x & 0x7FFFFFFFu);
}

namespace {

// The margin is taken off both ends: 0 gives "30-70 %", 7.5 gives "37.5-62.5 %".
std::string RangeText(double margin) {
    std::ostringstream range;
    range << CalibrationMinWinPercent + margin << "-" << CalibrationMaxWinPercent - margin << " %";
    return range.str();
}

} // namespace

std::string VerdictText(const CalibrationCandidate& candidate) {
    const std::string range = RangeText(0.0);
    // A candidate measured in more batches was judged on all its matches against a narrower range.
    const std::string second = candidate.ThirdBatch
                                   ? "first batch within " + range + ", two batches near an end of " +
                                         RangeText(CalibrationSecondBatchMargin) + ", all "
                               : candidate.SecondBatch ? "first batch within " + range + ", all "
                                                       : "";
    const std::string judged = candidate.ThirdBatch    ? RangeText(CalibrationThirdBatchMargin)
                               : candidate.SecondBatch ? RangeText(CalibrationSecondBatchMargin)
                                                       : range;
    switch (candidate.Verdict) {
    case CandidateVerdict::Accepted:
        return "taken: " + second + "within " + judged;
    case CandidateVerdict::TooHard:
        return "passed over: " + second + "below " + judged;
    case CandidateVerdict::TooEasy:
        return "passed over: " + second + "above " + judged;
    case CandidateVerdict::Unplayable:
        return "passed over: no computer player or too few extra start nodes";
    case CandidateVerdict::Stalls:
        return "passed over: " + std::to_string(candidate.Unfinished) + " of " +
               std::to_string(candidate.Matches) + " matches unfinished";
    // ChooseCandidate has overwritten the measured verdict by now, so the text can't say which
    // side of the range the level fell on.
    case CandidateVerdict::ClosestTaken:
        break;
    }
    // Its own rate may lie inside the range when it was held to the narrower one.
    return "taken: none kept, closest to 50 %";
}

// Both bounds are shares of the full count, not of those played. With 16 matches and no margin, 12
// wins settle it (75 %) while 11 do not (68.75 %); likewise 12 matches not won leave at most 4
// wins (25 %). matches must be above 0, which the callers ensure by testing played against it
// first.
bool VerdictSettled(int wins, int played, int matches, double margin) {
    const int most = wins + (matches - played);
    return 100.0 * wins / matches > CalibrationMaxWinPercent - margin ||
           100.0 * most / matches < CalibrationMinWinPercent + margin;
}

CandidateVerdict JudgeWinRate(int wins, int matches, double margin) {
    const double percent = matches > 0 ? 100.0 * wins / matches : 0.0;
    return percent < CalibrationMinWinPercent + margin   ? CandidateVerdict::TooHard
           : percent > CalibrationMaxWinPercent - margin ? CandidateVerdict::TooEasy
                                                         : CandidateVerdict::Accepted;
}

// Must be asked after each match, because the early look and the ends of the first two batches are
// found by equality with played. The verdict returned along with PlayOn true is a filler that Step
// ignores.
MeasuringStep NextMeasuringStep(int wins, int played, int batch, int unfinished) {
    // Comes before the win tests, so a second unfinished match gives Stalls even when the wins
    // would settle the candidate as too hard.
    if (unfinished > CalibrationMaxUnfinished) {
        return {false, CandidateVerdict::Stalls};
    }
    if (batch > CalibrationEarlyLook && played == CalibrationEarlyLook) {
        if (wins <= CalibrationEarlyMargin) {
            return {false, CandidateVerdict::TooHard};
        }
        // Counts matches not won, so one that ran into the time limit weighs like a loss. 7 wins
        // of 8 leave 1 and stop here as too easy.
        if (played - wins <= CalibrationEarlyMargin) {
            return {false, CandidateVerdict::TooEasy};
        }
    }
    if (played < batch) {
        // Judging on the matches played can't give Accepted here: once the full batch is sure to
        // end outside the range, the rate so far lies outside it on the same side. 12 wins of 14
        // are 85.7 %, too easy.
        return VerdictSettled(wins, played, batch) ? MeasuringStep{false, JudgeWinRate(wins, played)}
                                                   : MeasuringStep{true, CandidateVerdict::TooHard};
    }
    // With batches of 16, 5 to 11 wins (31.25 to 68.75 %) pass this test and go on to the second
    // batch.
    if (played == batch && JudgeWinRate(wins, played) != CandidateVerdict::Accepted) {
        return {false, JudgeWinRate(wins, played)};
    }
    // Inside the range after the first batch: the second decides on all the matches, or near an
    // end of the narrower range hands over to a third.
    const int two = 2 * batch;
    if (played < two) {
        // The wins of the first batch count on. Over 32 matches, 21 wins (65.6 %) or 21 matches
        // not won end it early.
        return VerdictSettled(wins, played, two, CalibrationSecondBatchMargin)
                   ? MeasuringStep{false, JudgeWinRate(wins, played, CalibrationSecondBatchMargin)}
                   : MeasuringStep{true, CandidateVerdict::TooHard};
    }
    if (played == two) {
        const CandidateVerdict verdict = JudgeWinRate(wins, played, CalibrationSecondBatchMargin);
        // Stops for a rate outside the narrower range or one well inside it. 12 or 20 of 32 pass
        // the first test but not the clear one, so they fall through to the third batch.
        if (verdict != CandidateVerdict::Accepted ||
            JudgeWinRate(wins, played, CalibrationClearMargin) == CandidateVerdict::Accepted) {
            return {false, verdict};
        }
    }
    const int three = 3 * batch;
    if (played < three && !VerdictSettled(wins, played, three, CalibrationThirdBatchMargin)) {
        return {true, CandidateVerdict::TooHard};
    }
    // Reached both when the third batch is settled early and when it is complete. At 48 matches,
    // 20 to 28 wins are accepted (41.7 to 58.3 %).
    return {false, JudgeWinRate(wins, played, CalibrationThirdBatchMargin)};
}

// An accepted candidate keeps its verdict; the fallback changes the vector by marking its choice.
std::size_t ChooseCandidate(std::vector<CalibrationCandidate>& candidates) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (candidates[i].Verdict == CandidateVerdict::Accepted) {
            return i;
        }
    }
    // The first of those closest to 50 %: of the candidates whose matches did not stall, else of
    // all measured; one the generator's checks refused only when all were.
    const auto closest = [&candidates](bool stalledToo) {
        std::optional<std::size_t> chosen;
        for (std::size_t i = 0; i < candidates.size(); ++i) {
            const CalibrationCandidate& c = candidates[i];
            const bool eligible = c.Verdict != CandidateVerdict::Unplayable &&
                                  (stalledToo || c.Verdict != CandidateVerdict::Stalls);
            // The strict comparison keeps the earlier candidate on a tie: 40 % and 60 % are
            // equally far from 50 %, and the first drawn wins.
            if (eligible && (!chosen || std::abs(c.WinPercent() - 50.0) <
                                            std::abs(candidates[*chosen].WinPercent() - 50.0))) {
                chosen = i;
            }
        }
        return chosen;
    };
    std::optional<std::size_t> chosen = closest(false);
    if (!chosen) {
        chosen = closest(true);
    }
    // With nothing eligible in either pass, the last one drawn is taken. The index is computed
    // even when not needed, and would wrap around on an empty vector.
    const std::size_t index = chosen.value_or(candidates.size() - 1);
    candidates[index].Verdict = CandidateVerdict::ClosestTaken;
    return index;
}

// The request's seed fixes the whole run of candidates, since this one engine serves every draw.
// GenerateUncalibrated must use the same configuration to get the same first level.
LevelCalibration::LevelCalibration(const CalibrationRequest& request) : _request(request) {
    engine::EngineConfig config;
    config.seed = request.Seed;
    config.screen.width = request.ScreenWidth;
    config.screen.height = request.ScreenHeight;
    _generationEngine = std::make_unique<engine::Engine>(config);
    _generationScene = std::make_unique<LevelGenerationScene>(*_generationEngine);
}

LevelCalibration::~LevelCalibration() {
    // The match's engine goes first; each is current while it goes down.
    _match.reset();
    // After the match, which was given this folder's path.
    _matchFolder.reset();
    if (_generationEngine) {
        // A match may have left another engine current, and the scene has to go down before the
        // engine it was built on.
        _generationEngine->MakeCurrent();
        _generationScene.reset();
        _generationEngine.reset();
    }
}

// The call that produces the result still returns true; the one after it returns false.
bool LevelCalibration::Step() {
    if (_result) {
        return false;
    }
    if (_match) {
        if (_match->Step()) {
            return true;
        }
        CalibrationCandidate& candidate = _candidates.back();
        candidate.Wins += _match->Won() ? 1 : 0;
        candidate.Unfinished += _match->Ended() ? 0 : 1;
        ++candidate.Matches;
        ++_matchIndex;
        // The ended match is released before its folder, and both before StartMatch builds the
        // next pair.
        _match.reset();
        _matchFolder.reset();
        const MeasuringStep next =
            NextMeasuringStep(candidate.Wins, candidate.Matches, _request.Matches, candidate.Unfinished);
        if (next.PlayOn) {
            // Set only when another match follows: playing on after match 16 marks the second
            // batch, after match 32 the third. A candidate stopped at exactly 16 keeps both false.
            candidate.SecondBatch = candidate.SecondBatch || candidate.Matches >= _request.Matches;
            candidate.ThirdBatch = candidate.ThirdBatch || candidate.Matches >= 2 * _request.Matches;
            StartMatch();
        } else {
            candidate.Verdict = next.Verdict;
            FinishCandidate();
        }
        return true;
    }
    // Reached on the first call and after each candidate that did not end the calibration.
    DrawCandidate();
    return true;
}

void LevelCalibration::DrawCandidate() {
    // The last match of the candidate before may have left its own engine current.
    _generationEngine->MakeCurrent();
    CalibrationCandidate candidate;
    candidate.Level = _generationScene->Builder().GetRandomLevelData(_request.Level);
    candidate.Verdict = CandidateVerdict::TooHard; // until measured
    _candidates.push_back(std::move(candidate));
    _matchIndex = 0;
    if (!LevelBuilder::IsPlayableGeneratedLevel(_candidates.back().Level)) {
        // The generator's own checks come first; no match is played on a level they refuse.
        _candidates.back().Verdict = CandidateVerdict::Unplayable;
        FinishCandidate();
        return;
    }
    StartMatch();
}

// Needs the candidate to be the last in the list and _matchIndex to equal its matches played, as
// both go into the seed.
void LevelCalibration::StartMatch() {
    const LevelData& level = _candidates.back().Level;
    Scenario scenario;
    scenario.LevelNumber = level.Id;
    scenario.LevelRecord = level;
    scenario.Seed = CalibrationMatchSeed(level, _matchIndex);
    scenario.ScreenWidth = _request.ScreenWidth;
    scenario.ScreenHeight = _request.ScreenHeight;
    scenario.HumanBot = HumanBotChoice::Measuring(HumanBotKind::Strategist, CalibrationReactionSeconds);
    scenario.Settings = CalibrationSettings(_request, level);
    // The limit is in game seconds: 30 minutes make 1800.
    scenario.UntilGameSeconds = CalibrationMaxMinutes * 60.0;
    scenario.UntilEnd = true;
    scenario.FrameSeconds = CalibrationFrameSeconds;
    scenario.ValidateEachFrame = false;
    // A match's data folder of its own: nothing of the player's is read or written.
    _matchFolder = std::make_unique<TemporaryFolder>("tarvelle-calibration");
    _match = std::make_unique<ScenarioMatch>(std::move(scenario), _matchFolder->Path());
}

// Refused candidates count towards the limit too. When neither condition holds, nothing is stored
// and no match is open, so the next Step draws another candidate.
void LevelCalibration::FinishCandidate() {
    const CalibrationCandidate& candidate = _candidates.back();
    if (candidate.Verdict == CandidateVerdict::Accepted ||
        static_cast<int>(_candidates.size()) >= _request.Candidates) {
        CalibrationResult result;
        result.ChosenIndex = ChooseCandidate(_candidates);
        // Copied before the list is moved away; from the move on, the candidate reference above
        // must not be used.
        result.Chosen = _candidates[result.ChosenIndex].Level;
        result.Candidates = std::move(_candidates);
        _result = std::move(result);
    }
}

// Gives the same level as the first draw of a calibration with this request, because seed and
// screen are set in the same way. The playability check is not applied here.
LevelData GenerateUncalibrated(const CalibrationRequest& request) {
    engine::EngineConfig config;
    config.seed = request.Seed;
    config.screen.width = request.ScreenWidth;
    config.screen.height = request.ScreenHeight;
    engine::Engine engine(config);
    const LevelGenerationScene scene(engine);
    return scene.Builder().GetRandomLevelData(request.Level);
}

CalibrationResult CalibrateLevel(const CalibrationRequest& request) {
    LevelCalibration calibration(request);
    // The loop has no body because Step does the work in its condition.
    while (calibration.Step()) {
    }
    return calibration.Result();
}

} // namespace tarvelle::sim
