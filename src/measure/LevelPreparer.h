// Makes and calibrates the generated levels the match controller asks for, away from the frame:
// on a worker thread of its own (desktop) or in slices of at most SliceBudget of each frame (the
// browser build, which has no threads). Each level gets engines of its own, seeded from the
// game's seed and the level number alone, so the level made does not depend on when the work
// ran; nothing of the playing match (its engine, random streams or files) is touched. Finished
// levels wait until TakeFinished hands them to the thread that plays the match.
#pragma once

#include "levels/LevelPreparation.h"
#include "measure/LevelCalibration.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace tarvelle::sim {

class LevelPreparer final : public LevelPreparation {
public:
    enum class Mode { WorkerThread, FrameSlices };
    static constexpr std::chrono::microseconds SliceBudget{2000};

    // plan gives the matches and candidates of each calibration (its other members are filled in
    // per level).
    LevelPreparer(Mode mode, std::uint64_t gameSeed, CalibrationRequest plan = {});
    // Stops at once: the level under way is dropped unfinished (nothing of it is handed over or
    // stored), and the worker is joined after its current step.
    ~LevelPreparer() override;
    LevelPreparer(const LevelPreparer&) = delete;
    LevelPreparer& operator=(const LevelPreparer&) = delete;

    void Request(const LevelRequest& request, bool urgent) override;
    [[nodiscard]] std::vector<LevelData> TakeFinished() override;
    [[nodiscard]] bool IsPreparing(std::int32_t level) const override;

    // The seed of a level's candidate sequence.
    [[nodiscard]] static std::uint32_t LevelSeed(std::uint64_t gameSeed, std::int32_t level);
    // The calibration a request gets.
    [[nodiscard]] CalibrationRequest CalibrationFor(const LevelRequest& request) const;
    // The longest single step a slice ran (a step is not divided; a slice stops after the step
    // that passes its budget).
    [[nodiscard]] std::chrono::nanoseconds LongestStep() const;

private:
    void Work();
    void RunSlice();
    // Takes the next waiting request; none when there is none.
    [[nodiscard]] std::unique_ptr<LevelCalibration> NextJob();
    void Finish(LevelCalibration& job);
    void Fail(const LevelRequest& request, const std::exception& e);

    Mode _mode;
    std::uint64_t _gameSeed;
    CalibrationRequest _plan;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<LevelRequest> _waiting;
    std::set<std::int32_t> _asked; // requested and not yet handed over
    std::vector<LevelData> _finished;
    std::atomic<bool> _stop{false};
    std::unique_ptr<LevelCalibration> _sliceJob;
    std::chrono::nanoseconds _longestStep{0};
    std::thread _worker;
};

} // namespace tarvelle::sim
