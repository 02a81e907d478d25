// Timed routines on scaled game time: wait, then continue; stopped through a handle or with their owner.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tarvelle::engine {

class Component;

// What a routine step asks for next.
struct RoutineStep {
    enum class Kind { Done, Seconds, Frame };
    Kind kind = Kind::Done;
    float seconds = 0.0f;

    static RoutineStep Done() { return {Kind::Done, 0.0f}; }
    static RoutineStep WaitSeconds(float s) { return {Kind::Seconds, s}; }
    static RoutineStep NextFrame() { return {Kind::Frame, 0.0f}; }
};

struct RoutineHandle {
    std::uint64_t id = 0;
    [[nodiscard]] bool IsSet() const { return id != 0; }
};

// One queue for every routine of the engine. A routine resumes at most once per frame, in the
// routine step after Update, at the first frame whose game clock reached its wake-up time.
class RoutineScheduler {
public:
    RoutineHandle Start(Component& owner, std::function<RoutineStep()> step, double now, int frame);
    void Stop(RoutineHandle handle);
    void StopAllOf(const Component& owner);
    [[nodiscard]] bool IsRunning(RoutineHandle handle) const;
    void Run(double now, int frame);
    [[nodiscard]] std::size_t Count() const;

private:
    struct Entry {
        std::uint64_t id = 0;
        const Component* owner = nullptr;
        std::function<RoutineStep()> step;
        double wakeTime = 0.0;
        int notBeforeFrame = 0;
    };
    bool Schedule(Entry& entry, RoutineStep next, double now, int frame);

    std::vector<Entry> _entries;
    std::uint64_t _nextId = 0;
};

} // namespace tarvelle::engine
