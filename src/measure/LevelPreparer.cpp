/*
 * Prepares levels ahead of play by running calibrations on a worker thread or in short slices on
 * the caller's thread. Request queues a level, NextJob turns it into a calibration, Finish or Fail
 * puts the level among the finished ones, and TakeFinished hands them out. A level number stays in
 * _asked from its request until it is taken, which keeps it from being prepared twice. The mutex
 * guards the queue, the finished levels and that set, and is not held while a calibration runs.
 */
#include "measure/LevelPreparer.h"

#include "engine/Engine.h"
#include "engine/Log.h"

#include <algorithm>
#include <exception>
#include <string>

namespace tarvelle::sim {

namespace {

// Must stay as it is for a game seed to give the same levels again.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

// The thread starts in the body, once all members are initialised, because Work uses them at once.
LevelPreparer::LevelPreparer(Mode mode, std::uint64_t gameSeed, CalibrationRequest plan)
    : _mode(mode), _gameSeed(gameSeed), _plan(plan) {
    if (_mode == Mode::WorkerThread) {
        _worker = std::thread([this] { Work(); });
    }
}

LevelPreparer::~LevelPreparer() {
    {
        // Setting the flag under the lock keeps the worker from missing the wake-up between
        // testing its condition and going to sleep.
        const std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    // False in slice mode, where no thread was started. Otherwise the wait lasts until the worker
    // has ended its current step; requests still queued are dropped.
    if (_worker.joinable()) {
        _worker.join();
    }
    if (_sliceJob) {
        // Its engines go down on this thread; the one that was current stays so.
        engine::Engine* current = engine::Engine::CurrentOrNull();
        _sliceJob.reset();
        if (current != nullptr) {
            current->MakeCurrent();
        }
    }
}

// Depends on the two numbers alone, so the order of requests does not change a level. Levels of
// one game stay distinct in 64 bits, though the cut to 32 could make two meet.
std::uint32_t LevelPreparer::LevelSeed(std::uint64_t gameSeed, std::int32_t level) {
    return static_cast<std::uint32_t>(Mix(gameSeed ^ Mix(static_cast<std::uint64_t>(level))));
}

// Of the plan, only the numbers of matches and candidates survive; the other fields are
// overwritten.
CalibrationRequest LevelPreparer::CalibrationFor(const LevelRequest& request) const {
    CalibrationRequest calibration = _plan;
    calibration.Level = request.Level;
    calibration.Seed = LevelSeed(_gameSeed, request.Level);
    calibration.ScreenWidth = request.ScreenWidth;
    calibration.ScreenHeight = request.ScreenHeight;
    calibration.BonusNodes = request.BonusNodes;
    calibration.DualStart = request.DualStart;
    return calibration;
}

void LevelPreparer::Request(const LevelRequest& request, bool urgent) {
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        // A repeated request is dropped along with its screen size and features: those of the
        // first one stand.
        if (!_asked.insert(request.Level).second) {
            if (urgent) {
                // Already waiting: a player now waits for it, so it goes first.
                const auto found = std::find_if(_waiting.begin(), _waiting.end(), [&](const LevelRequest& r) {
                    return r.Level == request.Level;
                });
                // Not found means that the level is already being calibrated, or is finished and
                // not yet taken, so there is nothing to move.
                if (found != _waiting.end()) {
                    // Copied first, because erasing makes the iterator invalid.
                    const LevelRequest waiting = *found;
                    _waiting.erase(found);
                    _waiting.push_front(waiting);
                }
            }
            return;
        }
        urgent ? _waiting.push_front(request) : _waiting.push_back(request);
    }
    _wake.notify_one();
}

// In slice mode this call is what moves the work forward, so it has to be made regularly.
std::vector<LevelData> LevelPreparer::TakeFinished() {
    if (_mode == Mode::FrameSlices) {
        // Before the lock is taken, because the slice locks the same mutex itself and it is not
        // recursive.
        RunSlice();
    }
    const std::lock_guard<std::mutex> lock(_mutex);
    std::vector<LevelData> finished;
    finished.swap(_finished);
    for (const LevelData& level : finished) {
        // From here on the level can be requested anew. The entry is found by the level's own Id,
        // which must equal the number requested.
        _asked.erase(level.Id);
    }
    return finished;
}

// Also true for a level that is finished but not yet taken.
bool LevelPreparer::IsPreparing(std::int32_t level) const {
    const std::lock_guard<std::mutex> lock(_mutex);
    return _asked.count(level) > 0;
}

std::chrono::nanoseconds LevelPreparer::LongestStep() const {
    const std::lock_guard<std::mutex> lock(_mutex);
    return _longestStep;
}

// Null means either an empty queue or a calibration that could not be set up; in the second case
// Fail has already supplied the level. The engines are built outside the lock, so callers of
// Request don't wait for them.
std::unique_ptr<LevelCalibration> LevelPreparer::NextJob() {
    LevelRequest request;
    {
        const std::lock_guard<std::mutex> lock(_mutex);
        if (_waiting.empty()) {
            return nullptr;
        }
        request = _waiting.front();
        _waiting.pop_front();
    }
    try {
        return std::make_unique<LevelCalibration>(CalibrationFor(request));
    } catch (const std::exception& e) {
        Fail(request, e);
        return nullptr;
    }
}

// The job must be done, since its result is read without a test.
void LevelPreparer::Finish(LevelCalibration& job) {
    const CalibrationResult& result = job.Result();
    engine::Log::Info(
        "Level " + std::to_string(result.Chosen.Id) + " is ready: candidate " +
        std::to_string(result.ChosenIndex + 1) + " of " + std::to_string(result.Candidates.size()) + ", " +
        std::to_string(result.Candidates[result.ChosenIndex].Wins) + "/" +
        std::to_string(result.Candidates[result.ChosenIndex].Matches) + " won by the strategist.");
    const std::lock_guard<std::mutex> lock(_mutex);
    _finished.push_back(result.Chosen);
}

void LevelPreparer::Fail(const LevelRequest& request, const std::exception& e) {
    // A level must come whatever the measuring did: the generator's own level, unmeasured.
    engine::Log::Error("Level " + std::to_string(request.Level) + " could not be calibrated (" + e.what() +
                       "); it is played as generated.");
    // Uses the same seed as the calibration, so this is its first candidate. Generated before the
    // lock is taken, to hold it briefly.
    LevelData level = GenerateUncalibrated(CalibrationFor(request));
    const std::lock_guard<std::mutex> lock(_mutex);
    _finished.push_back(std::move(level));
}

void LevelPreparer::Work() {
    // The matches' information lines would bury the game's own.
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    while (true) {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            // The condition is tested before sleeping too, so a request made earlier is not
            // missed.
            _wake.wait(lock, [this] { return _stop || !_waiting.empty(); });
            if (_stop) {
                return;
            }
        }
        std::unique_ptr<LevelCalibration> job = NextJob();
        // This thread alone empties the queue in this mode, so null here means that the setup
        // failed.
        if (!job) {
            continue;
        }
        // Copied because the job is gone by the time Fail needs it.
        const CalibrationRequest request = job->Request();
        try {
            // Looking at the flag between steps lets the destructor end a long calibration early.
            while (!_stop && job->Step()) {
            }
        } catch (const std::exception& e) {
            job.reset();
            Fail({request.Level, request.ScreenWidth, request.ScreenHeight, request.BonusNodes,
                  request.DualStart},
                 e);
            continue;
        }
        if (_stop) {
            return; // the unfinished job goes down with its engines and temporary folders
        }
        Finish(*job);
    }
}

void LevelPreparer::RunSlice() {
    using Clock = std::chrono::steady_clock;
    // Remembered because a step leaves one of the calibration's engines current, and the game goes
    // on with its own after the slice.
    engine::Engine* game = engine::Engine::CurrentOrNull();
    const Clock::time_point end = Clock::now() + SliceBudget;
    const auto restore = [game] {
        if (game != nullptr) {
            game->MakeCurrent();
        }
    };
    try {
        // The time is checked between steps, so a slice can overrun its budget by the length of
        // its last step.
        while (Clock::now() < end) {
            const Clock::time_point start = Clock::now();
            // Setting up a job takes a turn of its own, so its time counts towards the longest
            // step as well.
            if (!_sliceJob) {
                _sliceJob = NextJob();
                if (!_sliceJob) {
                    break;
                }
            } else if (!_sliceJob->Step()) {
                Finish(*_sliceJob);
                _sliceJob.reset();
            }
            const auto took = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start);
            const std::lock_guard<std::mutex> lock(_mutex);
            _longestStep = std::max(_longestStep, took);
        }
    } catch (const std::exception& e) {
        const CalibrationRequest request = _sliceJob->Request();
        _sliceJob.reset();
        Fail(
            {request.Level, request.ScreenWidth, request.ScreenHeight, request.BonusNodes, request.DualStart},
            e);
    }
    // Also reached after a failure, when Fail has run one more engine on this thread.
    restore();
}

} // namespace tarvelle::sim
